/*
 * Exports the event as files: a runner list as CSV, results and runners not yet back as text, and
 * laps either as text or through the Vantrel2 library. The functions ending in Bytes read the main
 * data and return CP932 bytes, while the writers settle the file name and write. The three list
 * exports share writeExport, which reports errors itself through raiseError; the lap writers
 * return a Status instead. The library route fills a data set with FillLapDataSet and then lets
 * the library save it. A cancelled dialog does not count as an error.
 */
#include "basFileOutput.h"

#include "basSportIdent.h"

#include <common/CbasGeneral.h>
#include <common/CsvText.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>
#include <common/ui/CbasControl.h>
#include <common/ui/CbasWinAPI.h>
#include <common/ui/frmDialog.h>
#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsResultMatrix.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/timing/clsEcardControl.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QDate>
#include <QDateTime>
#include <QFileDialog>

#include <exception>
#include <map>
#include <set>
#include <vector>

namespace basFileOutput {

namespace {

const QString ResultWriteError = QStringLiteral("成績ファイル出力中にエラーが発生しました");
const QString NoReturnWriteError = QStringLiteral("未帰還者リスト出力中にエラーが発生しました");
const QString LineEnd = QStringLiteral("\r\n");
const QString TextFilter = QStringLiteral("テキストファイル (*.txt)|*.txt|全てのファイル (*.*)|*.*");
const QString LapDialogTitle = QStringLiteral("didivaファイル出力");
// The CSV header and each runner's row both count their control columns with this constant, which
// keeps them equally wide.
constexpr int ControlPositions = clsEcardTagData::PunchCount;

// Every runner ID of an order that still names a runner of the event.
template <typename Visit>
void forEachRunner(const RunnerCollection& order, Visit visit)
{
    for (const std::shared_ptr<clsRunnerData>& runner : order)
        if (runner)
            visit(*runner);
}

// Class indexes start at 1. An index without data is skipped, so a visitor gets a real class and
// needs no null check; the indexes it sees may have gaps.
template <typename Visit>
void forEachClass(const clsMainData& mainData, Visit visit)
{
    const qint32 count = mainData.ClassCount(mdcAll);
    for (qint32 index = 1; index <= count; ++index)
        if (const std::shared_ptr<clsClassData> classData = mainData.ClassData(index))
            visit(index, *classData);
}

QString hms(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

// A value that rounds to zero seconds gives an empty field, so a time that was not set does not
// appear as 00:00:00.
QString hmsOrEmpty(TimeValue value)
{
    return value.roundedSeconds() == 0 ? QString() : hms(value);
}

QString shortHms(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("h:nn:ss"));
}

// Widths are counted in bytes. A full-width character takes two bytes in CP932, so a width of 17
// has room for eight of them and one blank.
QString fitLeft(const QString& text, int width)
{
    return CbasGeneral::AlignByteWidth(text, width, false, true);
}

// A field holding the separator, a quote or a line break is quoted; every
// other field keeps its bytes, so files that never held such a value read as
// before. A spreadsheet opening the file runs no formula from the data.
QString csvField(const QString& text)
{
    // Quoting is decided on the text CsvText returns, not on the input, so that whatever it
    // changes is taken into account.
    const QString value = CbasGeneral::CsvText(text);
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added; in the other order the outer quotes
    // would be doubled as well. The text a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(u',') + LineEnd;
}

// The order of the tests sets which word wins. Not returned, disqualified and absent come first,
// then reference record and time over, and only then the states of a returned runner. A
// disqualified runner who is also over time is shown as 失格, while one with rdsReturn who is over
// time is shown as タイムオーバー. A status not listed gives an empty text.
QString statusWord(const clsRunnerData& runner)
{
    switch (runner.Status()) {
    case rdsNoRet:
        return QStringLiteral("未帰還");
    case rdsDISQ:
        return QStringLiteral("失格");
    case rdsDNS:
        return QStringLiteral("欠席");
    default:
        break;
    }
    if (runner.ReferRecord())
        return QStringLiteral("参考記録");
    if (runner.TimeOver())
        return QStringLiteral("タイムオーバー");
    switch (runner.Status()) {
    case rdsReturn:
        return QStringLiteral("帰還済");
    case rdsChecked:
        return QStringLiteral("ペナチェック済");
    case rdsRankFixed:
        return QStringLiteral("順位確定");
    case rdsCheckedRankFixed:
        return QStringLiteral("ペナチェック済・順位確定");
    default:
        return QString();
    }
}

QStringList csvHeader(const clsMainData& mainData)
{
    // These 22 names stand in the same order as the 22 fields csvRunner starts with. A column
    // added or moved here must be added or moved there too.
    QStringList header = QStringLiteral("ＩＤ,クラス名,氏名,所属,年齢,シード,ステータス,スタート時刻,ゴール時刻,競技時間,記録,"
                                        "順位,記録加算,計セン変更ゴール時間,計セン変更競技時間,計セン変更記録,"
                                        "手動計時ゴール時刻,手動計時競技時間,手動計時記録,自動計時ゴール時刻,"
                                        "自動計時競技時間,自動計時記録")
                             .split(u',');
    // The option columns follow RunnerOptionList in its own order; csvRunner walks the same list,
    // so names and values line up.
    for (const QString& option : mainData.RunnerOptionList())
        header << option;
    header << QStringLiteral("Ｅカード番号") << QStringLiteral("Ｅカードアクティベート時刻")
           << QStringLiteral("Ｅカード読み取り時刻");
    for (int t = 1; t <= ControlPositions; ++t)
        header << QStringLiteral("通過コントロール") + QString::number(t);
    // All control codes come first and all times after them, not in pairs; csvRunner writes its
    // two loops in the same order.
    for (int t = 1; t <= ControlPositions; ++t)
        header << QStringLiteral("通過時刻") + QString::number(t);
    return header;
}

QStringList csvRunner(const clsMainData& mainData, const clsRunnerData& runner, clsEcardTagData& card)
{
    const clsResultMatrix& matrix = runner.ResultMatrix();
    // The first three optional time groups use hmsOrEmpty, so a goal time source that was not used
    // leaves its cells blank, while start, goal and record time are written with hms even when
    // they are zero.
    QStringList fields{
        QString::number(runner.ID()),
        runner.ClassName(),
        runner.Namae(),
        runner.Shozoku(),
        basCommonData::FormatRunnerField(mainData, runner, 6),
        runner.Seed(),
        statusWord(runner),
        hms(runner.StartTime()),
        hms(runner.GoalTime()),
        hms(runner.RecordTime()),
        runner.Result(),
        basCommonData::FormatRunnerField(mainData, runner, 0),
        basCommonData::FormatRunnerField(mainData, runner, 19),
        hmsOrEmpty(matrix.KsenGoalTime()),
        hmsOrEmpty(matrix.KsenRecordTime()),
        matrix.KsenResult(),
        hmsOrEmpty(matrix.ManualGoalTime()),
        hmsOrEmpty(matrix.ManualRecordTime()),
        matrix.ManualResult(),
        hmsOrEmpty(matrix.AutoGoalTime()),
        hmsOrEmpty(matrix.AutoRecordTime()),
        matrix.AutoResult(),
    };
    for (const QString& option : mainData.RunnerOptionList()) {
        // find gives null for an option the runner does not have. An empty field is still written,
        // because leaving it out would shift the columns after it.
        const QString* value = runner.OptionDataValue().find(option);
        fields << (value ? *value : QString());
    }
    fields << (runner.EcardNum() < 1 ? QString() : QString::number(runner.EcardNum()));

    // The card record is a work buffer handed in by the caller. It describes this runner only from
    // here on, so nothing may be read from it earlier.
    card.SetRegnlyFormat(runner.EcardLog());
    if (!card.IsValid()) {
        // A runner without a usable log still gets the full width: two fields for the activation
        // and read times, then a code and a time for each control position.
        for (int k = 0; k < 2 + 2 * ControlPositions; ++k)
            fields << QString();
        return fields;
    }
    fields << hms(card.ActivateTime) << hms(card.ReadTime);
    // Position 1 is written even when it holds no control: a card read
    // without punches still shows where its log begins.
    for (int t = 1; t <= ControlPositions; ++t)
        fields << (card.ControlNum(t) == 0 && t > 1 ? QString() : QString::number(card.ControlNum(t)));
    // The code decides here too, not the time: a position with a code keeps its time even when
    // that is zero, and a position without one stays blank in both blocks.
    for (int t = 1; t <= ControlPositions; ++t)
        fields << (card.ControlNum(t) == 0 && t > 1 ? QString() : shortHms(card.ControlTime(t)));
    return fields;
}

// A time stands right-aligned as on the printed lists, but a code such as
// "DNF" starts the column here: the list field would put two blanks before it.
QString resultTextColumn(const clsMainData& mainData, const clsRunnerData& runner)
{
    // The result is turned to half width first, so that a time typed with full-width digits is
    // also recognised as a time.
    if (CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(runner.Result())))
        return basCommonData::FormatRunnerField(mainData, runner, 23);
    // Seven bytes of text and two blanks keep this column nine wide, whatever the code is.
    return fitLeft(CbasGeneral::Trim(runner.Result()), 7) + QStringLiteral("  ");
}

QString resultTextLine(const clsMainData& mainData, const clsRunnerData& runner)
{
    return basCommonData::FormatRunnerField(mainData, runner, 0) + basCommonData::StatusMark(mainData, runner, 5)
        + CbasGeneral::AlignByteWidth(basCommonData::FormatRunnerField(mainData, runner, 2), 8, true, false) + u' '
        + fitLeft(runner.Namae(), 17) + resultTextColumn(mainData, runner) + QStringLiteral("  ")
        + basCommonData::FormatRunnerField(mainData, runner, 6) + u' ' + fitLeft(runner.Shozoku(), 16);
}

// The name and club widths of 17 and 16 are the same as in resultTextLine.
QString noReturnLine(const clsMainData& mainData, const clsRunnerData& runner)
{
    return QStringLiteral("  ") + basCommonData::FormatRunnerField(mainData, runner, 28) + u' '
        + basCommonData::FormatRunnerField(mainData, runner, 2) + u' ' + fitLeft(runner.Namae(), 17)
        + basCommonData::FormatRunnerField(mainData, runner, 6) + u' ' + fitLeft(runner.Shozoku(), 16);
}

// Lap text ------------------------------------------------------------------

struct LapGroup {
    qint32 key = 0;  // the class index, or minus the course number
    // The class whose control count sets the number of leg columns. For a course group it is the
    // lowest class index among its members.
    qint32 referenceClass = 0;
    QString name;
};

// Both pointers are used without a check by lapGroups and LapTextBytes, so an entry must not hold
// a null one.
struct EligibleLap {
    std::shared_ptr<clsLapData> lap;
    std::shared_ptr<clsRunnerData> runner;
};

// Records of registered runners with a result, in the event's order.
std::vector<EligibleLap> eligibleLaps(const clsMainData& mainData)
{
    std::vector<EligibleLap> laps;
    for (const std::shared_ptr<clsLapData>& lap : mainData.LapDataSet()) {
        if (!lap || mainData.IsEmptyID(lap->ID()) || !lap->RegularData())
            continue;
        laps.push_back({lap, mainData.RunnerData(lap->ID())});
    }
    return laps;
}

// Zero stands for no course. An index below 1 returns it without asking the data model.
qint32 courseOf(const clsMainData& mainData, qint32 classIndex)
{
    const std::shared_ptr<clsClassData> classData = classIndex > 0 ? mainData.ClassData(classIndex) : nullptr;
    return classData ? classData->CourseNo() : 0;
}

// Gives one group per class that has laps, then one per course that at least two such classes
// share. With classes A, B and C on courses 5, 6 and 5, all with laps, the keys are 1, 2, 3 and
// then -5; the last group is named A_C and refers to class 1. The sign of the key tells
// LapTextBytes which kind it has.
std::vector<LapGroup> lapGroups(const clsMainData& mainData, const std::vector<EligibleLap>& laps)
{
    std::set<qint32> classesWithLaps;
    for (const EligibleLap& lap : laps)
        classesWithLaps.insert(lap.runner->ClassIndex());

    std::vector<LapGroup> groups;
    forEachClass(mainData, [&](qint32 index, const clsClassData& classData) {
        if (classesWithLaps.count(index))
            groups.push_back({index, index, classData.ClassName()});
    });
    std::set<qint32> coursesDone;
    forEachClass(mainData, [&](qint32 index, const clsClassData& classData) {
        const qint32 course = classData.CourseNo();
        // Course 0 is no course, so classes without one are not joined into a group.
        if (course == 0 || !classesWithLaps.count(index) || coursesDone.count(course))
            return;
        QStringList names;
        forEachClass(mainData, [&](qint32 other, const clsClassData& otherData) {
            // Only classes from this index on are looked at. A lower class with laps on the same
            // course would already have made the group and put the course into coursesDone.
            if (other >= index && otherData.CourseNo() == course && classesWithLaps.count(other))
                names << otherData.ClassName();
        });
        // A course run by a single class would only repeat that class's own table.
        if (names.size() < 2)
            return;
        groups.push_back({-course, index, names.join(u'_')});
        coursesDone.insert(course);
    });
    return groups;
}

// The marks for a skipped leg and for a leg without a time are special TimeValue constants, so
// they have to be tested before the value is formatted as a time. A leg outside 1 to MaxLegs gives
// an empty text, which keeps the column in place when a course has more legs than a lap record can
// hold.
QString legText(const clsLapData& lap, int leg)
{
    if (leg < 1 || leg > clsLapData::MaxLegs)
        return QString();
    const TimeValue time = lap.LapTime(leg);
    if (time == clsLapData::MarkSkipped)
        return QStringLiteral("→");
    if (time == clsLapData::MarkNoTime)
        return QStringLiteral("n/a");
    return shortHms(time);
}

// Writing and asking -------------------------------------------------------

QString askSaveFile(basStandardFunction& refs, const QString& preset, const QString& title, const QString& filter,
                    int* filterIndex = nullptr)
{
    // Without a dialog host the answer is an empty name, which callers treat like a cancelled
    // dialog.
    if (!refs.dialogHost)
        return QString();
    QFileDialog& dialog = refs.dialogHost->Dialog();
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    const QString chosen = CbasControl::ShowFileDialog(dialog, 1, title, filter);
    // Filters count from 1 here. indexOf gives -1 when the selected filter is not in the list,
    // which turns into 0.
    if (filterIndex)
        *filterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return chosen;
}

QString configValue(basStandardFunction& refs, const QString& key, const QString& item)
{
    return refs.config ? refs.config->Value(key, item) : QString();
}

// The common course of the three exports: the file asked for when none is
// given, the choice kept, the bytes written whole. False when nothing was
// asked for or written; a failure is reported with the writer's message.
bool writeExport(basStandardFunction& refs, const QString& fileName, const QString& preset, const QString& title,
                 const QString& filter, const QString& configKey, const QString& configItem,
                 QByteArray (*bytes)(const clsMainData&), const QString& failure)
{
    QString name = fileName;
    if (name.isEmpty())
        name = askSaveFile(refs, preset, title, filter);
    if (name.isEmpty())
        return false;
    // The name is kept before the file is written, so a failed export is remembered too. A name
    // passed in by the caller is kept in the same way as one chosen in the dialog.
    if (refs.config)
        refs.config->setValue(configKey, configItem, name);
    if (!refs.mainData) {
        refs.raiseError(failure);
        return false;
    }
    Status written = Status::failure(name);
    try {
        // The bytes are complete before Write is called, so an exception while building them
        // leaves an existing file of that name untouched.
        written = WholeFile::Write(name, bytes(*refs.mainData));
    } catch (const std::exception& e) {
        written = Status::failure(name + u'\n' + QString::fromLocal8Bit(e.what()));
    }
    if (!written) {
        refs.raiseError(failure + u'\n' + written.error());
        return false;
    }
    return true;
}

void sendOperationLog(basStandardFunction& refs, const QString& comment)
{
    clsNetworkSend(refs.network).SendOperationLog(QString(), comment);
}

// Day count of a moment on the program's clock.
double dayCount(const QDateTime& moment)
{
    // Day zero is 30 December 1899, as in OLE dates, and the time of day is the fraction. Noon on
    // 1 January 1900 gives 2.5.
    const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
    return double(days) + double(moment.time().msecsSinceStartOfDay()) / double(TimeValue::MsPerDay);
}

// Runs one step and drops a standard exception from it. Callers wrap each setter on its own, so
// that a refused value costs that value and not the ones after it.
template <typename Set>
void attempt(Set set)
{
    // The library refuses what it cannot hold (a leg or position beyond its
    // tables); the rest of the data set is still worth saving.
    try {
        set();
    } catch (const std::exception&) {
    }
}

// The two marks are themselves TimeValue constants, so they must be swapped for the library's
// codes before days() turns the value into a plain number.
double lapValue(TimeValue leg)
{
    if (leg == clsLapData::MarkNoTime)
        return Vantrel2::VN_TIME_DISQ;
    if (leg == clsLapData::MarkSkipped)
        return Vantrel2::VN_TIME_SKIP;
    return leg.days();
}

qint32 classOptionNumber(const clsClassData& classData, const QString& option)
{
    const QString* value = classData.OptionDataValue().find(option);
    if (!value)
        return 0;
    // Halves go to the even neighbour: a value read as 4.5 gives 4, and 5.5 gives 6.
    const double number = NumberText::roundHalfEven(NumberText::leadingNumber(*value));
    // The range is tested on the double because converting one that does not fit into qint32 is
    // undefined. A NaN fails both comparisons and gives 0 as well.
    return number >= -2147483648.0 && number <= 2147483647.0 ? qint32(number) : 0;
}

void addCourse(Vantrel2::_clsVantrel2& root, qint32 courseIndex, qint32 classIndex, const clsClassData& classData,
               const EcardCourseSettings* courses)
{
    std::shared_ptr<Vantrel2::_clsCourseData> course;
    attempt([&] { course = root.AddCourse(courseIndex); });
    if (!course)
        return;
    const qint32 count = classData.ControlCount();
    attempt([&] { course->SetControlCount(count); });
    // Positions count from 1, and only the first unit of each is stored. Without course settings
    // the positions are still written, with unit number 0.
    for (qint32 p = 1; p <= count; ++p) {
        attempt([&] {
            course->SetControlNum(int(p), courses ? courses->EcardUnitNumberValue(classIndex, p, 1) : 0);
        });
    }
}

} // namespace

