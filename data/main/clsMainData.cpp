/*
 * Holds the in-memory event and keeps its lookups in step with its records. Runners, laps and
 * lanes sit in collections keyed by text, classes in a vector addressed by position from 1.
 * Runners and laps also have a lookup by numeric ID, which is rebuilt from the collection before
 * use when its stale flag is set. A class has to be added before its runners, because AddRunner
 * throws for an unknown one. Runner and lap records point back to this object, and that link is
 * cut before the object lets go of them.
 */
#include "clsMainData.h"
#include "clsMainData_p.h"

#include "basDataSet_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/EventFileColumns.h>
#include <common/CbasGeneral.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The class table has room for this many; more classes make it larger.
constexpr int ClassTableSize = 100;

// Runners, laps, e-card sets and the IDs inside sets and lanes are all keyed by this text; keyId
// accepts no other form.
QString idKey(qint32 id)
{
    return QString::number(id);
}

// Names typed with a full-width blank between family and given name are
// stored with a plain one, as every list expects.
QString cleanName(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x3000), u' ');
    // Trimming comes after the replacement, so full-width blanks at either end go too.
    return CbasGeneral::Trim(t);
}

} // namespace

qint32 clsMainData::ClassCount(int dataType) const
{
    switch (dataType) {
    case mdcAll: return qint32(m_classes.size());
    case mdcCC:
        return qint32(std::count_if(m_classes.begin(), m_classes.end(), [](const auto& c) { return !c->UseEcard(); }));
    case mdcEcard:
        return qint32(std::count_if(m_classes.begin(), m_classes.end(), [](const auto& c) { return c->UseEcard(); }));
    default: return 0;
    }
}

std::shared_ptr<clsClassData> clsMainData::ClassData(int position) const
{
    // With 3 classes, position 50 gives nullptr and 101 throws; with 120 classes, 120 is the last
    // valid position and 121 throws.
    const int tableSize = std::max(ClassTableSize, int(m_classes.size()));
    if (position < 1 || position > tableSize)
        throw std::out_of_range("class position " + std::to_string(position) + " out of range");
    if (position > int(m_classes.size()))
        return nullptr;
    return m_classes[size_t(position - 1)];
}

std::shared_ptr<clsClassData> clsMainData::ClassData(const QString& className) const
{
    // An unknown name gives index 0, which the overload by position rejects with its exception.
    return ClassData(ClassIndex(className));
}

qint32 clsMainData::ClassIndex(const QString& className) const
{
    // m_classKeys runs parallel to m_classes, so the place of a key plus 1 is the class position.
    const qsizetype index = m_classKeys.indexOf(clsMainDataPrivate::classKey(className));
    return index < 0 ? 0 : qint32(index + 1);
}

std::shared_ptr<const Collection<qint32>> clsMainData::SearchIDSetFromEcard(qint32 ecardNum) const
{
    if (ecardNum <= 0)
        return nullptr;
    if (const auto* set = m_ecardIndex.find(idKey(ecardNum)))
        return *set;
    // This set is not filed: IDs filed under the number later do not show up in it, unlike in the
    // live set returned above.
    return std::make_shared<const Collection<qint32>>();
}

qint32 clsMainData::SearchIDfromEcardNum(qint32 ecardNum) const
{
    if (ecardNum <= 0)
        return 0;
    const auto* set = m_ecardIndex.find(idKey(ecardNum));
    // A filed set can be empty, since RemoveEcardIndex takes out the ID but leaves the set.
    if (!set || (*set)->isEmpty())
        return 0;
    return (*set)->item(1);
}

std::shared_ptr<clsLaneData> clsMainData::StartLaneData(qint32 position) const
{
    // The lane returned here is not filed, so changes made to it never reach m_lanes.
    if (position < 1 || position > m_lanes.count())
        return std::make_shared<clsLaneDataPrivate>();
    return m_lanes.item(position);
}

std::shared_ptr<clsLaneData> clsMainData::StartLaneData(const QString& laneName) const
{
    if (const auto* lane = m_lanes.find(laneName))
        return *lane;
    return std::make_shared<clsLaneDataPrivate>();
}

