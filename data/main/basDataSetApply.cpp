// The change journal applier: the frame that takes every batch of change
// records apart, and the kinds that change the event, its classes and the
// same-day entries. Entry kinds are in basEntryRecords.cpp, result kinds in
// basResultRecords.cpp.

#include "basDataSet_p.h"

#include "ChangeApplier.h"
#include "clsMainData_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString LoadingItem = QStringLiteral("セーブデータ読込");

// Same-day entry lines and added start-list lines wait here for their header
// record; a batch may end between the lines and the header.
struct HeldLines {
    // Every held line ends in a semicolon, so lines from several records or batches can be joined
    // and split again later.
    QString openEntry;
    QString addedStartList;
};

HeldLines& heldLines()
{
    // One store for the whole process, which is what lets lines outlive the batch that brought
    // them. It is emptied by the matching header record or by ClearHeldLines.
    static HeldLines held;
    return held;
}

float& fileVersion()
{
    // Stays 0 until a Version record is applied, and keeps the last value read after that.
    static float version = 0;
    return version;
}

// Only plain blanks around a record are not significant: a full-width blank
// or a tab belongs to a value.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    // Text with nothing to cut is returned as it is, without building a new string. Text of blanks
    // only gives an empty string, which the batch loop skips.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

const basDataSet::ChangeKinds& changeKinds()
{
    // Built once, at the first record, from the three groups of kinds; later records only look up
    // their key.
    static const basDataSet::ChangeKinds kinds = [] {
        basDataSet::ChangeKinds k;
        basDataSet::addEventKinds(k);
        basDataSet::addEntryKinds(k);
        basDataSet::addResultKinds(k);
        return k;
    }();
    return kinds;
}

void applyRecord(ChangeApplier& applier, const QString& text)
{
    const ChangeRecord record(text);
    // A key that no group registered gives an empty kind. Such a record is no error: it is passed
    // on as extra change data with its key and remainder.
    const basDataSet::ChangeKind kind = changeKinds().value(record.keyView());
    if (!kind) {
        applier.system().RaiseExtraChangeDataArrival(record.key(), record.remainder());
        return;
    }
    // Whatever a kind meets, the batch goes on: the record is reported and
    // the next one applied.
    try {
        kind(applier, record);
    } catch (...) {
        // Only marks the failure. ApplyChangeData still holds the record's text, so it does the
        // reporting and clears the mark.
        applier.fail();
    }
}

// Minutes of a class setting; they have always been carried in 16 bits.
TimeValue classMinutes(qint32 minutes)
{
    // Accepts -32768 to 32767 minutes: 90 becomes 5400 seconds, while 40000 throws and the setting
    // keeps its old value.
    if (minutes < std::numeric_limits<qint16>::min() || minutes > std::numeric_limits<qint16>::max())
        throw StepFailed("minutes out of range");
    return TimeValue::fromSeconds(qint64(minutes) * 60);
}

float classPercent(const QString& text)
{
    // Negative numbers become 0. The order of the arguments matters for a NaN: std::max returns
    // its first argument then, so the result is also 0. An infinity or a value too large for a
    // float is refused by the test below.
    const double value = std::max(0.0, NumberText::leadingNumber(text));
    if (!std::isfinite(value) || value > double(std::numeric_limits<float>::max()))
        throw StepFailed("percentage out of range");
    return float(value);
}

// Event kinds ---------------------------------------------------------------

void applyVersion(ChangeApplier&, const ChangeRecord& record)
{
    fileVersion() = float(NumberText::leadingNumber(record.remainder()));
}

void applyEventData(ChangeApplier& applier, const ChangeRecord& record)
{
    clsMainDataPrivate& mainData = applier.mainData();
    mainData.SetTaikaiName(record.field(1));
    // A date that cannot be read sets the default TimeValue instead of failing the record, so the
    // fields after it are still taken.
    mainData.SetTaikaiDate(record.time(2).value_or(TimeValue()));
    mainData.SetTaikaiTerrain(record.field(3));
    mainData.SetWebPageUrl(record.field(4));
    mainData.SetFileNameKey(record.field(5));
}

