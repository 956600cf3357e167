/*
 * Works out the gaps of a label sheet and reads and writes the file of paper presets. Values are
 * stored as float, but sums use the double read back from their shortest decimal text. A line of
 * the file becomes a preset through Parse and ParseLine and a line again through FormatLine.
 * Append and Rewrite both build the whole file in memory and hand it to writeWhole. A caller of
 * Rewrite has to pass back both lists of Contents, or the lines past the first hundred are lost.
 */
#include "LabelPaper.h"

#include <common/CbasGeneral.h>
#include <common/ConfigStore.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace {

// Sums and gaps are worked out on the decimal values typed, so a gap of
// exactly -1 mm is -1 and not a float's rounding of it.
double decimal(float value)
{
    // Widening 33.9f directly would give 33.9000015...; the way through the text gives 33.9. A
    // value that is not finite comes back as 0.
    return LabelPresetFile::PlainNumber(value).toDouble();
}

// A length in the plain number form of a message, without the binary
// rounding noise of the arithmetic.
QString messageNumber(double value)
{
    const double rounded = std::round(value * 1e6) / 1e6;
    // The test against 0 also turns a negative zero into a plain one, so that no "-0" is shown.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 15);
}

bool wholeAtLeastOne(double value)
{
    // The upper limit keeps both counts and their product within int: 10000 * 10000 is
    // 100,000,000.
    return std::isfinite(value) && value >= 1 && value <= 10000 && value == std::floor(value);
}

} // namespace

double LabelPaper::value(Value v) const
{
    return decimal(values[v]);
}

int LabelPaper::columns() const
{
    return int(NumberText::roundHalfEven(value(Columns)));
}

int LabelPaper::rows() const
{
    return int(NumberText::roundHalfEven(value(Rows)));
}

bool LabelPaper::isValid() const
{
    return wholeAtLeastOne(value(Columns)) && wholeAtLeastOne(value(Rows)) && value(Width) > 0
        && value(Height) > 0 && std::isfinite(value(Width)) && std::isfinite(value(Height));
}

double LabelPaper::horizontalGap() const
{
    const double c = value(Columns);
    if (c < 2)
        return 0;
    // What the margins and labels leave over, shared among the spaces between columns. The default
    // sheet gives (210 - 7 - 11 - 3 * 64) / 2 = 0; a negative result is an overlap.
    return (SheetWidth - value(Left) - value(Right) - c * value(Width)) / (c - 1);
}

double LabelPaper::verticalGap() const
{
    const double r = value(Rows);
    if (r < 2)
        return 0;
    // The default sheet gives (297 - 20.5 - 36.4 - 7 * 33.9) / 6, about 0.47 mm.
    return (SheetHeight - value(Top) - value(Bottom) - r * value(Height)) / (r - 1);
}

QStringList LabelPaper::overlapMessages() const
{
    // Gaps compared to a millionth of a millimetre: an overlap of 1 mm is
    // accepted, whatever the division leaves in the last bits.
    QStringList out;
    const double h = horizontalGap();
    // The limit applies to one gap, while the message names the sum of them: three default columns
    // widened to 66 mm have gaps of -3 and are reported as 6 mm.
    if (std::round(h * 1e6) < -1e6)
        out << QStringLiteral("横幅が ") + messageNumber((value(Columns) - 1) * -h)
                + QStringLiteral("mm オーバーしています");
    const double v = verticalGap();
    if (std::round(v * 1e6) < -1e6)
        out << QStringLiteral("縦幅が ") + messageNumber((value(Rows) - 1) * -v)
                + QStringLiteral("mm オーバーしています");
    return out;
}

