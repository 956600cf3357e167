#pragma once

// Library-internal: what the lap library's readers, writers, analysis and
// output share about wording and display. Its FormatElapsedTime and
// ResultStatusCode are the lap library's own, not those of the data texts.

#include <common/TimeValue.h>

#include <QString>

#include <QtGlobal>

class QImage;

namespace Vantrel2::basVantrelCommon {

// The line end of every text the library reads and writes.
inline const QString CrLf = QStringLiteral("\r\n");
// Times in the cells of the lap tables other programs export.
inline const QString CellPattern = QStringLiteral("hh\\:nn\\:ss");
// The split grid and the printed splits: a time in its compact form, and the
// marks of a leg without data, a skipped control and a disqualified runner.
inline const QString CompactTimeFormat = QStringLiteral("hh:nn:ss");
inline const QString NoData = QStringLiteral("－");
inline const QString Skipped = QStringLiteral("↓");
inline const QString Disqualified = QStringLiteral("×");

// 128 (the Shift-JIS character set) in a Japanese locale, else 1.
int CharsetByLocale();
// Every output with a Japanese and an English wording chooses by this; it
// reads QLocale(), which tests set with QLocale::setDefault.
bool IsJapaneseLocale();

// "from→to" for leg legNo of a course with controlCount controls: "△" is
// the start, "◎" the finish, numbers below 10 in full width ("９→10").
QString LegCaption(int controlCount, bool withFrom, int legNo);

// "h:nn:ss" from an hour, "nn:ss" from ten minutes, else "n:ss", a "-" in
// front of a negative value unless it shows "0:00"; right-aligned to width
// columns when width is above 0.
QString FormatElapsedTime(TimeValue value, int width = 0);

// The rank of a result text that is not a time: P-codes by their number,
// MP 50, DNF 90, ?CL 91, DNQ 92, other D-texts 93, DNS 99, 98 for empty or
// anything else, 0 for a time that did not read as one.
qint32 ResultStatusCode(const QString& text);
// The key result lists and the analysis sort by: the time of a result that
// reads as one, else its status code as that many days, so times come before
// every status of code 1 or more.
TimeValue ResultKey(const QString& text);

// What a writer tells of a file it could not put in place: the file, then
// the reason.
inline QString FileUnwritten(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイルを書き込めません: %1（%2）").arg(path, reason);
}
// A save asked of a library that holds no data set.
inline const QString NoDataSetToSave = QStringLiteral("保存するデータがありません");

// Writes the picture as a PNG file; true when the file was written.
bool SavePictureAsPng(const QImage& picture, const QString& fileName);
bool IsPngWriterAvailable();

// A number with a pattern of "#", "0" and ".": "0" digits always shown, "#"
// digits only when needed; characters around the digits are kept.
QString FormatNumber(double value, const QString& pattern);

} // namespace Vantrel2::basVantrelCommon