void applyRefreshType(ChangeApplier& applier, const ChangeRecord& record)
{
    applier.mainData().SetRefreshType(record.remainder());
    // The same text goes to the model and to the network layer, so both work with one refresh
    // type.
    MainLine::applyRefreshTypeRecord(applier.network(), record.remainder());
}

void applyPenaCheck(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<TimeValue> time = ChangeValue::time(record.remainder());
    // An unreadable time leaves the stored one alone and only adds a note quoting the text.
    // Returning here also means this record does not ask for a sort.
    if (!time) {
        applier.note(QStringLiteral("ペナチェック設定時刻が正しくありません(") + CbasGeneral::QuoteRecord(record.remainder())
                     + QStringLiteral(")。このデータは無視されました。"));
        return;
    }
    applier.mainData().SetPenacheckTime(*time);
    applier.setChanged();
    applier.mainData().SetStatusChanged(true);
}

void applyIgnoreEcardCaution(ChangeApplier& applier, const ChangeRecord& record)
{
    // Only the exact text "True" turns the mark on; any other text, "true" included, turns it off.
    applier.mainData().SetIgnoreEcardCautionMark(record.remainder() == u"True");
    applier.setChanged();
}

void applyCheckListChecked(ChangeApplier& applier, const ChangeRecord&)
{
    applier.mainData().SetCheckListChecked(true);
    applier.setChanged();
}

void applySystemNote(ChangeApplier& applier, const ChangeRecord& record)
{
    applier.note(record.remainder());
    applier.setChanged();
}

// Class kinds ---------------------------------------------------------------

void applyClassInfo(ChangeApplier& applier, const ChangeRecord& record)
{
    // A class the model does not know ends the record here, with no class created and no sort
    // requested.
    clsClassDataPrivate* c = applier.mainData().classAt(applier.mainData().ClassIndex(record.field(1)));
    if (!c)
        return;
    // An empty field leaves its setting as it is.
    auto set = [&](int k, auto&& apply) {
        // Each filled field is applied as a step of its own, in field order.
        if (!record.field(k).isEmpty())
            applier.step(apply);
    };
    // Counts and the time limit cannot go below 0. The shift time in field 8 does not pass through
    // here and may be negative: -5 gives -300 seconds.
    auto count = [&](int k) { return std::max<qint32>(0, record.number(k)); };
    set(2, [&] { c->SetPrizeCount(count(2)); });
    set(3, [&] { c->SetControlCount(count(3)); });
    set(4, [&] { c->SetCapacityCount(count(4)); });
    set(5, [&] { c->SetPrizePercent(classPercent(record.field(5))); });
    set(6, [&] { c->SetLimitPercent(classPercent(record.field(6))); });
    set(7, [&] { c->SetLimitTime(classMinutes(count(7))); });
    set(8, [&] { c->SetShiftTime(classMinutes(record.number(8))); });
    set(9, [&] { c->SetPunchType(record.field(9)); });
    applier.setChanged();
    applier.mainData().SetStatusChanged(true);
    // Only this class is marked for new ranks, unlike the kinds that call markAll.
    c->SetRankChanged(true);
}

void applyClassOption(ChangeApplier& applier, const ChangeRecord& record)
{
    clsMainDataPrivate& mainData = applier.mainData();
    const QString key = basDataSet::optionKey(record.field(2));
    if (clsClassDataPrivate* c = mainData.classAt(mainData.ClassIndex(record.field(1)))) {
        applier.step([&] {
            // Checked before the class is touched, because the key is what the value is stored and
            // listed under.
            if (key.isEmpty())
                throw StepFailed("class option without a name");
            // The values are copied, changed under one key and set back whole, so the class's
            // other options survive.
            Collection<QString> values = c->OptionDataValue();
            CbasGeneral::SetCollectionItem(values, record.field(3), key);
            c->SetOptionDataValue(std::move(values));
            // The event's list of option names takes a key only once, however many classes use it.
            if (!CbasGeneral::IsInCollection(key, mainData.ClassOptionList()))
                CbasGeneral::AddToCollectionWithKey(mainData.classOptionList(), key, key);
        });
    }
    applier.setChanged();
}

