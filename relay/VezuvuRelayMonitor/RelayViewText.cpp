/*
 * Turns standings and race orders into six-cell text rows, then turns those rows into print blocks
 * and CSV bytes. GoalList makes a standings list from the finish times of a leg, the two table
 * builders lay a list out as a Table, and the print and CSV functions work from that Table and a
 * caption. The builders add to rows and codes in step, so one row number finds both the cells and
 * the team code. Times are read back from an item's Result text; one that can't be read leaves the
 * elapsed and gap cells empty.
 */
#include "RelayViewText.h"

#include <relay/relaylive/clsRelayIntermediData.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/CsvText.h>
#include <common/WholeFile.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayTeamData.h>
#include <data/text/basCommonData.h>



namespace RelayViewText {

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString TwoBlanks = QStringLiteral("  ");

QStringList emptyRow()
{
    return QStringList(ColumnCount, QString());
}

// Whole minutes of a positive span's time of day, followed by "分".
QString elapsedText(TimeValue since)
{
    // Seconds are dropped, not rounded, and whole days fall away: 119 seconds give 1, and 24 hours
    // 5 minutes give 5.
    const qint64 minutes = (since.truncatedSeconds() / 60) % (24 * 60);
    return QString::number(minutes) + QStringLiteral("分");
}

QString rankText(qint32 rank)
{
    return rank > 0 ? QString::number(rank) : QString();
}

QString align(const QString& text, int width, bool right, bool trimFirst = false)
{
    return CbasGeneral::AlignByteWidth(text, width, right, trimFirst);
}

} // namespace

QStringList Headers()
{
    // The order has to follow the Column enum, by which the rows are filled and read everywhere
    // else.
    return {QStringLiteral("順位"), QStringLiteral("記録"), QStringLiteral("コード"),
            QStringLiteral("チーム"), QStringLiteral("経過"), QStringLiteral("差")};
}

QString TeamCodeText(const QString& code)
{
    // Only a code of digits is a number here; "X" or "1A" stay as they are.
    const QString digits = CbasGeneral::Trim(code);
    // Nine digits at most keep toInt within a 32-bit int; a longer code, like a blank one, comes
    // back unchanged.
    if (digits.isEmpty() || digits.size() > 9)
        return code;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return code;
    return QStringLiteral("%1").arg(digits.toInt(), 2, 10, QChar(u'0'));
}

QStringList LegFinishMarkerRow(int leg)
{
    return {QStringLiteral("■■"),
            QStringLiteral("■■■■■"),
            QStringLiteral("■■■"),
            QStringLiteral("■■ ") + CbasGeneral::ToFullWidth(QString::number(leg)) + QStringLiteral("走ゴール ■■■■"),
            QStringLiteral("■■"),
            QStringLiteral("■■■■■■")};
}

QStringList PointMarkerRow(int point)
{
    QStringList row = emptyRow();
    row[TeamColumn] = QString(6, QChar(0x3000)) + QStringLiteral("(第") +
                      CbasGeneral::ToFullWidth(QString::number(point)) + QStringLiteral("中間通過)");
    return row;
}

RelayIntermediList GoalList(const clsRelayClassData& relayClass, int leg)
{
    RelayIntermediList list;
    if (leg < 1 || leg > relayClass.RunnerCount())
        return list;
    for (const std::shared_ptr<clsRelayTeamData>& team : relayClass.Teams()) {
        // A zero time after the leg means there is no finish to list.
        if (!team || team->SplitTime(leg).isZero())
            continue;
        auto item = std::make_unique<clsRelayIntermediItem>();
        item->TeamData = team;
        item->Result = clsRelayIntermediData::FormatTeamTime(team->SplitTime(leg));
        // The relay model's ranks of the leg stand; the list is not ranked again.
        item->Rank = team->SplitRank(leg);
        list.Add(team->SplitTime(leg).milliseconds(), std::move(item));
    }
    return list;
}

Table IntermediateTable(const RelayIntermediList& list, TimeValue classStart, TimeValue now)
{
    Table table;
    table.rows << Headers();
    table.codes << QString();
    TimeValue first;
    TimeValue previous;
    for (int line = 1; line <= list.Count(); ++line) {
        const clsRelayIntermediItem& item = list.Item(line);
        QStringList row = emptyRow();
        const QString code = item.TeamData ? item.TeamData->RelayTeamCode() : QString();
        row[CodeColumn] = TeamCodeText(code);
        row[RankColumn] = rankText(item.Rank);
        row[ResultColumn] = item.Result;
        row[TeamColumn] = item.TeamData ? item.TeamData->RelayTeamName() : QString();
        TimeValue since;
        if (const auto time = clsRelayIntermediData::ReadTeamTime(item.Result)) {
            // How long ago the team passed: its time at the point counts
            // from the class start.
            since = now - (*time + classStart);
            // With a class start of 10:00:00, a time of 0:30:00 and now at 10:42:30, since is
            // 12:30 and the cell reads 12分. A span of zero or less leaves the cell empty.
            if (since > TimeValue())
                row[ElapsedColumn] = elapsedText(since);
            // The first row is the base for the gaps and has none itself. If its time can't be
            // read, first stays zero for the whole table.
            if (line == 1) {
                first = since;
                previous = since;
            } else if (!previous.isZero()) {
                row[GapColumn] = basCommonData::FormatTimeDifference(since, previous, first);
            }
        }
        // An unreadable time stores zero here, so the row below it gets no gap either.
        previous = since;
        table.rows << row;
        table.codes << code;
    }
    return table;
}