// The files ----------------------------------------------------------------

QByteArray ResultCsvBytes(const clsMainData& mainData)
{
    // Runners are listed class by class in start order, so those without a result are in the file
    // too.
    QString text = csvLine(csvHeader(mainData));
    // One record refilled for every runner: a reused record starts empty on
    // each load.
    clsEcardTagData card;
    forEachClass(mainData, [&](qint32, const clsClassData& classData) {
        forEachRunner(classData.StartOrder(),
                      [&](const clsRunnerData& runner) { text += csvLine(csvRunner(mainData, runner, card)); });
    });
    return Cp932::encode(text);
}

QByteArray ResultTextBytes(const clsMainData& mainData)
{
    QString text;
    forEachClass(mainData, [&](qint32, const clsClassData& classData) {
        // A class without results leaves no heading behind.
        if (classData.ResultOrder().isEmpty())
            return;
        text += QStringLiteral("* ") + classData.ClassName() + LineEnd;
        const qint32 capacity = classData.CapacityCount();
        bool capacityShown = false;
        forEachRunner(classData.ResultOrder(), [&](const clsRunnerData& runner) {
            // The dividing line is written once, before the first runner ranked past the capacity.
            // With a capacity of 3 and ranks 1, 2, 3, 3, 5 it stands before the 5, so both runners
            // sharing rank 3 stay above it. A capacity of 0 means no line.
            if (capacity != 0 && !capacityShown && runner.Rank() > capacity) {
                text += QStringLiteral("----------------------  ここまで通過  ----------------------") + LineEnd;
                capacityShown = true;
            }
            text += resultTextLine(mainData, runner) + LineEnd;
        });
        text += LineEnd;
    });
    return Cp932::encode(text);
}

