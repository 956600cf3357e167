/*
 * Turns finished rows into text for the printer or bytes for a CSV file, whichever list built
 * them. Both forms count grid rows from 0 for the header and put the caption on a line of its own.
 * The file is written in a separate step, so the bytes can be made without touching the disk.
 */
#include "BroadcastRows.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/CsvText.h>
#include <common/WholeFile.h>


QString BroadcastRows::cell(int row, int column) const
{
    // Grid row 1 is rows.at(0). A row past the end becomes an empty list, which the column test
    // then answers with an empty text.
    const QStringList& cells = row == 0 ? headers : (row <= rows.size() ? rows.at(row - 1).cells : QStringList());
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

namespace BroadcastText {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

QString PrintBlock(const QString& caption, const BroadcastRows& rows, const QList<BroadcastPrintColumn>& columns)
{
    QString block = caption + LineEnd;
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (const BroadcastPrintColumn& column : columns) {
            QString text = rows.cell(row, column.column);
            // Blanks go before the alignment, or the padding would go with them.
            if (column.removeSpaces)
                text = CbasGeneral::RemoveSpaces(text);
            block += CbasGeneral::AlignByteWidth(text, column.width, column.alignRight, true) + column.after;
        }
        block += LineEnd;
    }
    return block;
}

QByteArray CsvBytes(const QString& caption, const BroadcastRows& rows)
{
    QString text = CbasGeneral::CsvPlainText(caption) + LineEnd;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The cells are taken directly, so a line has as many fields as its row holds.
        const QStringList& cells = row == 0 ? rows.headers : rows.rows.at(row - 1).cells;
        // The format is unquoted: every cell made safe for a spreadsheet.
        QStringList safe;
        safe.reserve(cells.size());
        for (const QString& cell : cells)
            safe << CbasGeneral::CsvPlainText(cell);
        text += safe.join(u',') + LineEnd;
    }
    return Cp932::encode(text);
}

QString CsvFileName(const QString& caption)
{
    QString name = caption;
    // The slash is replaced first, so "A/B" reaches the name check as "A_B".
    name.replace(u'/', u'_');
    return CbasGeneral::MakeValidFileName(CbasGeneral::RemoveSpaces(name)) + QStringLiteral(".csv");
}

Status WriteFile(const QString& path, const QByteArray& bytes)
{
    if (const Status written = WholeFile::Write(path, bytes); !written)
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n") + written.error());
    return Status::success();
}

} // namespace BroadcastText