namespace LabelPresetFile {

QString EscapeName(const QString& name)
{
    QString text = name;
    // "$" has to go first, or the "$" of a freshly written "$c" would be escaped again. "A,B$"
    // becomes "A$cB$d".
    text.replace(QStringLiteral("$"), QStringLiteral("$d"));
    text.replace(QStringLiteral(","), QStringLiteral("$c"));
    return text;
}

QString UnescapeName(const QString& text)
{
    QString name = text;
    // The reverse order of EscapeName. The name "$c" is stored as "$dc"; undoing "$d" first would
    // make that "$c" and then a comma.
    name.replace(QStringLiteral("$c"), QStringLiteral(","));
    name.replace(QStringLiteral("$d"), QStringLiteral("$"));
    return name;
}

QString PlainNumber(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length is taken from the end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString BoxText(LabelPaper::Value which, float value)
{
    if (which == LabelPaper::Columns || which == LabelPaper::Rows)
        return PlainNumber(value);
    return QString::number(PlainNumber(value).toDouble(), 'f', 1);
}

LabelPreset ParseLine(const QString& line)
{
    LabelPreset preset;
    // Split before the name is unescaped, so a comma stored as "$c" stays inside the name.
    const QStringList fields = line.split(u',');
    preset.name = UnescapeName(fields.value(0));
    for (int i = 0; i < LabelPaper::ValueCount; ++i) {
        // value() gives an empty string past the last field, so a short line reads as zeros and
        // not as the default sheet's values.
        const QString field = CbasGeneral::Trim(fields.value(i + 1));
        preset.paper.values[i] = float(NumberText::leadingNumber(field));
        if (!std::isfinite(preset.paper.values[i]))
            preset.paper.values[i] = 0;
    }
    return preset;
}

QString FormatLine(const LabelPreset& preset)
{
    QString line = EscapeName(preset.name);
    for (float value : preset.paper.values)
        line += u',' + PlainNumber(value);
    return line;
}

Contents Parse(const QByteArray& bytes)
{
    Contents contents;
    const QString text = Cp932::decode(bytes);
    for (QString raw : text.split(u'\n')) {
        raw.remove(u'\r');
        const QString line = CbasGeneral::Trim(raw);
        if (line.isEmpty())
            continue;
        // Blank lines are skipped above and do not count: the 101st line with text is the first to
        // be kept raw.
        if (contents.presets.size() < MaxListed)
            contents.presets << ParseLine(line);
        else
            contents.beyond << raw;
    }
    return contents;
}

QString WritablePath()
{
    const QString folder = QFileInfo(ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"))).absolutePath();
    return QDir(folder).filePath(QStringLiteral("Label.dat"));
}

QString ReadablePath(const QString& programFolder)
{
    const QString writable = WritablePath();
    if (QFileInfo::exists(writable) || programFolder.isEmpty())
        return writable;
    const QString beside = CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Label.dat");
    // With neither file present the writable path is returned, which Read turns into an empty
    // result.
    return QFileInfo::exists(beside) ? beside : writable;
}

Contents Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Contents();
    return Parse(file.readAll());
}

namespace {

Status writeWhole(const QString& path, const QByteArray& bytes)
{
    const QString failed = QStringLiteral("ラベル用紙の設定を保存できません：") + path;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::failure(failed);
    // Keeps the written error from its second line on; its first line gives way to the label
    // message.
    if (const Status written = WholeFile::Write(path, bytes); !written)
        return Status::failure(failed + u'\n' + written.error().section(u'\n', 1));
    return Status::success();
}

} // namespace

Status Append(const QString& path, const QString& line)
{
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        // Going on with empty bytes would replace the existing presets with the one new line.
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("ラベル用紙の設定を保存できません：") + path);
        bytes = file.readAll();
        // A last line without its line end would run into the new one.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += "\r\n";
    }
    // The line is taken as it stands, so its name must already be escaped, as FormatLine does.
    bytes += Cp932::encode(line) + "\r\n";
    return writeWhole(path, bytes);
}

Status Rewrite(const QString& path, const QList<LabelPreset>& presets, const QStringList& beyond)
{
    QByteArray bytes;
    for (const LabelPreset& preset : presets)
        bytes += Cp932::encode(FormatLine(preset)) + "\r\n";
    // The kept lines follow the presets, so after one of a hundred presets is removed the first
    // kept line is read as a preset next time.
    for (const QString& line : beyond)
        bytes += Cp932::encode(line) + "\r\n";
    return writeWhole(path, bytes);
}

} // namespace LabelPresetFile