QByteArray NoReturnTextBytes(const clsMainData& mainData)
{
    QString text;
    forEachClass(mainData, [&](qint32, const clsClassData& classData) {
        // The test is on the start order, so a class in which everyone is back still gets its
        // heading, with no names under it.
        if (classData.StartOrder().isEmpty())
            return;
        text += QStringLiteral("* ") + classData.ClassName() + LineEnd;
        forEachRunner(classData.StartOrder(), [&](const clsRunnerData& runner) {
            if (runner.Status() == rdsNoRet)
                text += noReturnLine(mainData, runner) + LineEnd;
        });
        text += LineEnd;
    });
    return Cp932::encode(text);
}

QByteArray LapTextBytes(const clsMainData& mainData)
{
    QString text = QStringLiteral("$LAPFILE Ver=2") + LineEnd + QStringLiteral("$LAPFILE Rev=2") + LineEnd;
    text += QStringLiteral("$名称=") + mainData.TaikaiName() + LineEnd;
    text += QStringLiteral("$日時=") + CbasGeneral::FormatTime(mainData.TaikaiDate(), QStringLiteral("yyyy/mm/dd"))
        + LineEnd;
    text += QStringLiteral("$場所=") + mainData.TaikaiTerrain() + LineEnd;
    text += QStringLiteral("$備考=") + LineEnd;

    const std::vector<EligibleLap> laps = eligibleLaps(mainData);
    const std::vector<LapGroup> groups = lapGroups(mainData, laps);
    auto controlsOf = [&](const LapGroup& group) {
        // The reference class was found by forEachClass, which passes on only classes with data,
        // so the pointer can be used directly.
        return mainData.ClassData(group.referenceClass)->ControlCount();
    };
    // The control counts of all groups are written before the first table, in the same group order
    // as the tables.
    for (const LapGroup& group : groups)
        text += QStringLiteral("$コントロール数:") + group.name + u'=' + QString::number(controlsOf(group)) + LineEnd;
    for (const LapGroup& group : groups) {
        const qint32 n = controlsOf(group);
        text += LineEnd + QStringLiteral("クラス,名前,所属,スタート時刻,総タイム");
        // A course with n controls has n + 1 legs, the last one running from the last control to
        // the finish: 10 controls give 11 columns. The rows below use the same limit.
        for (qint32 leg = 1; leg <= n + 1; ++leg)
            text += u',' + basCommonData::LegCaption(n, leg, 1);
        text += LineEnd;
        for (const EligibleLap& lap : laps) {
            const clsRunnerData& runner = *lap.runner;
            // A positive key is compared with the class index, a negative one with the course
            // number. A runner whose class shares its course is therefore listed twice, once under
            // the class and once under the joined name.
            const bool inGroup = group.key > 0 ? runner.ClassIndex() == group.key
                                               : courseOf(mainData, runner.ClassIndex()) == -group.key;
            if (!inGroup)
                continue;
            // For a disqualified runner only the total is replaced by n/a; the legs are still
            // written.
            QStringList fields{group.name, runner.Namae(), runner.Shozoku(), shortHms(runner.StartTime()),
                               runner.Status() == rdsDISQ ? QStringLiteral("n/a") : runner.Result()};
            for (qint32 leg = 1; leg <= n + 1; ++leg)
                fields << legText(*lap.lap, int(leg));
            text += fields.join(u',') + LineEnd;
        }
    }
    return Cp932::encode(text);
}

