// The fixed-column result list that SPORTident timing software prints as
// plain text: class blocks with their control lines, then runners with
// their leg times in the columns the control tokens stand in.

#include "clsFileControl.h"

#include "VantrelContext.h"
#include "clsClassData.h"
#include "clsCourseData.h"
#include "clsEventData.h"
#include "clsLapData.h"
#include "clsTimeValue.h"
#include "clsVantrel2.h"
#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <array>
#include <stdexcept>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;
using basVantrelCommon::CellPattern;
// Reads a printed result list whose meaning lies in its columns. LoadSportIdent checks the
// heading, takes the runner columns from the title line and then walks the class blocks. A class
// line resets the Block, readControlLine fills it with legs, control codes and cell positions, and
// chooseCourse ties the class to a course. The runners below are cut up with that same Block, so a
// class line has to come before them. The helpers report bad input by throwing, and one catch
// turns that into the error comment.
constexpr int MaxControlLines = 4;
constexpr int MaxTokens = 50;
constexpr int FieldWidth = 8;

// A list that breaks the column rules: the walk stops and the operator is
// told why, in the words the other lap readers use.
struct SportIdentFailure : std::runtime_error {
    // The text travels as UTF-8 inside what() and is turned back by fromStdString in the catch of
    // LoadSportIdent, so the Japanese words survive.
    explicit SportIdentFailure(const QString& text)
        : std::runtime_error(text.toStdString())
    {
    }
};

[[noreturn]] void outOfRange()
{
    throw SportIdentFailure(QStringLiteral("インデックスが有効範囲にありません。"));
}

[[noreturn]] void notANumber()
{
    throw SportIdentFailure(QStringLiteral("型が一致しません。"));
}

bool isBlankLine(const QString& line)
{
    return ::CbasGeneral::Trim(line).isEmpty();
}

// A character position from 1; nothing beyond the end reads as a blank.
QChar charAt(const QString& line, int position)
{
    return position >= 1 && position <= line.size() ? line.at(position - 1) : QChar(u' ');
}

// Throws rather than hand back an empty value, so readControlLine can use the number at once.
qint32 tokenNumber(const QString& text)
{
    const auto value = NumberText::toWholeNumber(text);
    if (!value)
        notANumber();
    return *value;
}

// Length and climb of a class line: "5.2 km" and "180 m" (or "Cm").
void readCourseFigures(const QString& line, clsClassData& classData)
{
    QString reduced = line;
    reduced.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList items = reduced.split(u' ');
    for (QString& item : items)
        item = ::CbasGeneral::Trim(item);
    // Starts at 1 because a unit is looked up together with the item before it. "5.2 km" gives a
    // length of 5200 and "180 m" a climb of 180; other words are passed over.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QString& unit = items.at(i);
        const double figure = NumberText::leadingNumber(items.at(i - 1));
        if (unit == u"Km" || unit == u"km")
            classData.SetLength(qint32(NumberText::roundHalfEven(figure * 1000.0)));
        else if (unit == u"Cm" || unit == u"m")
            classData.SetClimb(qint32(NumberText::roundHalfEven(figure)));
    }
}

// What the control lines of one class block say.
struct Block {
    // Covers the legs from firstLeg to lastLeg, with columns[0] belonging to firstLeg. A firstLeg
    // of 0 marks a row this class does not use.
    struct Row {
        int firstLeg = 0;
        int lastLeg = 0;
        std::vector<int> columns; // field start of token 1, 2, ...
    };
    std::array<Row, MaxControlLines> rows;
    // Indexed by leg number from 1, hence the extra place. The finish leg gets no code.
    std::array<qint32, clsLapData::MaxLegs + 1> codes{};
    // Set when the F token is read. While it is 0 the block has no finish, and the runners under
    // it are skipped.
    int legCount = 0;
};

