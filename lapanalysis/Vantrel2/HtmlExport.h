#pragma once

// Library-internal: the pieces of the HTML analysis set (clsFileControl's
// OutputHtml) that its tests reach one by one.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace Vantrel2::HtmlExport {

inline const QString StartMarker = QStringLiteral("<!-- ### VANTREL START ### -->");
inline const QString FinishMarker = QStringLiteral("<!-- ### VANTREL FINISH ### -->");

// What a run asks of its surroundings; tests put their own in place and
// restore the defaults (empty: the PNG writer probe, the system clock and
// a random engine).
struct Hooks {
    std::function<bool()> pngWriterAvailable;
    std::function<QDateTime()> now;
    // A uniform number in [0, 1) for the runners' chart colours.
    std::function<double()> unitRandom;
};
Hooks& hooks();

// pattern with every "*" replaced by the name.
QString FillPattern(const QString& pattern, const QString& name);
// The chart images' name with "?" left for the chart mode: "*_c.htm" and
// "m21a" give "m21a_?_c.png".
QString ChartImagePattern(const QString& chartPattern, const QString& dataSetFileName);
// The image of one chart mode.
QString ChartImageName(const QString& imagePattern, int chartMode);

// The path of a file of the set; empty when the name would land outside the
// folder (an absolute name or one climbing out with "..").
QString PathInFolder(const QString& folder, const QString& name);

// The bytes of a page in the charset its head declares: Latin-1 for
// "iso-8859-1", code page 932 otherwise. A character that charset cannot
// hold goes out as a numeric reference.
QByteArray EncodePage(const QString& page);

// The new block put into an existing index page: before the first line that
// is the start marker, so the newest block comes first; on a page without
// one, before its "</body>", or at its end when it has none. It works on the
// bytes, so a page in whatever encoding keeps every one of its own.
QByteArray InsertIndexBlock(const QByteArray& oldPage, const QByteArray& block);

// An address the index may link as the official site: http or https only.
bool IsWebAddress(const QString& address);

} // namespace Vantrel2::HtmlExport
