// The text lap file: "$" key lines, then a comma-separated table per class.
// The reader also takes older comma- or blank-separated lap lists.

#include "clsFileControl.h"

#include "VantrelContext.h"
#include "basVantrelCommon.h"
#include "clsClassData.h"
#include "clsDateValue.h"
#include "clsEventData.h"
#include "clsLapData.h"
#include "clsTimeValue.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/CsvText.h>
#include <common/NumberText.h>


#include <array>
#include <optional>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;
using basVantrelCommon::CellPattern;
// Stands in for an empty class cell in a table row and, once loading is done, for an event name
// that is still empty.
const QString Unnamed = QStringLiteral("名称未設定");

// The file has no quoting: a separator inside a value would shift every
// later field on reading, and a line break would end the row, so a value is
// kept whole as every unquoted CSV cell of the system is. The spreadsheet's
// formula guard (CsvPlainText) is left out: the file is read back by the
// analysis, which would keep the guard's "'" as part of a name.
QString rowField(const QString& text)
{
    // The cell's own separators must go, because the reader splits each row at every comma and
    // counts fields by position.
    return ::CbasGeneral::CsvCellText(text);
}

// A key line's value ends at its "=" too.
QString keyValue(const QString& text)
{
    // The "=" becomes its full-width form because applyKeyLine splits the line at "=" and keeps
    // the second part: "A=B" left as it is would come back as "A".
    return rowField(text).replace(u'=', u'＝');
}

// The class of a key line is named between two colons and its value
// follows "=": a class name holding either cannot have key lines.
bool canHaveKeyLines(const QString& className)
{
    // applyKeyLine would cut such a name short: "$距離:A:B=5000" names class "A", and "$距離:A=B=5000"
    // ends the key after "A". Only the key lines are given up; the class still gets its table, and
    // its control count then comes from the header's legs.
    return !className.contains(u':') && !className.contains(u'=');
}

// Start cells and lap cells use different marks, so the two functions are not interchangeable.
QString startText(TimeValue time)
{
    return clsTimeValue(time).ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("－"), QStringLiteral("↓"),
                                       QStringLiteral("×"));
}

// "→" and "n/a" are words decodeLapCell knows: it reads them back as Skip and Disq.
QString lapText(TimeValue time)
{
    return clsTimeValue(time).ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("n/a"), QStringLiteral("→"),
                                       QStringLiteral("n/a"));
}

// One decoded lap cell. LoadVantrel1 compares only cells with isTime set when it looks for a total
// that falls, so a mark between two times cannot look like a drop.
struct LapCell {
    TimeValue value;
    bool isTime = false; // read as a time, not a mark
};

// Tries the cell as a time first, then as a mark, then as a number standing for a mark. An empty
// cell gives nullopt, which leaves the leg unset, while other unreadable text gives a zero time
// that is still stored.
std::optional<LapCell> decodeLapCell(const QString& cell)
{
    const QString text = ::CbasGeneral::ParseTimeText(cell, true, CellPattern);
    if (const auto time = ::CbasGeneral::ReadDateTime(text))
        return LapCell{*time, true};
    if (text == u"↓" || text == u"→" || text == u"+")
        return LapCell{clsTimeValue::Skip};
    // The number is tested only after the time reading has failed: a leading -2 counts as Disq and
    // -1 as Skip, beside the written marks.
    const double leading = NumberText::leadingNumber(text);
    if (text == u"×" || text == u"n/a" || text == u"X" || text == u"--:--" || leading == -2)
        return LapCell{clsTimeValue::Disq};
    if (leading == -1)
        return LapCell{clsTimeValue::Skip};
    // Text that is neither time nor mark, such as "abc", keeps its leg with a zero time and isTime
    // false.
    if (!text.isEmpty())
        return LapCell{TimeValue()};
    return std::nullopt;
}

