// The readers of the lists the server pushes at log-in: the class list
// (Class.dat), the start list (Startlist.dat) and the same-day entry slots
// (Open.dat), and of the start-list lines the journal carries.

#include "basDataSet_p.h"

#include "basDataMain_p.h"
#include "clsMainData_p.h"
#include "clsOpenDatabase_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/CbasGeneral.h>
#include <common/EventFileColumns.h>
#include <common/NumberText.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QList>

#include <cmath>
#include <exception>
#include <limits>

namespace {

const QString ClassListItem = QStringLiteral("クラスデータ読込");
const QString StartListItem = QStringLiteral("スタートリスト読込");
const QString OpenDataItem = QStringLiteral("オープンデータ読込");
const QString ProgressStart = QStringLiteral("0%");
const QString ProgressDone = QStringLiteral("100%");

// The class the start-list reader looked up last. Start lists come grouped by
// class, so most rows skip the lookup. The model it belongs to is kept too:
// an index is only good for the model it was found in.
struct ClassCache {
    const clsMainData* owner = nullptr;
    QString name;
    qint32 index = 0;
};

ClassCache& classCache()
{
    static ClassCache cache;
    return cache;
}

void reportError(clsVezuvuDataSystemPrivate& system, const QString& text)
{
    if (clsVezuvuErrorSystem* errors = system.errorSystem())
        errors->RaiseError(text, VEZUVU_ERROR_MAINDATA);
    else
        qWarning("%s", qUtf8Printable(text));
}

using EventFileColumns::UserColumn;

// The fields of one line, with a column the line does not reach read as absent.
class Fields {
public:
    explicit Fields(const QString& line) : m_fields(line.split(u',')) {}
    bool has(int column) const { return column >= 0 && column < m_fields.size(); }
    QString text(int column) const { return has(column) ? m_fields.at(column) : QString(); }
    qint32 number(int column) const { return has(column) ? NumberText::leadingWholeNumber(m_fields.at(column)) : 0; }

private:
    QStringList m_fields;
};

Collection<QString> optionValues(const QList<UserColumn>& columns, const Fields& fields)
{
    Collection<QString> values;
    for (const UserColumn& c : columns)
        values.add(fields.text(c.position), c.key);
    return values;
}

// Start list ------------------------------------------------------------------

struct StartListColumns {
    int className = -1;
    int startTime = -1;
    int id = -1;
    int nextRunnerId = -1;
    int ecardNum = -1;
    int namae = -1;
    int furigana = -1;
    int age = -1;
    int shozoku = -1;
    int seed = -1;
    QList<UserColumn> user;
};

enum StartListColumn {
    slClassName,
    slStartTime,
    slId,
    slNextRunnerId,
    slEcardNum,
    slNamae,
    slFurigana,
    slAge,
    slShozoku,
    slSeed,
};

StartListColumns readStartListHeader(const QString& line)
{
    static const QList<QStringList> table = {
        EventFileColumns::StartListClassHeadings(),
        {QStringLiteral("スタート時間"), QStringLiteral("スタート時刻"), QStringLiteral("スタート")},
        {QStringLiteral("ＩＤ")},
        {QStringLiteral("次走者ＩＤ"), QStringLiteral("次走者")},
        {QStringLiteral("Ｅカード番号"), QStringLiteral("Ｅカード")},
        {QStringLiteral("名前"), QStringLiteral("氏名")},
        {QStringLiteral("ふりがな"), QStringLiteral("フリガナ")},
        {QStringLiteral("年齢")},
        {QStringLiteral("所属")},
        {QStringLiteral("シード")},
    };
    const EventFileColumns::Headings headings = EventFileColumns::Recognise(line, table);
    StartListColumns columns;
    columns.className = headings.position(slClassName);
    columns.startTime = headings.position(slStartTime);
    columns.id = headings.position(slId);
    columns.nextRunnerId = headings.position(slNextRunnerId);
    columns.ecardNum = headings.position(slEcardNum);
    columns.namae = headings.position(slNamae);
    columns.furigana = headings.position(slFurigana);
    columns.age = headings.position(slAge);
    columns.shozoku = headings.position(slShozoku);
    columns.seed = headings.position(slSeed);
    columns.user = headings.user;
    return columns;
}

// One runner line with its values read.
struct StartListRow {
    qint32 id = 0;
    qint32 nextRunnerId = 0;
    qint32 ecardNum = 0;
    qint32 age = 0;
    TimeValue startTime;
    QString className;
    QString namae;
    QString furigana;
    QString shozoku;
    QString seed;
};

QString badStartTimeMessage(basDataSet::StartListMode mode, qsizetype line, const QString& field)
{
    switch (mode) {
    case basDataSet::StartListFile:
        return QStringLiteral("Startlist.dat %1行目のスタート時刻が入力されていません。 '%2'").arg(line).arg(field);
    case basDataSet::OpenDataFile:
        return QStringLiteral("Open.dat %1行目のスタート時刻が入力されていません。 '%2'").arg(line).arg(field);
    default:
        return QStringLiteral("Change.dat に時刻表記ではない不正な文字列があります。 '") + field
            + QStringLiteral("'を検索してみてください。");
    }
}

// The class of a row, created when the class list lacked it. Reported once
// per missing class: the rows after the first find it in the cache or in
// the model.
qint32 classIndexFor(clsVezuvuDataSystemPrivate& system, const QString& className)
{
    clsMainDataPrivate& mainData = system.mainData();
    ClassCache& cache = classCache();
    if (cache.owner != &mainData || className != cache.name || cache.index == 0
        || !mainData.classAt(cache.index)) {
        cache.owner = &mainData;
        cache.name = className;
        cache.index = mainData.ClassIndex(className);
    }
    if (cache.index == 0) {
        mainData.AddClass(className);
        cache.index = mainData.ClassIndex(className);
        reportError(system, QStringLiteral("クラスリストファイルに") + className + QStringLiteral("がありません"));
    }
    return cache.index;
}

void addNewRunner(clsMainDataPrivate& mainData, const StartListRow& row, mdEntryTypeConst entryType,
                  bool takeNextRunner, Collection<QString> options)
{
    mainData.AddRunner(row.id, row.className, row.startTime, row.ecardNum, row.namae, row.furigana, row.age,
                       row.shozoku, entryType);
    // Every runner starts in the lane named after its class.
    mainData.SetRunnerLane(row.id, row.className);
    clsRunnerDataPrivate& runner = *mainData.runner(row.id);
    if (!row.seed.isEmpty())
        runner.SetSeed(row.seed);
    if (takeNextRunner && row.nextRunnerId != 0)
        runner.SetNextRunnerID(row.nextRunnerId);
    runner.SetOptionDataValue(std::move(options));
}

// A pre-entered runner who enters on the day (or a slot that is taken): the
// line's entry replaces the runner's, the runner keeps its seed, relay link
// and options.
void takeOpenEntry(clsMainDataPrivate& mainData, clsRunnerDataPrivate& runner, const StartListRow& row)
{
    runner.SetEntry(row.id, runner.ClassName(), runner.ClassIndex(), row.startTime, runner.EcardNum(), row.namae,
                    row.furigana, row.age, row.shozoku, runner.EntryType());
    // The slot counted as not started until somebody took it.
    if (runner.ResultMatrix().KsenResult() == u"DNS")
        runner.matrix().SetKsenResult(QString());
    if (row.ecardNum != runner.EcardNum()) {
        if (runner.EcardNum() != 0)
            mainData.RemoveEcardIndex(row.id, runner.EcardNum());
        if (row.ecardNum != 0)
            mainData.AddEcardIndex(row.id, row.ecardNum);
        runner.SetEcardNum(row.ecardNum);
    }
    if (row.className == runner.ClassName())
        return;
    const qint32 newIndex = mainData.ClassIndex(row.className);
    mainData.RemoveRunnerFromLane(row.id, runner.LaneName());
    if (clsClassDataPrivate* oldClass = mainData.classAt(runner.ClassIndex()))
        oldClass->RemoveRunner(runner);
    // The entry just taken from the line goes with the runner as it stands:
    // the class's start shift or a substitute's name must not be folded into it.
    runner.SetEntry(row.id, row.className, newIndex, row.startTime, runner.EcardNum(), row.namae, row.furigana, row.age,
                    row.shozoku, runner.EntryType());
    mainData.classAt(newIndex)->AddRunner(mainData.RunnerData(row.id));
    mainData.SetRunnerLane(row.id, row.className);
}

// The slot of a same-day entry as the slot database keeps it.
Collection<QString> slotRecord(const StartListRow& row, const Collection<QString>& options)
{
    Collection<QString> slot;
    slot.add(QString::number(row.id), QStringLiteral("ＩＤ"));
    slot.add(row.className, QStringLiteral("クラス"));
    slot.add(basDataMain::FormatHms(row.startTime), QStringLiteral("スタート時間"));
    slot.add(QString::number(row.ecardNum), QStringLiteral("Ｅカード番号"));
    slot.add(row.className, QStringLiteral("レーン"));
    slot.add(row.seed, QStringLiteral("シード"));
    slot.add(row.namae, QStringLiteral("名前"));
    slot.add(row.furigana, QStringLiteral("ふりがな"));
    slot.add(row.shozoku, QStringLiteral("所属"));
    slot.add(QString::number(row.age), QStringLiteral("年齢"));
    // A user column headed like one of the slot's own columns keeps the
    // slot's value.
    for (int p = 1; p <= options.count(); ++p)
        if (!slot.contains(options.keyAt(p)))
            slot.add(options.item(p), options.keyAt(p));
    return slot;
}

// Appends this file's option columns the event does not list yet.
void registerOptionColumns(clsMainDataPrivate& mainData, const QList<UserColumn>& columns)
{
    for (const UserColumn& c : columns) {
        if (CbasGeneral::IsInCollection(c.key, mainData.RunnerOptionList()))
            continue;
        CbasGeneral::AddToCollectionWithKey(mainData.runnerOptionList(), c.key, c.key);
        CbasGeneral::SetCollectionItem(mainData.runnerOptionCaptionList(), c.caption, c.key);
    }
}

void readStartListRow(clsVezuvuDataSystemPrivate& system, const StartListColumns& columns, const QString& line,
                      qsizetype lineNo, basDataSet::StartListMode mode)
{
    clsMainDataPrivate& mainData = system.mainData();
    const Fields fields(line);
    StartListRow row;
    row.id = fields.number(columns.id);
    // Class names are stored trimmed; a blank around the name in the file
    // must not file the runner under a class of its own.
    row.className = CbasGeneral::Trim(fields.text(columns.className));
    if (row.className.isEmpty() || row.id == 0)
        return;
    row.nextRunnerId = fields.number(columns.nextRunnerId);
    row.ecardNum = fields.number(columns.ecardNum);
    row.age = fields.number(columns.age);
    row.namae = fields.text(columns.namae);
    row.furigana = fields.text(columns.furigana);
    row.shozoku = fields.text(columns.shozoku);
    row.seed = fields.text(columns.seed);
    if (fields.has(columns.startTime)) {
        const QString field = fields.text(columns.startTime);
        if (const std::optional<TimeValue> time = basDataMain::ReadTimeText(field))
            row.startTime = *time;
        else
            reportError(system, badStartTimeMessage(mode, lineNo, field));
    }

    Collection<QString> options = optionValues(columns.user, fields);
    classIndexFor(system, row.className);

    clsRunnerDataPrivate* existing = mainData.runner(row.id);
    switch (mode) {
    case basDataSet::StartListFile:
    case basDataSet::AddedStartList:
        if (!existing)
            addNewRunner(mainData, row, mdePreEntry, true, std::move(options));
        break;
    case basDataSet::OpenEntryRecords:
        if (existing)
            takeOpenEntry(mainData, *existing, row);
        else
            addNewRunner(mainData, row, mdeOpenEntry, false, std::move(options));
        break;
    case basDataSet::OpenDataFile:
        if (existing)
            break;
        {
            Collection<QString> slot = slotRecord(row, options);
            addNewRunner(mainData, row, mdeOpenEntry, true, std::move(options));
            // A slot nobody has taken yet counts as not started.
            mainData.runner(row.id)->matrix().SetKsenResult(QStringLiteral("DNS"));
            clsOpenDatabasePrivate::get(system.openDatabase()).AddEntry(row.id, std::move(slot));
        }
        break;
    }
}

// Class list ------------------------------------------------------------------

struct ClassListColumns {
    int className = -1;
    int controlCount = -1;
    int prizeCount = -1;
    int prizePercent = -1;
    int limitPercent = -1;
    int limitMinutes = -1;
    int capacityCount = -1;
    int hankaku = -1;
    int courseNo = -1;
    int punchType = -1;
    QList<UserColumn> user;
};

// The row-type column ("種類") is recognised, so it never becomes a class
// option, but the data model keeps no lanes of its own from it.
ClassListColumns readClassListHeader(const QString& line)
{
    using namespace EventFileColumns;
    const Headings headings = Recognise(line, ClassListTable());
    ClassListColumns columns;
    columns.className = headings.position(ClassNameColumn);
    columns.controlCount = headings.position(ControlCountColumn);
    columns.prizeCount = headings.position(PrizeCountColumn);
    columns.prizePercent = headings.position(PrizePercentColumn);
    columns.limitPercent = headings.position(LimitPercentColumn);
    columns.limitMinutes = headings.position(LimitMinuteColumn);
    columns.capacityCount = headings.position(CapacityColumn);
    columns.hankaku = headings.position(HankakuColumn);
    columns.courseNo = headings.position(CourseNoColumn);
    columns.punchType = headings.position(PunchTypeColumn);
    columns.user = headings.user;
    return columns;
}

// The punch types as typed by hand ("sportident", "Ｅカード", "e-card",
// "チェックカード") become the three the system knows; any other stays.
QString normalPunchType(const QString& punchType)
{
    const QString key = CbasGeneral::ToFullWidth(punchType.toUpper());
    if (key == u"ＳＩ" || key == u"ＳＰＯＲＴＩＤＥＮＴ")
        return QStringLiteral("ＳＩ");
    if (key == u"ＥＭＩＴ" || key == u"Ｅカード" || key == u"Ｅ－ＣＡＲＤ" || key == u"ＥＣＡＲＤ")
        return QStringLiteral("ＥＭＩＴ");
    if (key == u"ＣＣ" || key == u"チェックカード" || key == u"コントロールカード")
        return QStringLiteral("ＣＣ");
    return punchType;
}

float percentOf(const QString& field)
{
    const double value = NumberText::leadingNumber(field);
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return 0;
    return float(value);
}

void readClassLine(clsMainDataPrivate& mainData, const ClassListColumns& columns, const QString& line)
{
    const Fields fields(line);
    const QString name = CbasGeneral::Trim(fields.text(0));
    if (name.isEmpty())
        return;
    // A name listed twice updates the class of the first.
    mainData.AddClass(name);
    clsClassDataPrivate& c = *mainData.classAt(mainData.ClassIndex(name));
    if (columns.controlCount >= 0)
        c.SetControlCount(fields.number(columns.controlCount));
    if (columns.prizeCount >= 0)
        c.SetPrizeCount(fields.number(columns.prizeCount));
    if (columns.prizePercent >= 0)
        c.SetPrizePercent(percentOf(fields.text(columns.prizePercent)));
    if (columns.limitPercent >= 0)
        c.SetLimitPercent(percentOf(fields.text(columns.limitPercent)));
    if (columns.limitMinutes >= 0)
        c.SetLimitTime(TimeValue::fromSeconds(qint64(fields.number(columns.limitMinutes)) * 60));
    if (columns.capacityCount >= 0)
        c.SetCapacityCount(fields.number(columns.capacityCount));
    if (columns.hankaku >= 0)
        c.SetHankaku(fields.text(columns.hankaku));
    if (columns.courseNo >= 0)
        c.SetCourseNo(fields.number(columns.courseNo));
    if (columns.punchType >= 0)
        c.SetPunchType(fields.text(columns.punchType));
    c.SetPunchType(normalPunchType(c.PunchType()));
    c.SetOptionDataValue(optionValues(columns.user, fields));
    mainData.AddLane(name);
}

} // namespace