// The writers ----------------------------------------------------------------

void WriteResultCsv(basStandardFunction& refs, const QString& fileName)
{
    // The suggestion comes from the event here, while the two text exports suggest the file last
    // used.
    QString preset = refs.mainData ? CbasGeneral::MakeValidFileName(refs.mainData->FileNameKey()) : QString();
    if (preset.isEmpty())
        preset = QStringLiteral("Result.csv");
    const bool written = writeExport(refs, fileName, preset, QStringLiteral("参加者データ一覧ＣＳＶ出力"),
                                     QStringLiteral("CSV形式 (*.csv)|*.csv|全てのファイル (*.*)|*.*"),
                                     QStringLiteral("CSV"), QStringLiteral("RESULT"), &ResultCsvBytes,
                                     ResultWriteError);
    // The log tells who exported the results: a file that never came to be
    // has nothing to log.
    if (written)
        sendOperationLog(refs, QStringLiteral("【参加者データ一覧ＣＳＶ出力】"));
}

void WriteResultText(basStandardFunction& refs, const QString& fileName)
{
    // This is the same key and item that writeExport stores the name under, so the last file used
    // is offered again.
    QString preset = configValue(refs, QStringLiteral("TEXT"), QStringLiteral("RESULT"));
    if (preset.isEmpty())
        preset = QStringLiteral("Result.txt");
    // The returned value is not needed: writeExport has already reported a failure, and this
    // export writes no operation log.
    writeExport(refs, fileName, preset, QStringLiteral("成績テキストファイル出力"), TextFilter, QStringLiteral("TEXT"),
                QStringLiteral("RESULT"), &ResultTextBytes, ResultWriteError);
}