// One control line, row r of the block: its tokens in plain character
// positions, each read from the 8 characters that end with it.
void readControlLine(const QString& line, int row, Block& block)
{
    if (row >= MaxControlLines)
        outOfRange();
    Block::Row& current = block.rows[size_t(row)];
    const int length = int(line.size());
    int position = 1;
    while (position <= length) {
        if (line.at(position - 1) == u' ') {
            ++position;
            continue;
        }
        // end is the position, from 1, of the token's last character. Used as an index from 0, the
        // same number points at the character after it, which is what the loop tests.
        int end = position;
        while (end < length && line.at(end) != u' ')
            ++end;
        position = end + 1;

        if (int(current.columns.size()) >= MaxTokens)
            outOfRange();
        // Fields are fixed by the right edge of the token: one ending at position 40 has the field
        // 33 to 40, and the runner's cell is later cut from the same start. A token ending before
        // position 8 has no full field and stops the walk.
        const int fieldStart = end - FieldWidth + 1;
        if (fieldStart < 1)
            outOfRange();
        // Stored before the token is told apart, so F gets a column too and the finish leg has a
        // place to read its time from.
        current.columns.push_back(fieldStart);
        const QString field = ::CbasGeneral::Trim(line.mid(fieldStart - 1, FieldWidth));
        const bool first = current.columns.size() == 1;
        if (field == u"F") {
            if (first) {
                // A finish that opens a row continues the row above: if that one ended with leg
                // 10, F is leg 11. Row 0 has nothing above it to continue.
                if (row == 0)
                    outOfRange();
                current.firstLeg = current.lastLeg = block.rows[size_t(row - 1)].lastLeg + 1;
            } else {
                ++current.lastLeg;
            }
            if (current.lastLeg > clsLapData::MaxLegs)
                outOfRange();
            // The finish fixes the size of the class: 1(31) 2(32) F makes 3 legs and 2 controls.
            // Whatever follows F on the line is ignored.
            block.legCount = current.lastLeg;
            return;
        }
        const qsizetype open = field.indexOf(u'(');
        const QString legText = open < 0 ? field : field.left(open);
        QString codeText = open < 0 ? QString() : field.mid(open + 1);
        if (codeText.endsWith(u')'))
            codeText.chop(1);
        const qint32 leg = tokenNumber(legText);
        const qint32 code = tokenNumber(codeText);
        // Must come before the number is used as an index into codes.
        if (leg < 1 || leg > clsLapData::MaxLegs)
            outOfRange();
        if (first)
            current.firstLeg = leg;
        current.lastLeg = leg;
        block.codes[size_t(leg)] = code;
    }
}

// The class gets the first course of the same controls, else a new one
// numbered after every course the data set holds. Classes point at a
// course by its number, whatever its place in the list.
void chooseCourse(clsVantrel2& root, clsClassData& classData, const Block& block)
{
    const qint32 controls = classData.ControlCount();
    for (const auto& course : root.courses()) {
        if (course->ControlCount() != controls)
            continue;
        // Order counts as well as the codes: 31, 32 and 32, 31 are different courses.
        bool same = true;
        for (int j = 1; j <= controls && same; ++j)
            same = course->ControlNum(j) == block.codes[size_t(j)];
        if (same) {
            classData.SetCourseNum(course->CourseIndex());
            return;
        }
    }
    // The first candidate can be taken when the numbers have gaps: with courses 1, 2 and 4 the
    // search starts at 4 and settles on 5.
    qint32 number = root.CourseCount() + 1;
    while (root.IsCourseExists(number))
        ++number;
    auto course = root.AddCourse(number);
    classData.SetCourseNum(number);
    course->SetControlCount(controls);
    for (int j = 1; j <= controls; ++j)
        course->SetControlNum(j, block.codes[size_t(j)]);
}

// Columns count from 1, so 0 is free to mean a title that was not found; indexOf gives -1 for
// that, plus 1.
struct TitleColumns {
    int pl = 0;
    int stno = 0;
    int name = 0;
    int time = 0;
};