qint32 clsMainData::RunnerCount(int dataType) const
{
    // classCount picks which of a class's own counts is added, useClass which classes take part.
    // Two classes without e-cards holding 30 and 20 runners give 50 for mdrCC.
    auto sum = [this](int classCount, auto useClass) {
        qint32 total = 0;
        for (const auto& c : m_classes)
            if (useClass(*c))
                total += c->RunnerCount(classCount);
        return total;
    };
    auto all = [](const clsClassData&) { return true; };
    auto withoutEcards = [](const clsClassData& c) { return !c.UseEcard(); };
    auto withEcards = [](const clsClassData& c) { return c.UseEcard(); };

    switch (dataType) {
    case mdrAll: return m_runners.count();
    case mdrCC: return sum(mdrAll, withoutEcards);
    case mdrEcard: return sum(mdrAll, withEcards);
    case mdrGenuinCC: return sum(mdrGenuinAll, withoutEcards);
    case mdrGenuinEcard: return sum(mdrGenuinAll, withEcards);
    case mdrPreEntry:
    case mdrOpenEntry:
    case mdrStart:
    case mdrDNS:
    case mdrNoRet:
    case mdrReturn:
    case mdrRankFixed:
    case mdrGenuinAll:
    case mdrGenuinOpenEntry:
    // These types mean the same to a class, so the value is passed on unchanged.
    case mdrGenuinDNS: return sum(dataType, all);
    default: return 0;
    }
}

std::shared_ptr<clsRunnerData> clsMainData::RunnerData(qint32 id) const
{
    return m_runners.item(idKey(id));
}

std::shared_ptr<clsLapData> clsMainData::LapData(qint32 id) const
{
    if (const auto* lap = m_laps.find(idKey(id)))
        return *lap;
    // Without a main data object the record answers harmlessly: ControlCount is 0, RegularData is
    // false and LapTime gives MarkNoTime for legs 1 to 51.
    return std::make_shared<clsLapDataPrivate>(nullptr);
}

bool clsMainData::IsLapDataExist(qint32 id) const
{
    return m_laps.contains(idKey(id));
}

bool clsMainData::IsIDExist(qint32 id) const
{
    return m_runners.contains(idKey(id));
}

clsMainDataPrivate::clsMainDataPrivate(clsVezuvuDataSystemPrivate* dataSystem) : m_dataSystem(dataSystem)
{
    // Needed even on a new object: it sets the refresh type and makes the goal-timer table, whose
    // pointer would otherwise be null.
    Clear();
}

clsMainDataPrivate::~clsMainDataPrivate()
{
    // Records are shared and can outlive this object, so their pointer back to it has to be cut
    // here.
    detachRecords();
}

bool clsMainDataPrivate::lineConnected() const
{
    return m_dataSystem && m_dataSystem->lineConnected();
}

QString clsMainDataPrivate::classKey(const QString& className)
{
    return EventFileColumns::ClassNameKey(className);
}

void clsMainDataPrivate::detachRecords()
{
    for (const auto& runner : m_runners)
        clsRunnerDataPrivate::get(*runner).detach();
    for (const auto& lap : m_laps)
        clsLapDataPrivate::get(*lap).detach();
}