namespace basDataSet {

void ResetClassCache()
{
    classCache() = ClassCache();
}

void LoadStartList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value)
{
    ReadStartList(system, value, StartListFile);
}

void LoadOpenData(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value)
{
    ReadStartList(system, value, OpenDataFile);
}

void ReadStartList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value, StartListMode mode)
{
    if (mode == StartListFile)
        system.RaiseMainDataStatusChange(StartListItem, ProgressStart);
    else if (mode == OpenDataFile)
        system.RaiseMainDataStatusChange(OpenDataItem, ProgressStart);
    if (!value || value->isEmpty())
        return;

    clsMainDataPrivate& mainData = system.mainData();
    const QStringList& lines = *value;
    const StartListColumns columns = readStartListHeader(lines.first());
    bool failed = false;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString line = CbasGeneral::Trim(lines.at(n));
        if (line.isEmpty())
            continue;
        // One bad row must not cost the runners after it.
        try {
            readStartListRow(system, columns, line, n, mode);
        } catch (const std::exception&) {
            failed = true;
        }
    }

    switch (mode) {
    case StartListFile: {
        Collection<QString> keys;
        Collection<QString> captions;
        for (const UserColumn& c : columns.user) {
            keys.add(c.key, c.key);
            captions.add(c.caption, c.key);
        }
        mainData.SetRunnerOptionList(std::move(keys));
        mainData.SetRunnerOptionCaptionList(std::move(captions));
        if (failed) {
            reportError(system, QStringLiteral("スタートリストファイルが読み込めません"));
            return;
        }
        system.RaiseMainDataStatusChange(StartListItem, ProgressDone);
        break;
    }
    case OpenDataFile: {
        QString header = QStringLiteral("ＩＤ,クラス,名前,ふりがな,年齢,所属,スタート時間,Ｅカード番号,レーン,シード");
        for (const UserColumn& c : columns.user)
            header += u',' + c.key;
        clsOpenDatabasePrivate::get(system.openDatabase()).SetHeader(header);
        registerOptionColumns(mainData, columns.user);
        if (failed) {
            reportError(system, QStringLiteral("オープン参加枠データファイルが読み込めません"));
            return;
        }
        system.RaiseMainDataStatusChange(OpenDataItem, ProgressDone);
        break;
    }
    case AddedStartList:
        registerOptionColumns(mainData, columns.user);
        break;
    case OpenEntryRecords:
        break;
    }
}

