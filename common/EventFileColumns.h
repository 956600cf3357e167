#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The columns of the event files with a heading line (Class.dat,
// Startlist.dat, Open.dat): every reader of those files recognises headings
// the same way, so a file written by one program is read back by another
// with the same meaning in every column.
namespace EventFileColumns {

// A heading cell as it is compared: trimmed, upper case and full width, so
// "id", "ＩＤ", "ｉｄ" and "ｸﾗｽ" / "クラス" are each one heading.
QString HeadingKey(const QString& heading);

// A heading that names none of the reader's own columns. Its values are
// kept under the converted heading; caption is the heading as written.
struct UserColumn {
    QString key;
    QString caption;
    int position = 0; // from 0
};

struct Headings {
    // One entry per row of the table: the cell (from 0) of that column, or
    // -1 when the heading lacks it.
    QList<int> positions;
    QList<UserColumn> user;
    int position(int column) const { return column >= 0 && column < positions.size() ? positions.at(column) : -1; }
};

// The heading line cut at "," and each cell compared with the table, whose
// row r lists the converted names of column r. The first row that names a
// cell decides; when several cells name one column the last one counts.
// Every other non-empty cell is a user column, and a user heading given
// twice keeps its first column, so the later user columns stay paired with
// their own values.
Headings Recognise(const QString& headingLine, const QList<QStringList>& table);

// The columns of Class.dat, in the order of ClassListTable's rows.
enum ClassColumn {
    ClassNameColumn,
    ControlCountColumn,
    PrizeCountColumn,
    PrizePercentColumn,
    LimitPercentColumn,
    LimitMinuteColumn,
    CapacityColumn,
    HankakuColumn,
    CourseNoColumn,
    PunchTypeColumn,
    RowTypeColumn, // "レーン" marks a start lane
    ClassColumnCount
};
const QList<QStringList>& ClassListTable();

// The headings of the class column of a start list (Startlist.dat, Open.dat).
const QStringList& StartListClassHeadings();

// The form in which the data model compares class names: two names that
// differ only in letter case or character width are one class.
QString ClassNameKey(const QString& className);

} // namespace EventFileColumns