void clsMainDataPrivate::Clear()
{
    // Has to run before the collections are replaced below, because it walks m_runners and m_laps.
    detachRecords();
    m_taikaiName.clear();
    m_taikaiTerrain.clear();
    m_webPageUrl.clear();
    m_fileNameKey.clear();
    m_refreshType = QStringLiteral("通常");
    m_taikaiDate = TimeValue();
    m_kakuteiTime = TimeValue();
    m_penacheckTime = TimeValue();
    m_serverKakuteiTime = TimeValue();
    m_runnerOptionList = Collection<QString>();
    m_classOptionList = Collection<QString>();
    m_runnerOptionCaptionList = Collection<QString>();
    m_classOptionCaptionList = Collection<QString>();
    m_classes.clear();
    m_classKeys.clear();
    m_runners = RunnerCollection();
    // This lookup holds plain pointers to the runners, so it has to be emptied together with
    // m_runners.
    m_runnerIds.clear();
    m_runnerIdsStale = false;
    m_ecardIndex = Collection<std::shared_ptr<Collection<qint32>>>();
    m_lanes = Collection<std::shared_ptr<clsLaneData>>();
    m_laps = Collection<std::shared_ptr<clsLapData>>();
    m_lapIds.clear();
    m_lapIdsStale = false;
    // A new table instead of an emptied one: whoever still holds the old pointer keeps reading the
    // old values.
    m_gsysData = std::make_shared<clsGsysDataPrivate>();
    m_addRunnerClassName.clear();
    // The remembered index belongs to the old class table; 0 forces AddRunner to look the name up
    // again.
    m_addRunnerClassIndex = 0;
    basDataSet::ResetClassCache();
    m_isDifferentHeatExist = false;
    m_checkListChecked = false;
    m_ignoreEcardCautionMark = false;
    m_startOrderChanged = false;
    m_statusChanged = false;
    m_rankChanged = false;
    m_everyStatusChanged = false;
    m_goalsToCheck.clear();
    m_latestGoal = TimeValue();
}

bool clsMainDataPrivate::AddClass(const QString& className)
{
    // ClassIndex does not trim, so the name is trimmed before the duplicate test. Names that
    // differ only in case, such as "m21" and "M21", count as duplicates.
    const QString name = CbasGeneral::Trim(className);
    if (ClassIndex(name) != 0)
        return false;
    auto classData = std::make_shared<clsClassDataPrivate>();
    classData->SetClassName(name);
    // Taken before the push, so the first class gets 1, matching its position in the table.
    classData->SetClassIndex(qint32(m_classes.size()) + 1);
    m_classes.push_back(classData);
    m_classKeys.append(classKey(name));
    return true;
}

void clsMainDataPrivate::AddRunner(qint32 id, const QString& className, TimeValue startTime, qint32 ecardNum,
                                   const QString& namae, const QString& furigana, qint32 age,
                                   const QString& shozoku, mdEntryTypeConst entryType)
{
    const QString key = idKey(id);
    // This and the class test below come before anything is filed, so a throw leaves no half-added
    // runner.
    if (m_runners.contains(key))
        throw CollectionError("runner " + std::to_string(id) + " already exists");
    // An index of 0 is never relied on: a class added after a failed lookup is found on the next
    // call with the same name.
    if (className != m_addRunnerClassName || m_addRunnerClassIndex == 0) {
        m_addRunnerClassName = className;
        m_addRunnerClassIndex = ClassIndex(className);
    }
    clsClassDataPrivate* classData = classAt(m_addRunnerClassIndex);
    if (!classData)
        throw CollectionError("class " + className.toStdString() + " does not exist");

    auto runner = std::make_shared<clsRunnerDataPrivate>(this);
    runner->SetEntry(id, className, m_addRunnerClassIndex, startTime, ecardNum, cleanName(namae), cleanName(furigana),
                     age, cleanName(shozoku), entryType);
    m_runners.add(runner, key);
    // A stale lookup is left alone, because the next rebuild takes this runner from m_runners
    // anyway.
    if (!m_runnerIdsStale)
        m_runnerIds.insert(id, runner.get());
    classData->AddRunner(runner);
    if (ecardNum != 0)
        AddEcardIndex(id, ecardNum);
}

// Several runners may share a card number. Filing IDs 12 and 40 under card 5001 gives one set with
// both, and SearchIDfromEcardNum then returns 12. Filing the same pair again changes nothing.
void clsMainDataPrivate::AddEcardIndex(qint32 id, qint32 ecardNum)
{
    if (ecardNum <= 0)
        return;
    const QString key = idKey(ecardNum);
    auto* set = m_ecardIndex.find(key);
    if (!set) {
        m_ecardIndex.add(std::make_shared<Collection<qint32>>(), key);
        set = m_ecardIndex.find(key);
    }
    const QString idText = idKey(id);
    if (!(*set)->contains(idText))
        (*set)->add(id, idText);
}

