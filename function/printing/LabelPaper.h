#pragma once

#include <common/Result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The label sheet: eight values as the paper boxes hold them, in their box
// order, on an A4 portrait sheet.
struct LabelPaper {
    enum Value { Columns, Rows, Width, Height, Top, Left, Bottom, Right, ValueCount };
    std::array<float, ValueCount> values{3, 7, 64, 33.9f, 20.5f, 7, 36.4f, 11};

    static constexpr double SheetWidth = 210;
    static constexpr double SheetHeight = 297;

    // A value as its shortest decimal text makes it (33.9 stays 33.9).
    double value(Value v) const;
    // The gaps between neighbouring labels; 0 in a direction of one label.
    double horizontalGap() const;
    double verticalGap() const;
    // The counts are whole numbers of at least 1 and the label size is
    // above 0.
    bool isValid() const;
    // The messages of the gaps that overlap by more than 1 mm, each
    // direction's own ("横幅が 6mm オーバーしています").
    QStringList overlapMessages() const;
    int columns() const;
    int rows() const;
    int labelsPerSheet() const { return columns() * rows(); }
};

// One paper preset of Label.dat.
struct LabelPreset {
    QString name;
    LabelPaper paper;
};

// Label.dat: one preset a line, "name,columns,rows,width,height,top,left,
// bottom,right", code page 932, CR LF. "$" and "," of a name are written
// "$d" and "$c".
namespace LabelPresetFile {

inline constexpr int MaxListed = 100;

QString EscapeName(const QString& name);
QString UnescapeName(const QString& text);
// The shortest decimal text of a single-precision value ("64", "33.9").
QString PlainNumber(float value);
// A box's text of a value: counts plain, lengths with one decimal.
QString BoxText(LabelPaper::Value which, float value);

// A preset from one trimmed line: missing or non-numeric values read 0,
// fields after the ninth are ignored.
LabelPreset ParseLine(const QString& line);
// A preset's line as a rewrite writes it (values as plain numbers).
QString FormatLine(const LabelPreset& preset);

// What a file holds: the first presets, and every line after them kept as
// it was so that a rewrite loses none.
struct Contents {
    QList<LabelPreset> presets;
    QStringList beyond;
};
Contents Parse(const QByteArray& bytes);

// Where Label.dat is written: the folder of the configuration store.
QString WritablePath();
// Where it is read from: the writable one, else one in the program folder.
QString ReadablePath(const QString& programFolder);

// Reads a file; a missing file holds no presets.
Contents Read(const QString& path);
// Adds one line at the end of the file, creating it; the file is replaced
// whole, so a failed write leaves it as it was.
Status Append(const QString& path, const QString& line);
// Replaces the file with the presets and the kept lines.
Status Rewrite(const QString& path, const QList<LabelPreset>& presets, const QStringList& beyond);

} // namespace LabelPresetFile
