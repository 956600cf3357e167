/*
 * Builds the score text in memory and hands it to the disk as one block. Write calls Bytes, which
 * joins heading, entry lines and closing empty line for each class, then encodes the whole text at
 * once.
 */
#include "ScoreTextFile.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/WholeFile.h>

namespace ScoreTextFile {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

QString field(const QString& text, int width, bool alignRight)
{
    return CbasGeneral::AlignByteWidth(text, width, alignRight, true);
}

} // namespace

// The widths add up to LineWidth: 5 + 9 + 1 + 16 + 20 + 6 + 2 + 8 = 67.
QString EntryLine(const ScoreRow& row)
{
    // The finish time comes as 8 columns already, blanks for none.
    return field(row.rank, 5, true) + field(row.idText, 9, true) + u' ' + field(row.name, 16, false)
        + field(row.club, 20, false) + field(row.result, 6, true) + QStringLiteral("  ")
        + CbasGeneral::AlignByteWidth(row.goalTime, 8, false, false);
}

QByteArray Bytes(const QList<ScoreClassRows>& classes)
{
    QString text;
    for (const ScoreClassRows& entry : classes) {
        text += QStringLiteral("* ") + entry.className + LineEnd;
        // A class without a list keeps its heading and empty line.
        if (entry.rows)
            for (const ScoreRow& row : *entry.rows)
                text += EntryLine(row) + LineEnd;
        text += LineEnd;
    }
    return Cp932::encode(text);
}

Status Write(const QString& path, const QList<ScoreClassRows>& classes)
{
    return WholeFile::Write(path, Bytes(classes));
}

} // namespace ScoreTextFile
