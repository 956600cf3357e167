#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a list view shows, built apart from its widgets so that tests read
// it directly: the header row, the runner rows with their colours, and the
// row map from a grid row (1 up; the header is row 0) to its runner ID.
struct BroadcastRows {
    struct Row {
        QStringList cells;
        // Invalid for the window's own background.
        QColor background;
    };
    QStringList headers;
    QList<Row> rows;
    QMap<int, qint32> rowMap;

    // The grid's text at a row (0 the header) and column; empty outside.
    QString cell(int row, int column) const;
    int rowCount() const { return int(rows.size()) + 1; }
};

// One printed column of a list view's text block: the grid column, its
// width in byte columns, its alignment and what follows it.
struct BroadcastPrintColumn {
    int column = 0;
    int width = 0;
    bool alignRight = false;
    bool removeSpaces = false;
    QString after;
};

namespace BroadcastText {

// The print block: the caption, then one fixed-width line per grid row
// from the header, every line ended by CR LF.
QString PrintBlock(const QString& caption, const BroadcastRows& rows, const QList<BroadcastPrintColumn>& columns);

// The CSV file's bytes: the caption, then every grid row with its cells as
// they stand joined by ",", lines ended by CR LF, in code page 932.
QByteArray CsvBytes(const QString& caption, const BroadcastRows& rows);

// The file name the save dialog proposes for a caption: "/" made "_",
// blanks removed, then made a valid file name, with ".csv".
QString CsvFileName(const QString& caption);

// Writes the bytes whole or not at all; a failure says which file.
Status WriteFile(const QString& path, const QByteArray& bytes);

} // namespace BroadcastText