void WriteNoReturnText(basStandardFunction& refs, const QString& fileName)
{
    QString preset = configValue(refs, QStringLiteral("TEXT"), QStringLiteral("NORETURN"));
    if (preset.isEmpty())
        preset = QStringLiteral("NoReturn.txt");
    writeExport(refs, fileName, preset, QStringLiteral("未帰還者テキストファイル出力"), TextFilter,
                QStringLiteral("TEXT"), QStringLiteral("NORETURN"), &NoReturnTextBytes, NoReturnWriteError);
}

Status WriteLapFile(basStandardFunction& refs, const QString& fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        const QString eventName = refs.mainData ? refs.mainData->TaikaiName() : QString();
        const QString preset =
            eventName.isEmpty() ? QString() : CbasGeneral::MakeValidFileName(eventName + QStringLiteral(".lap"));
        name = askSaveFile(refs, preset, LapDialogTitle,
                           QStringLiteral("ラップファイル(Ver.1形式) (*.lap)|*.lap|全てのファイル (*.*)|*.*"));
    }
    // An empty name at this point means the dialog was cancelled, and the caller should not show
    // an error for that.
    if (name.isEmpty())
        return Status::success();
    if (!refs.mainData)
        return Status::failure(LapFileWriteFailed);
    const Status written = WholeFile::Write(name, LapTextBytes(*refs.mainData));
    if (!written)
        return Status::failure(LapFileWriteFailed + u'\n' + written.error());
    return Status::success();
}