QString RankOrderGap(TimeValue time, TimeValue previous, TimeValue first)
{
    // A zero time stands for none. With 1:02:10 after 1:01:55 and a first team at 1:00:00, the
    // brackets hold 15 seconds and the part after the plus 2 minutes 10 seconds.
    if (time.isZero() || previous.isZero())
        return QString();
    QString gap = QStringLiteral("[") + align(CbasGeneral::FormatMinuteSecond(time - previous, QStringLiteral(":")), 5, true) +
                  QStringLiteral("]");
    if (!first.isZero())
        gap += QStringLiteral("+") + align(CbasGeneral::FormatMinuteSecond(time - first, QStringLiteral(":")), 7, true);
    return gap;
}

Table RankOrderTable(const RelayIntermediList& order, int pointCount, int legCount, TimeValue classStart,
                     TimeValue now)
{
    Table table;
    table.rows << Headers();
    table.codes << QString();
    auto addMarker = [&table](QStringList row) {
        table.rows << std::move(row);
        table.codes << QString();
    };

    // The group being written: legs finished, and the point passed on the
    // leg being run.
    int legs = legCount;
    int point = 0;
    TimeValue first;
    TimeValue previous;
    for (int line = 1; line <= order.Count(); ++line) {
        const clsRelayIntermediItem& item = order.Item(line);
        const int finished = item.FinishRunnerCount;
        const int check = item.CurrentRunnerIntermediateCheckCount;
        // Steps down from the current group to this team's, writing each marker on the way. With
        // two legs and one point, a team with one leg finished and no point passed, coming after a
        // team that has finished both, gets the finish of leg 2 and then point 1 above it.
        while (finished != legs || check != point) {
            if (finished == legs) {
                // Only down to the team's point; an order that climbs back
                // up (team times past a day) gets no further markers.
                if (point <= check)
                    break;
                addMarker(PointMarkerRow(point));
                --point;
            } else {
                // A team with more legs finished than the current group ends the walk, since
                // markers are only written downwards.
                if (legs <= finished || legs <= 0)
                    break;
                addMarker(LegFinishMarkerRow(legs));
                point = pointCount;
                --legs;
            }
            // Gaps don't cross a marker: the first team under one has no time above to compare
            // with.
            first = TimeValue();
            previous = TimeValue();
        }

        QStringList row = emptyRow();
        const QString code = item.TeamData ? item.TeamData->RelayTeamCode() : QString();
        row[RankColumn] = rankText(item.Rank);
        row[ResultColumn] = item.Result;
        row[CodeColumn] = TeamCodeText(code);
        row[TeamColumn] = item.TeamData ? item.TeamData->RelayTeamName() : QString();
        const std::optional<TimeValue> time = clsRelayIntermediData::ReadTeamTime(item.Result);
        // A team that has finished all the legs gets no elapsed minutes.
        if (finished != legCount && time) {
            const TimeValue since = now - (*time + classStart);
            if (since > TimeValue())
                row[ElapsedColumn] = elapsedText(since);
        }
        const TimeValue t = time.value_or(TimeValue());
        // Only the first line sets this, so groups below a later marker show just the bracketed
        // gap.
        if (line == 1)
            first = t;
        row[GapColumn] = RankOrderGap(t, previous, first);
        previous = t;
        table.rows << row;
        table.codes << code;
    }
    // The markers below the last team: the points left on the current leg, then the finishes of
    // the remaining legs without their points.
    for (; point >= 1; --point)
        addMarker(PointMarkerRow(point));
    for (; legs >= 1; --legs)
        addMarker(LegFinishMarkerRow(legs));

    // A leg has one finish marker and pointCount point markers; teams and header come on top. Two
    // legs, one point and no teams want 5 rows, but only the header and two finish markers exist
    // by now, so two empty rows follow.
    const int rows = (pointCount + 1) * legCount + order.Count() + 1;
    while (table.rowCount() < rows)
        addMarker(emptyRow());
    return table;
}

QString IntermediatePrintBlock(const QString& caption, const Table& table)
{
    QString block = caption + LineEnd;
    // The header and marker rows print in the same columns as the teams. Code, elapsed and gap are
    // left out.
    for (const QStringList& row : table.rows)
        block += align(row[RankColumn], 12, true, true) + TwoBlanks + align(row[ResultColumn], 10, true) + TwoBlanks +
                 align(CbasGeneral::RemoveSpaces(row[TeamColumn]), 20, false) + TwoBlanks + LineEnd;
    return block;
}

QString RankOrderPrintBlock(const QString& caption, const Table& table)
{
    QString block = caption + LineEnd;
    for (const QStringList& row : table.rows)
        block += align(row[RankColumn], 12, true, true) + TwoBlanks + align(row[ResultColumn], 10, true) + TwoBlanks +
                 align(row[CodeColumn], 6, true) + TwoBlanks + align(CbasGeneral::RemoveSpaces(row[TeamColumn]), 20, false) +
                 TwoBlanks + LineEnd;
    return block;
}

QByteArray CsvBytes(const QString& caption, const Table& table)
{
    // The format is unquoted: every cell made safe for a spreadsheet.
    QString text = CbasGeneral::CsvPlainText(caption) + LineEnd;
    for (const QStringList& row : table.rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString& cell : row)
            cells << CbasGeneral::CsvPlainText(cell);
        text += cells.join(u',') + LineEnd;
    }
    return Cp932::encode(text);
}

QString CsvFileName(const QString& caption)
{
    QString name = caption;
    // This comes before MakeValidFileName, so a caption with 1/2 gives 1_2 whatever that function
    // does with a slash.
    name.replace(u'/', u'_');
    return CbasGeneral::MakeValidFileName(CbasGeneral::RemoveSpaces(name)) + QStringLiteral(".csv");
}

Status WriteCsvFile(const QString& path, const QByteArray& bytes)
{
    if (const Status written = WholeFile::Write(path, bytes); !written)
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n") + written.error());
    return Status::success();
}

} // namespace RelayViewText