// Undoes AddEcardIndex for one runner; the other IDs under the number stay. A number or ID that is
// not filed is ignored.
void clsMainDataPrivate::RemoveEcardIndex(qint32 id, qint32 ecardNum)
{
    if (ecardNum <= 0)
        return;
    auto* set = m_ecardIndex.find(idKey(ecardNum));
    if (!set)
        return;
    const int position = (*set)->positionOf(idKey(id));
    if (position > 0)
        (*set)->remove(position);
}

void clsMainDataPrivate::AddLane(const QString& laneName)
{
    // A lane is found by its name only: a nameless one could never be found again.
    if (laneName.isEmpty() || m_lanes.contains(laneName))
        return;
    auto lane = std::make_shared<clsLaneDataPrivate>();
    // The short name comes from a class of that name only if the class is already filed; AddClass
    // does not update existing lanes.
    lane->SetLaneName(laneName, *this);
    m_lanes.add(lane, laneName);
}

// Makes the lane if needed, even when the runner does not exist. It does not take the ID out of a
// previous lane; RemoveRunnerFromLane does that.
void clsMainDataPrivate::SetRunnerLane(qint32 id, const QString& laneName)
{
    AddLane(laneName);
    clsRunnerDataPrivate* r = runner(id);
    if (!r)
        return;
    clsLaneDataPrivate* l = lane(laneName);
    // The text is the same either way; handing over the lane's own QString allows its implicitly
    // shared buffer to be reused.
    r->SetLaneName(l && l->LaneName() == laneName ? l->LaneName() : laneName);
    if (laneName != r->ClassName())
        m_isDifferentHeatExist = true;
    // Reached for an empty name, which AddLane refuses; the runner has still been given that empty
    // name.
    if (!l)
        return;
    // A new ID is appended at the end, so the order is right only after SortStartOrder has run on
    // the marked lane.
    l->SetStartOrderChanged(true);
    const QString key = idKey(id);
    if (!l->startOrder().contains(key))
        l->startOrder().add(id, key);
}

void clsMainDataPrivate::RemoveRunnerFromLane(qint32 id, const QString& laneName)
{
    clsLaneDataPrivate* l = lane(laneName);
    if (!l)
        return;
    l->SetStartOrderChanged(true);
    const int position = l->startOrder().positionOf(idKey(id));
    if (position > 0)
        l->startOrder().remove(position);
}

std::shared_ptr<clsLapData> clsMainDataPrivate::AddLapData(qint32 id)
{
    // An ID that already has a record gets that one back with its laps, not an empty one.
    return lapSlot(id);
}

clsLapDataPrivate& clsMainDataPrivate::LapRecord(qint32 id)
{
    return clsLapDataPrivate::get(*lapSlot(id));
}

// Finds or makes the record of an ID. The result refers into m_lapIds, so it must be used or
// copied before that lookup changes again.
const std::shared_ptr<clsLapData>& clsMainDataPrivate::lapSlot(qint32 id)
{
    // A stale lookup could miss a filed record, and a second one would then be added under the
    // same key.
    indexLapIds();
    if (const auto found = m_lapIds.constFind(id); found != m_lapIds.constEnd())
        return *found;
    std::shared_ptr<clsLapData> lap = std::make_shared<clsLapDataPrivate>(this);
    clsLapDataPrivate::get(*lap).SetID(id);
    m_laps.add(lap, idKey(id));
    return *m_lapIds.insert(id, std::move(lap));
}

// Gives nullptr for a missing ID, where RunnerData throws. The pointer is borrowed; m_runners
// shares ownership of the runner.
clsRunnerDataPrivate* clsMainDataPrivate::runner(qint32 id) const
{
    indexRunnerIds();
    return m_runnerIds.value(id, nullptr);
}