Result<StartListRecord> ParseStartListRecord(const QString& text)
{
    auto field = [&text](int k) { return CbasGeneral::GetField(text, k, QStringLiteral(",")); };
    const QString startField = field(3);
    const std::optional<TimeValue> startTime = basDataMain::ReadTimeText(startField);
    if (!startTime)
        return Result<StartListRecord>::failure(QStringLiteral("Change.dat に時刻表記ではない不正な文字列があります。 '")
                                                + startField + QStringLiteral("'を検索してみてください。"));
    StartListRecord record;
    record.ID = NumberText::leadingWholeNumber(field(1));
    record.ClassName = field(2);
    record.StartTime = *startTime;
    record.EcardNum = NumberText::leadingWholeNumber(field(4));
    record.Namae = field(5);
    record.Furigana = field(6);
    record.Age = NumberText::leadingWholeNumber(field(7));
    record.Shozoku = field(8);
    return Result<StartListRecord>::success(std::move(record));
}

// The server's folder is not in sight of a station: it is told where the
// classes come from.
const QString NoClassText = QStringLiteral("クラスデータがありません\n"
                                           "サーバの大会フォルダに Class.dat がないか、Class.dat にクラスの行がありません。");

void LoadClassList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value)
{
    system.RaiseMainDataStatusChange(ClassListItem, ProgressStart);
    if (!value) {
        reportError(system, NoClassText);
        return;
    }
    if (value->isEmpty())
        return;

    clsMainDataPrivate& mainData = system.mainData();
    const QStringList& lines = *value;
    ClassListColumns columns = readClassListHeader(lines.first());
    // A file whose first column is not the class name has no header: every
    // line is a class, named by its first field, and no other column is read.
    qsizetype first = 1;
    if (columns.className != 0) {
        columns = ClassListColumns();
        columns.className = 0;
        first = 0;
    }

    bool failed = false;
    for (qsizetype n = first; n < lines.size(); ++n) {
        try {
            readClassLine(mainData, columns, lines.at(n));
        } catch (const std::exception&) {
            failed = true;
        }
    }

    Collection<QString> keys;
    Collection<QString> captions;
    for (const UserColumn& c : columns.user) {
        keys.add(c.key, c.key);
        captions.add(c.caption, c.key);
    }
    mainData.SetClassOptionList(std::move(keys));
    mainData.SetClassOptionCaptionList(std::move(captions));

    if (failed) {
        reportError(system, QStringLiteral("クラスリストファイルが読み込めません"));
        return;
    }
    if (mainData.ClassCount(mdcAll) == 0)
        reportError(system, NoClassText);
    system.RaiseMainDataStatusChange(ClassListItem, ProgressDone);
}

} // namespace basDataSet