// The columns of the current header row; -1 where it has none.
struct Columns {
    // A column left at -1 reads as empty text through cellAt, so an optional column needs no test
    // where it is used. Only className and runnerName are required before a row is taken.
    qsizetype className = -1;
    qsizetype runnerName = -1;
    qsizetype club = -1;
    qsizetype result = -1;
    qsizetype rank = -1;
    qsizetype start = -1;
    qsizetype seed = -1;
    qsizetype sex = -1;
    // Indexed by leg number from 1, so slot 0 stays unused and the array needs one place more than
    // MaxLegs.
    std::array<qsizetype, clsLapData::MaxLegs + 1> legs;
    // Bounds the leg loop over a row. The last leg runs to the finish, so the class gets one
    // control fewer than this.
    int highestLeg = 0;

    // The array has no initial values of its own, and 0 would be a valid column, so every leg must
    // be set to "none".
    Columns() { legs.fill(-1); }
};

// Reads a header row; false with the reason when a leg lies outside 1 to 50.
bool readHeader(const QStringList& fields, Columns& columns, QString& failure)
{
    // Starting afresh keeps columns of an earlier table from showing through when this header has
    // fewer of them.
    columns = Columns();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& name = fields.at(i);
        if (name == u"クラス")
            columns.className = i;
        else if (name == u"名前")
            columns.runnerName = i;
        else if (name == u"所属")
            columns.club = i;
        else if (name == u"総タイム")
            columns.result = i;
        else if (name == u"順位")
            columns.rank = i;
        else if (name == u"スタート時刻")
            columns.start = i;
        else if (name == u"シード")
            columns.seed = i;
        else if (name == u"性別")
            columns.sex = i;
        else if (const qsizetype arrow = name.indexOf(u'→'); arrow >= 0) {
            // The leg number is what stands between the first arrow and the second, or the end:
            // "2→3" gives "3" and so leg 3.
            const qsizetype next = name.indexOf(u'→', arrow + 1);
            const QString to =
                ::CbasGeneral::ToHalfWidth(name.mid(arrow + 1, next < 0 ? -1 : next - arrow - 1));
            // The finish "◎" has no number and takes the leg after the highest seen so far: after
            // "2→3", "3→◎" becomes leg 4. The finish column therefore has to follow the numbered
            // ones.
            const qint32 leg = to == u"◎" ? columns.highestLeg + 1 : NumberText::leadingWholeNumber(to);
            // This test also keeps the write to legs[leg] inside the array.
            if (leg < 1 || leg > clsLapData::MaxLegs) {
                failure = QStringLiteral("インデックスが有効範囲にありません。");
                return false;
            }
            columns.legs[leg] = i;
            columns.highestLeg = std::max(columns.highestLeg, int(leg));
        }
    }
    return true;
}

QString cellAt(const QStringList& fields, qsizetype column)
{
    // QStringList::value gives an empty string past the end, so a row shorter than its header
    // reads as if its last cells were blank.
    return column < 0 ? QString() : fields.value(column);
}

// Applies one "$" line. Event values are taken only in the normal load mode, class figures in
// every mode, and then only for classes that already exist. Keys it doesn't know, such as
// "$LAPFILE Ver", fall through without effect.
void applyKeyLine(clsVantrel2& root, const QString& line, int loadMode)
{
    const QStringList parts = line.split(u'=');
    const QString key = ::CbasGeneral::Trim(parts.value(0));
    // The value ends at the first comma, so "$場所=X,,," gives "X".
    const QString value = ::CbasGeneral::Trim(parts.value(1)).section(u',', 0, 0);
    auto event = std::static_pointer_cast<clsEventData>(root.EventData());
    if (loadMode == VN_LOADMODE_NORMAL) {
        if (key == u"$名称")
            event->SetEventName(value);
        else if (key == u"$日時") {
            // An empty or unreadable date leaves the event's date as it was. SaveVantrel1 writes
            // an empty value for a zero date.
            if (const auto date = ::CbasGeneral::ReadDateTime(value))
                std::static_pointer_cast<clsDateValue>(event->EventDate())->setTime(*date);
        } else if (key == u"$場所")
            event->SetTerrain(value);
        else if (key == u"$備考")
            event->SetMemo(value);
        else if (key == u"$公式サイト")
            event->SetOfficialSite(value);
        else if (key == u"$ファイル名キーワード")
            // Output files are named from it: one bare name, as from the
            // XML lap file.
            event->SetFileName(clsClassData::deriveFileName(value));
    }
    using Setter = void (_clsClassData::*)(qint32);
    // Each prefix includes its colon, so what follows it in the key is the class name. At most one
    // prefix can match a key, hence the return after the first match.
    const std::pair<const char16_t*, Setter> classKeys[] = {{u"$距離:", &_clsClassData::SetLength},
                                                           {u"$登距離:", &_clsClassData::SetClimb},
                                                           {u"$コントロール数:", &_clsClassData::SetControlCount},
                                                           {u"$コース番号:", &_clsClassData::SetCourseNum}};
    for (const auto& [prefix, set] : classKeys) {
        if (!key.startsWith(QStringView(prefix)))
            continue;
        // "$距離:M21A" gives "M21A". A key line never creates a class; one that names an unknown
        // class is dropped.
        const QString className = key.section(u':', 1, 1);
        if (root.IsClassExists(className))
            (root.ClassData(className).get()->*set)(NumberText::leadingWholeNumber(value));
        return;
    }
}

} // namespace