void applySiClass(ChangeApplier& applier, const ChangeRecord& record)
{
    if (clsClassDataPrivate* c = applier.mainData().classAt(applier.mainData().ClassIndex(record.field(1)))) {
        applier.step([&] { c->SetControlCount(std::max<qint32>(0, record.number(2))); });
        c->SetPunchType(QStringLiteral("ＳＩ"));
    }
    applier.setChanged();
    applier.markAll();
}

// Same-day entries and added start lists -------------------------------------

// The header first, then the held lines in the order they came.
void readHeldLines(ChangeApplier& applier, const ChangeRecord& record, QString& held, basDataSet::StartListMode mode)
{
    // Suppose the header is "H" and the held text "a;b;". The split gives H, a, b and an empty
    // last line, which ReadStartList skips. The exchange empties the held text before reading
    // starts, so a second header cannot bring in the same lines again, even if this reading fails.
    const QStringList lines = (record.remainder() + u';' + std::exchange(held, QString())).split(u';');
    applier.step([&] { basDataSet::ReadStartList(applier.system(), lines, mode); });
    applier.setChanged();
    applier.markAll();
}

void applyOpenEntryLine(ChangeApplier& applier, const ChangeRecord& record)
{
    heldLines().openEntry += record.remainder() + u';';
    applier.setChanged();
}

void applyOpenEntryHeader(ChangeApplier& applier, const ChangeRecord& record)
{
    // In this mode a line whose ID already exists replaces that runner's entry; in the added start
    // list's mode below it is skipped.
    readHeldLines(applier, record, heldLines().openEntry, basDataSet::OpenEntryRecords);
}

void applyAddedStartListLine(ChangeApplier&, const ChangeRecord& record)
{
    // Holding a line changes nothing in the model, so no sort is asked for; the header record does
    // that.
    heldLines().addedStartList += record.remainder() + u';';
}

void applyAddedStartListHeader(ChangeApplier& applier, const ChangeRecord& record)
{
    readHeldLines(applier, record, heldLines().addedStartList, basDataSet::AddedStartList);
}

// Adds one runner from a record that is complete in itself: its fields have fixed positions, so it
// needs no header and no held lines.
void addStartListRunner(ChangeApplier& applier, const ChangeRecord& record, mdEntryTypeConst entryType)
{
    clsMainDataPrivate& mainData = applier.mainData();
    applier.step([&] {
        const Result<basDataSet::StartListRecord> parsed = basDataSet::ParseStartListRecord(record.remainder());
        if (!parsed)
            throw StepFailed(parsed.error().toStdString());
        const basDataSet::StartListRecord& r = *parsed;
        // An ID already in use or an unknown class drops the entry without an error. The
        // header-led lists differ here: they create a missing class and report it.
        if (!mainData.IsEmptyID(r.ID) || mainData.ClassIndex(r.ClassName) == 0)
            return;
        mainData.AddRunner(r.ID, r.ClassName, r.StartTime, r.EcardNum, r.Namae, r.Furigana, r.Age, r.Shozoku,
                           entryType);
        mainData.SetRunnerLane(r.ID, r.ClassName);
    });
    applier.setChanged();
    applier.markAll();
}

void applyStartListAddition(ChangeApplier& applier, const ChangeRecord& record)
{
    addStartListRunner(applier, record, mdePreEntry);
}

void applySameDayEntry(ChangeApplier& applier, const ChangeRecord& record)
{
    addStartListRunner(applier, record, mdeOpenEntry);
}

} // namespace