// Needs the lap times already set in record, because an "mp" result is judged from them.
QString resultText(const QString& cell, const clsLapData& record, int legCount)
{
    const QString text = ::CbasGeneral::ParseTimeText(cell, true, CellPattern);
    if (::CbasGeneral::ReadDateTime(text))
        return text;
    if (text == u"mp") {
        // Without a finish time the run is a DNF. Otherwise the missing legs before the finish are
        // counted: legs 4 and 7 of 12 without a time give P2.
        if (record.lapTime(legCount) == clsTimeValue::Disq)
            return QStringLiteral("DNF");
        int missing = 0;
        for (int leg = 1; leg < legCount; ++leg)
            if (record.lapTime(leg) == clsTimeValue::Disq)
                ++missing;
        return u'P' + QString::number(missing);
    }
    if (text == u"dnf")
        return QStringLiteral("DNF");
    return QStringLiteral("DISQ");
}

} // namespace

// False without an error comment means no data set is open; other failures leave one. Classes,
// courses and runners added before a failure stay.
bool clsFileControl::LoadSportIdent(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    bool windowShown = false;
    auto fail = [&](const QString& description) {
        if (windowShown)
            VantrelContext::instance().ui()->HideProgress();
        raiseProgress(100);
        VantrelContext::instance().setErrorComment(QStringLiteral("ファイルを開けません") + CrLf
                                                   + QStringLiteral("clsFileControl.LoadSportIdent") + CrLf
                                                   + description);
        return false;
    };

    std::optional<QStringList> read;
    QString failure;
    if (!readListLines(fileName, fileData, read, failure))
        return fail(failure);
    if (!read || read->size() < 3 || !read->at(2).contains(QLatin1String("SPORTident results")))
        return fail(QString());
    const QStringList& lines = *read;
    const int count = int(lines.size());

    if (m_progressVisible) {
        VantrelContext::instance().ui()->ShowProgress();
        windowShown = true;
    }
    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
    auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());

    const QString& header = lines.at(1);
    // The last double blank parts the event name from the stamp. Of the words after it the first
    // is dropped, and the second and third are joined as the creation date.
    if (const qsizetype gap = header.lastIndexOf(QStringLiteral("  ")); gap >= 0) {
        event->SetEventName(::CbasGeneral::Trim(header.left(gap)));
        const QStringList items = ::CbasGeneral::Trim(header.mid(gap + 2)).split(u' ');
        const QString stamp = items.value(1) + u' ' + items.value(2);
        meta->setCreateDate(::CbasGeneral::TextToDate(stamp, TimeValue()));
    }
    meta->SetCreateApplication(::CbasGeneral::GetField(QString(lines.value(3)).remove(u'-'), 1, QStringLiteral(" ")));

    // The title line is plain ASCII: its character positions are columns.
    const QString titles = lines.value(5);
    TitleColumns at;
    at.pl = int(titles.indexOf(QLatin1String("Pl"))) + 1;
    at.stno = int(titles.indexOf(QLatin1String("Stno"))) + 1;
    at.name = int(titles.indexOf(QLatin1String("Name"))) + 1;
    at.time = int(titles.indexOf(QLatin1String("Time"))) + 1;
    raiseProgress(0);
    // Every runner field is read from these columns: without them the list
    // is not one that can be read.
    if (at.pl == 0 || at.name == 0 || at.time == 0)
        return fail(QString());

    // Stno + 3 is the last place of the start number, read below as six places from Stno - 2. A
    // character there means a runner and ends the control lines. In a list without that title, a
    // blank line has to end them.
    auto isControlLine = [&](const QString& line) {
        if (isBlankLine(line))
            return false;
        return at.stno == 0 || charAt(line, at.stno + 3) == u' ';
    };
    auto column = [](const QString& line, int start, int width) {
        return ::CbasGeneral::MidByteWidth(line, start, width);
    };

    try {
        std::shared_ptr<clsClassData> classData;
        Block block;
        // Stops one line short of the end, because a runner's club and first leg times stand on
        // the following line, lines.at(L).
        for (int L = 7; L <= count - 1; ++L) {
            if (m_progressVisible) {
                const int percent =
                    count > 7 ? int(NumberText::roundHalfEven(double(L - 6) / double(count - 7) * 100.0)) : 100;
                raiseProgress(percent);
                if (L % 20 == 0 || L == count - 1)
                    VantrelContext::instance().ui()->SetProgressPercent(percent);
            }
            const QString& line = lines.at(L - 1);
            if (line.isEmpty())
                continue;

            // Text in the first column opens a class, whose name runs to the first blank. Control
            // and runner lines are expected to begin with a blank.
            if (line.at(0) != u' ') {
                const qsizetype blank = line.indexOf(u' ');
                if (blank < 0)
                    continue;
                classData = std::static_pointer_cast<clsClassData>(root->AddClass(line.left(blank)));
                readCourseFigures(line, *classData);
                // Without a fresh block, rows and codes of the class before would show through
                // where this class has fewer.
                block = Block();
                // Looks ahead without moving L, so the main loop meets the control lines again and
                // relies on the result column test below to pass over them.
                for (int k = L + 1, row = 0; k <= count && isControlLine(lines.at(k - 1)); ++k, ++row)
                    readControlLine(lines.at(k - 1), row, block);
                // A block without its finish has no legs, and no class has
                // fewer than no controls.
                classData->SetControlCount(std::max(block.legCount - 1, 0));
                chooseCourse(*root, *classData, block);
                continue;
            }

            // Time + 3 is the last place of the eight-wide result field that begins at Time - 4. A
            // line with a blank there is not taken for a runner.
            if (column(line, at.time + 3, 1).trimmed().isEmpty() || !classData || block.legCount == 0)
                continue;
            auto record = std::make_shared<clsLapData>();
            if (at.stno > 0)
                record->SetID(NumberText::leadingWholeNumber(column(line, at.stno - 2, 6)));
            // The rank is three places wide and starts one before the Pl title, so that title must
            // stand in column 2 or later.
            if (at.pl - 1 < 1)
                outOfRange();
            record->SetRank(::CbasGeneral::Trim(line.mid(at.pl - 2, 3)));
            record->SetRunnerName(::CbasGeneral::Trim(column(line, at.name, 16)));
            record->SetClubName(::CbasGeneral::Trim(column(lines.at(L), at.name, 16)).remove(u'_'));
            for (int row = 0; row < 2; ++row) {
                const Block::Row& legs = block.rows[size_t(row)];
                if (legs.firstLeg <= 0)
                    continue;
                const int cellLine = L + 1 + 2 * row;
                if (cellLine > count)
                    outOfRange();
                for (int leg = legs.firstLeg; leg <= legs.lastLeg; ++leg) {
                    const size_t place = size_t(leg - legs.firstLeg);
                    std::optional<TimeValue> time;
                    if (place < legs.columns.size()) {
                        const QString cell = column(lines.at(cellLine - 1), legs.columns[place], FieldWidth);
                        time = ::CbasGeneral::ReadDateTime(::CbasGeneral::ParseTimeText(cell, true, CellPattern));
                    }
                    // The cells hold leg times, so they are stored without subtracting. One that
                    // cannot be read becomes Disq, the mark resultText counts.
                    record->setLapTime(leg, time.value_or(clsTimeValue::Disq));
                }
            }
            record->SetResult(resultText(column(line, at.time - 4, FieldWidth), *record, block.legCount));
            classData->AddLapObject(record, loadMode);
        }
    } catch (const std::exception& error) {
        return fail(QString::fromStdString(error.what()));
    }

    if (event->EventName().isEmpty())
        event->SetEventName(QStringLiteral("名称未設定"));
    // Comes after the walk, when the classes have their courses and runners.
    root->MakeSegmentSet();
    if (windowShown)
        VantrelContext::instance().ui()->HideProgress();
    raiseProgress(100);
    return true;
}

} // namespace Vantrel2