// Collects the whole text in memory in two passes over the classes, all key lines first and then
// the tables, because the reader takes key lines only from the unbroken "$" block at the top. A
// class without controls appears in neither pass.
Status clsFileControl::SaveVantrel1(const QString& fileName)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return Status::failure(basVantrelCommon::NoDataSetToSave);
    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
    const TimeValue eventDate = std::static_pointer_cast<clsDateValue>(event->EventDate())->time();

    // LoadVantrel1 looks for "Ver=2" in the first line alone. Without it there, the file would be
    // read as an older list, and its times tried as running totals.
    QStringList lines{QStringLiteral("$LAPFILE Ver=2"),
                      QStringLiteral("$LAPFILE Rev=4"),
                      QStringLiteral("$名称=") + keyValue(event->EventName()),
                      QStringLiteral("$日時=")
                          + (eventDate.isZero() ? QString()
                                                : ::CbasGeneral::FormatTime(eventDate, QStringLiteral("yyyy/mm/dd"))),
                      QStringLiteral("$場所=") + keyValue(event->Terrain()),
                      QStringLiteral("$備考=") + keyValue(event->Memo()),
                      QStringLiteral("$公式サイト=") + keyValue(event->OfficialSite()),
                      QStringLiteral("$ファイル名キーワード=") + keyValue(event->FileName())};
    for (const auto& classData : root->classes()) {
        const QString name = classData->ClassName();
        if (classData->ControlCount() == 0 || !canHaveKeyLines(name))
            continue;
        // Joined rather than formatted: a class name holding "%1" must be
        // written as it stands.
        const auto keyLine = [&name](const QString& key, qint32 value) {
            return u'$' + key + u':' + name + u'=' + QString::number(value);
        };
        lines << keyLine(QStringLiteral("距離"), classData->Length())
              << keyLine(QStringLiteral("登距離"), classData->Climb())
              << keyLine(QStringLiteral("コントロール数"), classData->ControlCount())
              << keyLine(QStringLiteral("コース番号"), classData->CourseNum());
    }
    for (const auto& classData : root->classes()) {
        const qint32 controls = classData->ControlCount();
        if (controls == 0)
            continue;
        // The blank line separates the tables, and the first one also ends the key block; the
        // reader skips it.
        lines << QString();
        // The field "クラス" is what marks this row as a header on reading. The ＩＤ column is written,
        // but readHeader takes no column of that name.
        QString header = QStringLiteral("クラス,ＩＤ,名前,所属,シード,性別,スタート時刻,総タイム,順位");
        // Ten controls make eleven legs, the last one to the finish.
        for (int leg = 1; leg <= controls + 1; ++leg)
            header += u',' + basVantrelCommon::LegCaption(controls, true, leg);
        lines << header;
        for (const auto& record : classData->records()) {
            const qint32 legCount = record->LegCount();
            // A runner without legs gets no row.
            if (legCount == 0)
                continue;
            // The result uses "n/a", the same word the lap cells use, instead of "×".
            const QString result = record->Result() == u"×" ? QStringLiteral("n/a") : record->Result();
            QString row = classData->ClassName() + u',' + QString::number(record->ID());
            for (const QString& field : {record->RunnerName(), record->ClubName(), record->Seed(), record->Sex(),
                                         startText(record->startTime()), result, record->Rank()})
                row += u',' + rowField(field);
            for (int leg = 1; leg <= legCount && leg <= clsLapData::MaxLegs; ++leg)
                row += u',' + lapText(record->lapTime(leg));
            // Fills the row to the header's width: with 10 controls and 8 legs run, legs 9 to 11
            // become "n/a". On loading, these cells are read as Disq.
            for (int leg = legCount + 1; leg <= controls + 1; ++leg)
                row += QStringLiteral(",n/a");
            lines << row;
        }
    }

    return writeLapFile(fileName, Cp932::encode(lines.join(CrLf) + CrLf));
}