namespace basDataSet {

// The keys must match the journal's text exactly, character width included. Changing one would
// send its records to the extra data path in applyRecord.
void addEventKinds(ChangeKinds& kinds)
{
    kinds.insert(QStringLiteral("Version"), applyVersion);
    kinds.insert(QStringLiteral("大会データ"), applyEventData);
    kinds.insert(MainLine::RefreshTypeRecord, applyRefreshType);
    kinds.insert(QStringLiteral("ペナチェック"), applyPenaCheck);
    kinds.insert(QStringLiteral("Ｅカード異常情報無視"), applyIgnoreEcardCaution);
    kinds.insert(QStringLiteral("確認事項確認"), applyCheckListChecked);
    kinds.insert(QStringLiteral("システム注意情報"), applySystemNote);
    kinds.insert(QStringLiteral("クラス情報"), applyClassInfo);
    kinds.insert(QStringLiteral("クラスオプションデータ"), applyClassOption);
    kinds.insert(QStringLiteral("SIクラス"), applySiClass);
    kinds.insert(QStringLiteral("オープン参加リスト"), applyOpenEntryLine);
    kinds.insert(QStringLiteral("オープン参加ヘッダー"), applyOpenEntryHeader);
    kinds.insert(QStringLiteral("追加スタートリスト"), applyAddedStartListLine);
    kinds.insert(QStringLiteral("追加スタートリストヘッダー"), applyAddedStartListHeader);
    kinds.insert(QStringLiteral("スタートリスト追加"), applyStartListAddition);
    kinds.insert(QStringLiteral("当日申込"), applySameDayEntry);
}

void ApplyChangeData(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value)
{
    system.RaiseMainDataStatusChange(LoadingItem, QStringLiteral("0%"));
    // A missing value counts as an empty batch: the loop does not run, and progress goes straight
    // from 0% to 100%.
    const QStringList records = value.value_or(QStringList());
    // Progress about ten times a batch, not once a record.
    const qsizetype last = records.size() - 1;
    // With 101 records last is 100 and step is 11, so progress is raised at 0, 11, 22 and so on up
    // to 99. Adding 1 keeps the step at 1 or more, even for an empty batch, so the remainder below
    // never divides by zero.
    const qsizetype step = qsizetype(NumberText::roundHalfEven(double(last) / 10.0 + 1.0));

    ChangeApplier applier(system);
    // The journal sent at log-in arrives before the line counts as connected:
    // the model was just loaded, so everything is sorted once at the end.
    if (!applier.connected()) {
        applier.setChanged();
        applier.markAll();
    }

    for (qsizetype i = 0; i <= last; ++i) {
        const QString text = trimBlanks(records.at(i));
        if (!text.isEmpty())
            applyRecord(applier, text);
        // The last record is left out because 100% follows the loop. A batch of one record raises
        // nothing here, which also avoids dividing by a last of 0.
        if (last != 0 && i % step == 0 && i != last)
            system.RaiseMainDataStatusChange(LoadingItem, QString::number(i * 100 / last) + u'%');
        // A record that cannot be applied is reported and stays in the
        // journal; the client keeps going with the records after it.
        if (applier.failed()) {
            applier.raiseRecordError(text);
            // Without this the next record would be reported as failed too, even if it applied
            // well.
            applier.clearFailure();
        }
    }
    system.RaiseMainDataStatusChange(LoadingItem, QStringLiteral("100%"));

    // One sort serves the whole batch. It comes after the loop, so the sort sees the changes of
    // all records together, and failed records do not prevent it.
    if (applier.changed())
        system.mainData().DataSort();
}

void ClearHeldLines()
{
    // Lines still waiting would otherwise be read with the next header of their kind, whichever
    // model that header is applied to.
    heldLines() = HeldLines();
}

float FileVersion()
{
    return fileVersion();
}

} // namespace basDataSet