namespace {

// The ID a key of the runner or lap collections stands for: only the text
// idKey makes of it.
std::optional<qint32> keyId(const QString& key)
{
    bool ok = false;
    const qint32 id = key.toInt(&ok);
    // toInt also reads "007" as 7, but idKey(7) is "7", so such a key is refused.
    if (!ok || idKey(id) != key)
        return std::nullopt;
    return id;
}

// Makes a lookup by ID of a collection keyed by idKey again, once it was
// changed in place.
template<typename Item, typename Index, typename ValueOf>
void indexIds(const Collection<Item>& items, Index& index, bool& stale, ValueOf valueOf)
{
    if (!stale)
        return;
    index.clear();
    index.reserve(items.count());
    // Items whose key is no ID text are left out: they can be reached by key but not by ID.
    for (int position = 1; position <= items.count(); ++position)
        if (const std::optional<qint32> id = keyId(items.keyAt(position)))
            index.insert(*id, valueOf(items.item(position)));
    stale = false;
}

// Files an item of a collection keyed by idKey under a new ID, and its
// lookup by ID with it; renumber gives the item its ID and the lookup's value.
template<typename Item, typename Index, typename Renumber>
void rekeyId(Collection<Item>& items, Index& index, bool stale, qint32 oldId, qint32 newId, Renumber renumber)
{
    const Item* found = items.find(idKey(oldId));
    if (!found)
        return;
    // Copied first, because found points into the collection and the removal would invalidate it.
    const Item item = *found;
    items.remove(idKey(oldId));
    auto value = renumber(item, newId);
    // The item is added anew, so it moves to the end of the collection's order.
    items.add(item, idKey(newId));
    if (!stale) {
        // Removing comes before inserting, so the entry survives when both IDs are equal.
        index.remove(oldId);
        index.insert(newId, value);
    }
}

} // namespace

void clsMainDataPrivate::indexRunnerIds() const
{
    indexIds(m_runners, m_runnerIds, m_runnerIdsStale,
             [](const std::shared_ptr<clsRunnerData>& r) { return &clsRunnerDataPrivate::get(*r); });
}

void clsMainDataPrivate::indexLapIds() const
{
    indexIds(m_laps, m_lapIds, m_lapIdsStale, [](const std::shared_ptr<clsLapData>& lap) { return lap; });
}

// Files the runner under its new ID; an unknown old ID is ignored. The lap record is moved
// separately by RekeyLapData.
void clsMainDataPrivate::RekeyRunner(qint32 oldId, qint32 newId)
{
    const auto renumber = [](const std::shared_ptr<clsRunnerData>& r, qint32 id) {
        clsRunnerDataPrivate::get(*r).SetID(id);
        return &clsRunnerDataPrivate::get(*r);
    };
    rekeyId(m_runners, m_runnerIds, m_runnerIdsStale, oldId, newId, renumber);
}

void clsMainDataPrivate::RemoveRunnerRecord(qint32 id)
{
    m_runners.remove(idKey(id));
    // The removal above may destroy the runner, so its plain pointer must not stay in the lookup.
    m_runnerIds.remove(id);
}

void clsMainDataPrivate::RekeyLapData(qint32 oldId, qint32 newId)
{
    // The moved record wins: going from 12 to 40 with both filed drops the laps of 40. If 12 has
    // no record, 40 keeps its own. Without the test for equal IDs a record would delete itself.
    if (oldId != newId && m_laps.contains(idKey(oldId)) && m_laps.contains(idKey(newId))) {
        m_laps.remove(idKey(newId));
        m_lapIds.remove(newId);
    }
    rekeyId(m_laps, m_lapIds, m_lapIdsStale, oldId, newId, [](const std::shared_ptr<clsLapData>& lap, qint32 id) {
        clsLapDataPrivate::get(*lap).SetID(id);
        return lap;
    });
}

clsClassDataPrivate* clsMainDataPrivate::classAt(qint32 classIndex) const
{
    // ClassIndex gives 0 for an unknown name; here that becomes nullptr, which AddRunner turns
    // into its own error.
    if (classIndex < 1 || classIndex > qint32(m_classes.size()))
        return nullptr;
    return &clsClassDataPrivate::get(*m_classes[size_t(classIndex - 1)]);
}

// Unlike StartLaneData, this never makes a lane: nullptr tells the caller that none is filed, so a
// write cannot land in an unfiled one.
clsLaneDataPrivate* clsMainDataPrivate::lane(const QString& laneName) const
{
    const auto* found = m_lanes.find(laneName);
    return found ? &clsLaneDataPrivate::get(**found) : nullptr;
}