QString CreateApplication()
{
    return QStringLiteral("Vezuvu for Windows Ver.")
        + CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"),
                                   QStringLiteral("Version"));
}

void FillLapDataSet(Vantrel2::_clsVantrel2& root, const clsMainData& mainData, const LapDataSetMeta& meta)
{
    // Metadata, card number, sex and the course list are filled only for library version 2.1 or
    // later; an older one gets the event, classes and laps alone.
    const bool current = basSportIdent::LibraryVersion(root) >= 2.1f;

    // The outer attempt covers EventData() itself; the inner ones let the remaining fields be set
    // when one is refused.
    attempt([&] {
        const std::shared_ptr<Vantrel2::_clsEventData> event = root.EventData();
        attempt([&] { event->EventDate()->SetValue(mainData.TaikaiDate().days()); });
        attempt([&] { event->SetEventName(mainData.TaikaiName()); });
        attempt([&] { event->SetTerrain(mainData.TaikaiTerrain()); });
        attempt([&] { event->SetOfficialSite(mainData.WebPageUrl()); });
        attempt([&] { event->SetFileName(mainData.FileNameKey()); });
    });
    if (current) {
        attempt([&] {
            const std::shared_ptr<Vantrel2::_clsMetaData> metaData = root.MetaData();
            attempt([&] { metaData->SetCreateApplication(meta.createApplication); });
            attempt([&] { metaData->SetCreateDate(meta.createDate); });
        });
    }

    // Course number to the last class that runs it, in number order.
    std::map<qint32, qint32> courseClasses;
    forEachClass(mainData, [&](qint32 index, const clsClassData& classData) {
        std::shared_ptr<Vantrel2::_clsClassData> lapClass;
        attempt([&] { lapClass = root.AddClass(classData.ClassName()); });
        // Noted before the early return below, so a class the library refuses still provides its
        // course. A later class overwrites an earlier one: classes 2 and 5 on course 3 leave 3
        // with 5.
        if (classData.CourseNo() != 0)
            courseClasses[classData.CourseNo()] = index;
        if (!lapClass)
            return;
        attempt([&] { lapClass->SetControlCount(classData.ControlCount()); });
        attempt([&] { lapClass->SetCourseNum(classData.CourseNo()); });
        attempt([&] { lapClass->SetCutOffRank(classData.CapacityCount()); });
        // Length and climb come from class options of these names; a missing or unreadable number
        // is stored as 0.
        attempt([&] { lapClass->SetLength(classOptionNumber(classData, QStringLiteral("距離"))); });
        attempt([&] { lapClass->SetClimb(classOptionNumber(classData, QStringLiteral("登距離"))); });
        attempt([&] { lapClass->SetFileName(classData.Hankaku()); });
        forEachRunner(classData.ResultOrder(), [&](const clsRunnerData& runner) {
            std::shared_ptr<Vantrel2::_clsLapData> lap;
            attempt([&] { lap = lapClass->AddLap(); });
            // When the library gives no lap record, only this runner is left out and the loop goes
            // on with the next.
            if (!lap)
                return;
            attempt([&] { lap->SetRunnerName(runner.Namae()); });
            attempt([&] { lap->SetClubName(runner.Shozoku()); });
            attempt([&] { lap->SetID(runner.ID()); });
            attempt([&] { lap->SetRank(basCommonData::FormatRunnerField(mainData, runner, 14)); });
            attempt([&] { lap->SetRankFix(runner.RankFixed() ? QStringLiteral("True") : QStringLiteral("False")); });
            attempt([&] { lap->SetResult(runner.Result()); });
            attempt([&] { lap->StartTime()->SetValue(runner.StartTime().days()); });
            attempt([&] { lap->SetSeed(runner.Seed()); });
            if (runner.IsLapDataExist()) {
                const std::shared_ptr<clsLapData> legs = runner.LapData();
                // Each leg has its own attempt, so a leg refused by either table is skipped while
                // the others are kept. The limit is one more than the control count, for the leg
                // to the finish.
                for (qint32 leg = 1; leg <= classData.ControlCount() + 1; ++leg)
                    attempt([&] { lap->Lap(int(leg))->SetValue(lapValue(legs->LapTime(int(leg)))); });
            }
            if (current) {
                attempt([&] { lap->SetEcard(runner.EcardNum()); });
                const QString* sex = runner.OptionDataValue().find(QStringLiteral("性別"));
                attempt([&] { lap->SetSex(sex ? *sex : QString()); });
            }
        });
    });
    if (!current)
        return;

    // As soon as one class has a course number, only numbered courses are written, each with the
    // controls of the class noted in the map. Negative numbers are passed over.
    if (!courseClasses.empty()) {
        for (const auto& [course, classIndex] : courseClasses)
            if (course > 0)
                addCourse(root, course, classIndex, *mainData.ClassData(classIndex), meta.courses);
        return;
    }
    // No class names a course, so each class is written as a course of its own, with its class
    // index as the number.
    forEachClass(mainData, [&](qint32 index, const clsClassData& classData) {
        addCourse(root, index, index, classData, meta.courses);
    });
}

