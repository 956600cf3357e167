// The change records that change a runner's entry: its entry fields, start,
// class and e-card, ID, next relay runner and option values.

#include "ChangeApplier.h"
#include "clsMainData_p.h"

#include <common/CbasGeneral.h>

namespace {

// The entry window sends the start as typed. An empty field is a runner
// without a start time; a text that is no time leaves the start as it was,
// so a slip of the keyboard cannot wipe it.
TimeValue typedStart(const QString& text, const clsRunnerDataPrivate& runner)
{
    if (text.isEmpty())
        return TimeValue();
    return ChangeValue::time(text).value_or(runner.StartListStartTime());
}

void applyEntryChange(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    const TimeValue start = typedStart(record.field(2), *runner);
    applier.step([&] {
        runner->SetEntry(runner->ID(), runner->ClassName(), runner->ClassIndex(), start, runner->EcardNum(),
                         record.field(3), record.field(4), record.number(5), record.field(6), runner->EntryType());
    });
    applier.setChanged();
    applier.markStart(*runner);
}

void applyStartTimeChange(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    if (const std::optional<TimeValue> start = record.time(2))
        runner->SetStartListStartTime(*start);
    applier.setChanged();
    applier.markStart(*runner);
}

void applyClassEcardChange(ChangeApplier& applier, const ChangeRecord& record)
{
    clsMainDataPrivate& mainData = applier.mainData();
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    const qint32 c = mainData.ClassIndex(record.field(2));
    if (!runner || c < 1)
        return;
    const std::optional<qint32> ecard = applier.attempt([&] { return record.number(3); });
    if (!ecard)
        return;
    const qint32 id = runner->ID();

    mainData.RemoveEcardIndex(id, runner->EcardNum());
    mainData.AddEcardIndex(id, *ecard);
    if (runner->ClassIndex() == c) {
        runner->SetEcardNum(*ecard);
        applier.setChanged();
        return;
    }

    const std::shared_ptr<clsRunnerData> shared = mainData.RunnerData(id);
    mainData.RemoveRunnerFromLane(id, runner->LaneName());
    if (clsClassDataPrivate* oldClass = applier.classOf(*runner))
        oldClass->RemoveRunner(*runner);
    // The entry itself moves unchanged: its start-list start, and its own
    // name, reading, age and club even while a substitute ran for it.
    runner->SetEntry(id, record.field(2), c, runner->StartListStartTime(), *ecard, runner->EntryNamae(),
                     runner->EntryFurigana(), runner->EntryAge(), runner->EntryShozoku(), runner->EntryType());
    if (clsClassDataPrivate* newClass = mainData.classAt(c))
        newClass->AddRunner(shared);
    mainData.SetRunnerLane(id, record.field(2));
    applier.setChanged();
    applier.markAll();
}

void applyIdChange(ChangeApplier& applier, const ChangeRecord& record)
{
    clsMainDataPrivate& mainData = applier.mainData();
    const std::optional<qint32> oldId = applier.attempt([&] { return record.number(1); });
    const std::optional<qint32> newId = applier.attempt([&] { return record.number(2); });
    if (!oldId || !newId)
        return;
    clsRunnerDataPrivate* runner = mainData.runner(*oldId);
    if (!runner || mainData.runner(*newId))
        return;

    const std::shared_ptr<clsRunnerData> shared = mainData.RunnerData(*oldId);
    const QString laneName = runner->LaneName();
    clsClassDataPrivate* classData = applier.classOf(*runner);
    mainData.RemoveRunnerFromLane(*oldId, laneName);
    mainData.RemoveEcardIndex(*oldId, runner->EcardNum());
    if (classData)
        classData->RemoveRunner(*runner);
    mainData.RekeyRunner(*oldId, *newId);
    if (classData)
        classData->AddRunner(shared);
    // A runner that never stood in a lane is not put in a nameless one.
    if (!laneName.isEmpty())
        mainData.SetRunnerLane(*newId, laneName);
    mainData.AddEcardIndex(*newId, runner->EcardNum());

    // Laps are filed by runner ID: they go with the runner to its new ID, in
    // place of anything a removed runner left under that ID.
    mainData.RekeyLapData(*oldId, *newId);
    // The previous relay leg hands its goal time on to the runner by ID.
    for (const std::shared_ptr<clsRunnerData>& other : mainData.Runners())
        if (other->NextRunnerID() == *oldId)
            clsRunnerDataPrivate::get(*other).SetNextRunnerID(*newId);

    applier.setChanged();
    applier.markAll();
}

void applyIdDelete(ChangeApplier& applier, const ChangeRecord& record)
{
    clsMainDataPrivate& mainData = applier.mainData();
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    const qint32 id = runner->ID();
    // Held until the runner is out of every index.
    const std::shared_ptr<clsRunnerData> shared = mainData.RunnerData(id);
    mainData.RemoveRunnerFromLane(id, runner->LaneName());
    mainData.RemoveEcardIndex(id, runner->EcardNum());
    if (clsClassDataPrivate* classData = applier.classOf(*runner))
        classData->RemoveRunner(*runner);
    mainData.RemoveRunnerRecord(id);
    applier.setChanged();
    applier.markAll();
}

void applyNextRunner(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    applier.step([&] { runner->SetNextRunnerID(record.number(2)); });
    applier.setChanged();
}

// The value goes under its key; a new key joins the event's option columns
// with its caption.
void setRunnerOption(ChangeApplier& applier, clsRunnerDataPrivate& runner, const QString& key,
                     const QString& caption, const QString& value)
{
    clsMainDataPrivate& mainData = applier.mainData();
    applier.step([&] {
        if (key.isEmpty())
            throw StepFailed("runner option without a name");
        CbasGeneral::SetCollectionItem(runner.optionDataValue(), value, key);
        if (CbasGeneral::IsInCollection(key, mainData.RunnerOptionList()))
            return;
        CbasGeneral::AddToCollectionWithKey(mainData.runnerOptionList(), key, key);
        CbasGeneral::AddToCollectionWithKey(mainData.runnerOptionCaptionList(), caption, key);
    });
}

void applyRunnerOption(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    const QString subKind = record.field(2);
    if (subKind == u"RESULT") {
        basDataSet::applyResultOption(applier, record, *runner);
        return;
    }
    if (subKind == u"SEED")
        runner->SetSeed(record.field(5));
    else if (subKind == u"シード")
        runner->SetSeed(record.field(3));
    else if (subKind == u"NEXT_RUNNER")
        applier.step([&] { runner->SetNextRunnerID(record.number(5)); });
    else if (subKind == u"OPTION")
        setRunnerOption(applier, *runner, record.field(3), record.field(4), record.field(5));
    else
        setRunnerOption(applier, *runner, basDataSet::optionKey(subKind), subKind, record.field(3));
    applier.setChanged();
}

} // namespace

namespace basDataSet {

QString optionKey(const QString& text)
{
    return CbasGeneral::ToFullWidth(text).toUpper();
}

void addEntryKinds(ChangeKinds& kinds)
{
    kinds.insert(QStringLiteral("エントリー変更"), applyEntryChange);
    kinds.insert(QStringLiteral("スタート時刻変更"), applyStartTimeChange);
    kinds.insert(QStringLiteral("クラス・Ｅカード変更"), applyClassEcardChange);
    kinds.insert(QStringLiteral("ID変更"), applyIdChange);
    kinds.insert(QStringLiteral("ID削除"), applyIdDelete);
    kinds.insert(QStringLiteral("次走者ＩＤ"), applyNextRunner);
    kinds.insert(QStringLiteral("参加者オプションデータ"), applyRunnerOption);
}

} // namespace basDataSet