// Merges rows into the current data set as it reads them, so when a later header fails, the rows
// before it stay merged. The older lists are first turned into the same shape as the lap file's
// tables, and one loop then reads both.
bool clsFileControl::LoadVantrel1(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    std::optional<QStringList> read;
    QString failure;
    // Returns false so that a caller can end with "return fail(...)". It ends the progress too, so
    // beginProgress must have run before it is called.
    auto fail = [&](const QString& description) {
        endProgress();
        VantrelContext::instance().setErrorComment(QStringLiteral("ファイルを開けません") + CrLf
                                                   + QStringLiteral("clsFileControl.LoadVantrel1") + CrLf
                                                   + description);
        return false;
    };
    if (!readListLines(fileName, fileData, read, failure)) {
        beginProgress();
        return fail(failure);
    }
    // Fewer than two lines cannot hold a header and a row. This exit sets no error comment.
    if (!read || read->size() < 2)
        return false;
    QStringList lines = std::move(*read);

    const bool isLapFile = lines.first().contains(QStringLiteral("$LAPFILE Ver=2"));
    qsizetype firstRow = 0;
    bool splitTimes = false;
    if (isLapFile) {
        // The key lines are only counted here. They are applied after the rows, since applyKeyLine
        // needs the classes to exist.
        while (firstRow < lines.size() && lines.at(firstRow).startsWith(u'$'))
            ++firstRow;
    } else {
        if (lines.last().startsWith(QStringLiteral("Made with Vantrel")))
            return false;
        // A single comma anywhere makes the whole list comma-separated, and its blanks then stay
        // part of the values.
        const bool commaSeparated =
            std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u','); });
        if (!commaSeparated) {
            for (QString& line : lines) {
                // One replacement can leave pairs behind, as four blanks become two, so it
                // repeats. Each remaining blank becomes a comma, and a double one would add an
                // empty field and shift the rest.
                while (line.contains(QStringLiteral("  ")))
                    line.replace(QStringLiteral("  "), QStringLiteral(" "));
                line.replace(u' ', u',');
            }
        }
        // Scores the first cell of every line against the cells of the first line, to find out
        // whether the field names run down or across.
        int columnScore = 0;
        for (const QString& line : lines)
            columnScore += FieldNameScore(line.section(u',', 0, 0));
        int rowScore = 0;
        for (const QString& field : lines.first().split(u','))
            rowScore += FieldNameScore(::CbasGeneral::Trim(field));
        if (columnScore < 1 && rowScore < 1) {
            VantrelContext::instance().ui()->ShowMessage(
                QStringLiteral("ＣＳＶファイルの１行目か１列目にフィールド名を入力してください"));
            return false;
        }
        // A tie counts as names running down the first column, so the list is transposed.
        if (columnScore >= rowScore)
            TransposeCsvLines(lines);
        // readHeader compares names exactly, so this has to come before the row loop.
        for (QString& line : lines)
            NormalizeFieldNames(line);
        // An older list is taken to hold running totals until a row shows otherwise; the lap file
        // always holds laps.
        splitTimes = true;
    }

    beginProgress();
    // A file of key lines alone ends here, so below this point the row count, which divides the
    // progress share, is at least 1.
    if (firstRow >= lines.size())
        return fail(QStringLiteral("データ行がありません。"));

    const qsizetype last = lines.size() - 1;
    Columns columns;
    std::shared_ptr<clsClassData> classData;
    QString className;
    bool firstDataRow = true;
    for (qsizetype j = firstRow; j <= last; ++j) {
        const QString line = listLine(lines.at(j));
        if (m_progressVisible) {
            // With 200 lines to read, the 50th gives 50 / 200, or 25 percent.
            const double share = double(j - firstRow + 1) / double(last - firstRow + 1);
            const int percent = int(NumberText::roundHalfEven(100.0 * share));
            // j counts from 0: line j + 1.
            if (j % 20 == 0 || j == last)
                VantrelContext::instance().ui()->SetProgressPercent(percent);
            raiseProgress(percent);
        }
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u',');
        for (QString& field : fields)
            field = ::CbasGeneral::Trim(field);

        // Only a field that is the class column's name makes a header: a
        // class such as "Aクラス" is data.
        if (fields.contains(QStringLiteral("クラス"))) {
            if (!readHeader(fields, columns, failure))
                return fail(failure);
            continue;
        }
        // Rows above the first header, or under one without class or name column, are passed over
        // without an error.
        if (columns.className < 0 || columns.runnerName < 0)
            continue;

        QString rowClass = cellAt(fields, columns.className);
        if (rowClass.isEmpty())
            rowClass = Unnamed;
        // Rows of one class usually follow each other, so the class is looked up again only when
        // the name changes.
        if (firstDataRow || rowClass != className) {
            firstDataRow = false;
            className = rowClass;
            classData = std::static_pointer_cast<clsClassData>(root->AddClass(className));
            // A header without leg columns gives a class without controls.
            if (classData->ControlCount() == 0)
                classData->SetControlCount(std::max(columns.highestLeg - 1, 0));
        }

        auto record = std::make_shared<clsLapData>();
        record->SetRunnerName(cellAt(fields, columns.runnerName));
        record->SetClubName(cellAt(fields, columns.club));
        record->SetResult(cellAt(fields, columns.result));
        record->SetRank(cellAt(fields, columns.rank));
        record->SetSeed(cellAt(fields, columns.seed));
        record->SetSex(cellAt(fields, columns.sex));
        const QString start =
            ::CbasGeneral::ParseTimeText(cellAt(fields, columns.start), false, CellPattern);
        record->setStartTime(::CbasGeneral::ReadDateTime(start).value_or(TimeValue()));

        TimeValue lastTime;
        for (int leg = 1; leg <= columns.highestLeg; ++leg) {
            // A leg the header lacks has column -1 and reads as empty, so it is skipped like a
            // blank cell.
            const auto cell = decodeLapCell(cellAt(fields, columns.legs[leg]));
            if (!cell)
                continue;
            record->setLapTime(leg, cell->value);
            // Running totals never fall: a row whose times do is of laps,
            // and so is every row after it.
            if (splitTimes && cell->isTime && cell->value > TimeValue()) {
                // Equal totals are allowed: 5:00, 12:00, 12:00 still counts as running totals,
                // while 5:00, 4:00 does not.
                if (cell->value < lastTime)
                    splitTimes = false;
                lastTime = cell->value;
            }
        }
        // This waits until the whole row is read, because a fall at its last leg means that none
        // of its legs may be converted.
        if (splitTimes) {
            // A mark between two splits does not end the running total: the
            // lap after it is counted from the last split before it.
            TimeValue lastSplit;
            for (int leg = 1; leg <= record->LegCount(); ++leg) {
                const TimeValue split = record->lapTime(leg);
                if (split > TimeValue()) {
                    // Totals 5:00, Skip, 20:00 become laps 5:00, Skip, 15:00.
                    record->setLapTime(leg, split - lastSplit);
                    lastSplit = split;
                }
            }
        }
        classData->AddLapObject(record, loadMode);
    }

    // Running after the rows, a control count from a key line replaces the one derived from the
    // header.
    if (isLapFile)
        for (qsizetype k = 0; k < firstRow; ++k)
            applyKeyLine(*root, lines.at(k), loadMode);
    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
    if (event->EventName().isEmpty())
        event->SetEventName(Unnamed);
    endProgress();
    return true;
}

} // namespace Vantrel2