std::shared_ptr<Vantrel2::_clsVantrel2> BuildLapDataSet(basStandardFunction& refs)
{
    std::shared_ptr<Vantrel2::_clsVantrel2> root = refs.createLapRoot();
    // The caller gets null when there is no library object or no event, and has to test for it.
    if (!root || !refs.mainData)
        return nullptr;
    // The settings pointer is only lent for this call. When there is no card control it is null,
    // and addCourse then stores unit number 0.
    FillLapDataSet(*root, *refs.mainData,
                   {CreateApplication(), dayCount(ProgramClock::now()), refs.ecardControl.get()});
    return root;
}

Status WriteLapFileByLibrary(basStandardFunction& refs, const QString& fileName)
{
    return SaveLapDataSet(refs, refs.createLapRoot(), fileName);
}

Status SaveLapDataSet(basStandardFunction& refs, const std::shared_ptr<Vantrel2::_clsVantrel2>& root,
                      const QString& fileName)
{
    if (!root || !refs.mainData)
        return Status::failure(LapFileWriteFailed);
    // The data set is filled before the file name is asked for, so the caller's root holds the
    // event even when the dialog is cancelled.
    FillLapDataSet(*root, *refs.mainData,
                   {CreateApplication(), dayCount(ProgramClock::now()), refs.ecardControl.get()});
    const float version = basSportIdent::LibraryVersion(*root);
    const bool current = version >= 2.1f;
    const QString filter =
        current ? root->FileControl()->FileSaveFilter() : QStringLiteral("ラップファイル (*.lxm)|*.lxm");
    // A name given by the caller leaves the choice of format to the library; only a name chosen in
    // the dialog can set it through the selected filter.
    int saveType = Vantrel2::VN_FILETYPE_AUTODETECT;
    QString name = fileName;
    if (name.isEmpty()) {
        QString preset = refs.mainData->FileNameKey();
        if (preset.isEmpty())
            preset = refs.mainData->TaikaiName();
        int filterIndex = 0;
        name = askSaveFile(refs, CbasGeneral::MakeValidFileName(preset), LapDialogTitle, filter, &filterIndex);
        // Here the one-based filter position from askSaveFile becomes a file type. An older
        // library keeps the autodetect value.
        if (current && !name.isEmpty())
            saveType = root->FileControl()->FileSaveMode(filterIndex);
    }
    if (name.isEmpty())
        return Status::success();
    if (!root->FileControl()->SaveLapFile(name, saveType)) {
        // The library says which file and why; one that says nothing is
        // named here at least.
        const QString reason = root->ErrorComment();
        return Status::failure(LapFileWriteFailed + u'\n' + (reason.isEmpty() ? name : reason));
    }
    // Reached only after a successful save, so cancelled and failed exports are not logged. The
    // version is written with two decimals, 2.1 as 2.10.
    sendOperationLog(refs, QStringLiteral("【ラップファイル出力】 ")
                               + CbasGeneral::FormatTime(refs.mainData->KakuteiTime(), QStringLiteral("hh時nn分"))
                               + QStringLiteral("現在 [Vantrel Ver.") + QString::number(double(version), 'f', 2)
                               + u']');
    return Status::success();
}

} // namespace basFileOutput
