/*
 * Takes card reads one at a time from a queue through tag logging, choice of the runner, penalty
 * check and sending. A SPORTident read is first translated into the common tag form, then follows
 * the same path. The queue stands still during two waits: one for a typed ID, with the read parked
 * in m_waiting, and one for a registration to appear in the main data. m_state marks these waits
 * and m_busy marks a read in process. Code that ends a wait must set the state to Idle before it
 * calls drain, or the queued reads stay where they are.
 */
#include "ProcessCardRead.h"

#include "EcardDisqExpression.h"
#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "clsEcardRegister.h"
#include "clsEntryCodeList.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <ecardreader/readers/clsSportIdentTipData.h>
#include <system/send/clsNetworkSend.h>

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

namespace {

const QString ReadTag = QStringLiteral("【Ｅカード読取】 ");
const QString TestTag = QStringLiteral("【Ｅカード読取テスト】 ");
const QString DoubleMark = QStringLiteral("【読込済】 ");
const QString UnregisteredMark = QStringLiteral("【未登録】 ");
const QString ManagementOption = QStringLiteral("Ｅカード管理");

// The finish unit of a class that does not punch its finish, and the time
// a SPORTident card may lie in the box after its finish (30 minutes).
constexpr qint32 SportIdentFinishCode = 249;
const TimeValue SportIdentMargin = TimeValue::fromSeconds(30 * 60);

// A missing option and an option with empty text both come back empty, so callers cannot tell them
// apart.
QString optionValue(const Collection<QString>& values, const QString& name)
{
    const QString* value = values.find(name);
    return value ? *value : QString();
}

} // namespace

// The read in hand, with what it has collected so far.
struct ProcessCardRead::Read {
    explicit Read(clsNetwork* network) : sender(network) {}

    // Kept as handed in, because tagData may be replaced by the tag log's record or the operator's
    // choice, and cancel must remove the entry this read made.
    clsEcardTagData original;
    clsEcardTagData tagData;
    // This read put itself into the tag log.
    bool logged = false;
    // Marks shown ahead of the ID. They add up, so a read laid twice whose user is not identified
    // carries both.
    QString prefix;
    // Makes finish show even an "OK" result in the bad colour with the error sound.
    bool unregistered = false;
    clsNetworkSend sender;
};

ProcessCardRead::ProcessCardRead(const Sources& sources, CardReadView& view, QObject* parent)
    : QObject(parent)
    , m_sources(sources)
    , m_view(view)
{
    if (m_sources.dataEvents) {
        connect(m_sources.dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &ProcessCardRead::NetworkDisconnected);
        // The relay of "登録" is applied in a batch of change data, which
        // ends in a refresh.
        connect(m_sources.dataEvents, &clsMainDataEventReceiver::MainDataRefresh, this,
                &ProcessCardRead::checkRegistration);
        // Both signals may come often; checkRegistration returns at once unless a registration is
        // awaited.
        connect(m_sources.dataEvents, &clsMainDataEventReceiver::MainDataStatusChange, this,
                &ProcessCardRead::checkRegistration);
    }
}

// Defined here because m_waiting owns a Read, which is a complete type only in this source.
ProcessCardRead::~ProcessCardRead() = default;

void ProcessCardRead::EmitCardRead(const QString& regnlyText)
{
    // The raw text travels along with the parsed data, so that a record that cannot be parsed can
    // still be shown to the operator.
    clsEcardTagData tagData;
    tagData.SetRegnlyFormat(regnlyText);
    CardRead(tagData, regnlyText);
}

void ProcessCardRead::CardRead(const clsEcardTagData& tagData, const QString& sourceText)
{
    enqueue(Pending{tagData, sourceText, nullptr, std::nullopt});
}

void ProcessCardRead::SportIdentRead(const std::shared_ptr<const clsSportIdentTipData>& tipData)
{
    if (tipData)
        enqueue(Pending{clsEcardTagData(), QString(), tipData, std::nullopt});
}

void ProcessCardRead::enqueue(Pending pending)
{
    m_queue.push_back(std::move(pending));
    drain();
}

// A read that arrives while another is in process, for instance during a view call, is only
// queued; the outer loop takes it up afterwards. The loop also ends when process leaves a wait
// behind.
void ProcessCardRead::drain()
{
    if (m_busy)
        return;
    while (m_state == State::Idle && !m_queue.empty()) {
        // Taken out of the queue before processing, since NetworkDisconnected may clear the queue
        // meanwhile.
        const Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        process(next);
        m_busy = false;
    }
}

void ProcessCardRead::process(const Pending& pending)
{
    if (pending.tip)
        processTip(*pending.tip);
    else
        processTag(pending.tagData, pending.sourceText, pending.forcedId);
}

// Ends a read before it reaches the tag log or a sender, so nothing is sent and nothing has to be
// undone.
void ProcessCardRead::refuse(const QString& text)
{
    m_view.showInfo(text, CardReadColour::Bad);
    m_view.addHistory(text);
    m_view.showEcardInfo(QString());
    m_view.playSound(SoundKind::Error);
}

// The translation needs the start time and finish unit of a runner, so the holder must be known
// first. That runner serves the translation only; processTag makes its own choice.
void ProcessCardRead::processTip(const clsSportIdentTipData& tip)
{
    m_view.hideUnknownPanel();
    const clsMainData& mainData = *m_sources.mainData;
    const QString card = QString::number(tip.SINumber);
    // A number of zero or less is not looked up and is refused as unregistered.
    const auto ids = tip.SINumber > 0 ? mainData.SearchIDSetFromEcard(tip.SINumber) : nullptr;
    m_view.showLatestTag(card);
    // A card the station cannot give to one runner is told, never dropped
    // in silence: the operator must find out who ran with it.
    if (!ids || ids->isEmpty()) {
        refuse(QStringLiteral("未登録ＳＩカード ") + card);
        return;
    }
    if (ids->count() > 1) {
        QStringList holders;
        for (qint32 id : *ids)
            holders << QString::number(id);
        refuse(QStringLiteral("ＳＩカード ") + card + QStringLiteral(" の使用者が複数います (ＩＤ ")
               + holders.join(u',') + u')');
        return;
    }
    // The collection counts from 1, so this is the only holder.
    const auto runner = mainData.RunnerData(ids->item(1));
    const qint32 classIndex = runner->ClassIndex();
    const clsEcardDataListener& settings = *m_sources.listener;
    const qint32 finishCode = settings.IsPunchingFinish(classIndex)
        ? settings.EcardUnitNumberValue(classIndex, 51, 1)
        : SportIdentFinishCode;
    const clsEcardTagData tagData = tip.Translate(runner->StartTime(), finishCode, SportIdentMargin);
    processTag(tagData, tip.TranslateText(runner->StartTime(), finishCode, SportIdentMargin), std::nullopt);
}

void ProcessCardRead::processTag(const clsEcardTagData& tagData, const QString& sourceText,
                                 std::optional<qint32> forcedId)
{
    m_view.hideUnknownPanel();
    // A record the codec could not read holds no card: taken as card 0 it
    // would be logged and sent as a read of nobody.
    if (!tagData.IsValid()) {
        m_view.showLatestTag(sourceText);
        refuse(QStringLiteral("【データ異常】 ") + sourceText);
        return;
    }

    auto read = std::make_unique<Read>(m_sources.network);
    read->original = tagData;
    bool isDouble = false;
    // The first lay of a card sets logged and sends a reader log. A second lay gets the mark
    // instead, sends no reader log, and leaves logged false so that cancel spares the earlier
    // entry.
    read->tagData = m_sources.listener->EcardTagLog().GetFirstTagData(tagData, isDouble);
    read->logged = !isDouble;
    m_view.showLatestTag(read->tagData.RegnlyFormat());
    if (isDouble)
        read->prefix = DoubleMark;
    else
        m_sources.registrar->SendReaderLog(read->tagData, &read->sender);

    const clsMainData& mainData = *m_sources.mainData;
    // A forced ID passes by both the typed ID and the selector. If the runner has gone by now,
    // finish gets null and reports an unregistered card.
    if (forcedId) {
        finish(*read, mainData.IsIDExist(*forcedId) ? mainData.RunnerData(*forcedId) : nullptr);
        return;
    }
    if (m_view.choices().inputId) {
        // Parked before the lock is tested, because takeTypedId fetches the read from m_waiting in
        // both cases: at once with an ID already locked, or later through IdLocked.
        m_waiting = std::move(read);
        if (!m_view.idLocked()) {
            m_view.askForId();
            m_state = State::WaitingForId;
            return;
        }
        takeTypedId();
        return;
    }
    std::shared_ptr<clsRunnerData> runner;
    m_sources.selector->SelectByEcardDatabase(read->tagData, runner);
    finish(*read, runner);
}

void ProcessCardRead::IdLocked()
{
    if (m_state != State::WaitingForId || !m_waiting)
        return;
    // This runs outside drain's loop, so it sets m_busy itself to hold back new reads, then calls
    // drain for those queued during the wait.
    m_state = State::Idle;
    m_busy = true;
    takeTypedId();
    m_busy = false;
    drain();
}

void ProcessCardRead::takeTypedId()
{
    // Moving the read out leaves m_waiting empty, so a disconnect during the view calls below
    // cannot destroy the read in use.
    const std::unique_ptr<Read> read = std::move(m_waiting);
    const clsMainData& mainData = *m_sources.mainData;
    const qint32 id = NumberText::leadingWholeNumber(m_view.typedId());
    std::shared_ptr<clsRunnerData> runner;
    // An ID that does not exist leaves the runner null and adds no change data; finish then takes
    // the noRunner path.
    if (mainData.IsIDExist(id)) {
        runner = mainData.RunnerData(id);
        const QString idText = QString::number(id);
        const qint32 card = read->tagData.EcardNo;
        // Collected in the read's sender, to go out with SendStock at the end; a cancelled read
        // never gets there.
        read->sender.AddKeyData(QStringLiteral("クラス・Ｅカード変更"),
                                clsNetworkSend::JoinValues({idText, runner->ClassName(), QString::number(card)}));
        if (m_view.choices().inputEntry && m_sources.entryCodes) {
            const auto entries = m_sources.entryCodes->EntryCodeSetByEcard(card);
            // Only a single entry identifies the user. With none or several, the runner's entry
            // data stays as it is, a notice is added and the read is marked unregistered, though
            // its result is still checked.
            if (entries.size() == 1) {
                const clsEntryCodeData& entry = *entries.constFirst();
                read->sender.AddKeyData(
                    QStringLiteral("エントリー変更"),
                    clsNetworkSend::JoinValues({idText, CbasGeneral::FormatTime(runner->StartListStartTime(), "hh:nn:ss"),
                                                entry.RunnerFullName, entry.RunnerKanaName,
                                                QString::number(entry.Age), runner->Shozoku()}));
                for (const QString& name : m_sources.entryCodes->OptionList()) {
                    const QString value = optionValue(entry.OptionData, name);
                    if (value.isEmpty())
                        continue;
                    // Both forms have five fields with the value last, so the seed form fills the
                    // two name fields with empty strings.
                    const QStringList fields = name == u"シード"
                        ? QStringList{idText, QStringLiteral("SEED"), QString(), QString(), value}
                        : QStringList{idText, QStringLiteral("OPTION"), CbasGeneral::ToFullWidth(name).toUpper(), name,
                                      value};
                    read->sender.AddKeyData(QStringLiteral("参加者オプションデータ"), clsNetworkSend::JoinValues(fields));
                }
            } else {
                read->sender.AddKeyData(QStringLiteral("システム注意情報"),
                                        QStringLiteral("Ｅカード") + QString::number(card) + QStringLiteral("(ＩＤ")
                                            + idText + QStringLiteral(")の使用者を特定できませんでした"));
                read->prefix += UnregisteredMark;
                read->unregistered = true;
            }
        }
    }
    // Released before finish, which has several early returns, and for unknown IDs too, so no
    // typed ID stays locked for the next read.
    m_view.releaseId();
    finish(*read, runner);
}

void ProcessCardRead::finish(Read& read, std::shared_ptr<clsRunnerData> runner)
{
    if (!runner) {
        noRunner(read);
        return;
    }
    const CardReadChoices choices = m_view.choices();
    const QString log = runner->EcardLog();

    QStringList* appendedTo = nullptr;
    std::shared_ptr<QStringList> dataSet;
    // The operator has to choose only if the runner already has a different read stored. An empty
    // log or the same record goes straight to the check.
    if (!log.isEmpty() && log != read.tagData.RegnlyFormat()) {
        dataSet = m_sources.listener->EcardTagLog().EcardDataSet(runner->EcardNum());
        // The list holds reads of the runner's present card, so a read of another card must be
        // added to be offered. With one read of card 100 listed and card 200 laid, the list grows
        // to two and the operator is asked.
        if (read.tagData.EcardNo != runner->EcardNum()) {
            dataSet->append(read.tagData.RegnlyFormat());
            appendedTo = dataSet.get();
        }
        if (dataSet->size() >= 2) {
            const QString chosen = m_view.chooseRead(*dataSet);
            if (chosen.isEmpty()) {
                // The last match is the entry appended above; an equal one further up stays.
                if (appendedTo)
                    appendedTo->removeAt(appendedTo->lastIndexOf(read.tagData.RegnlyFormat()));
                cancel(read);
                return;
            }
            read.tagData.SetRegnlyFormat(chosen);
        }
    }

    clsEcardPenaChecker checker(*m_sources.listener);
    checker.TagData = read.tagData;
    checker.Execute(runner->ClassIndex());
    checker.ErrorCheck();
    // Written back into the checker after ErrorCheck, so that the screen and SendNormalData work
    // from the same result.
    checker.PenaCheckResult = EcardDisqExpression::Expressed(checker.PenaCheckResult, choices.disq);

    // Tested again because the operator may have chosen the stored read itself, which overwrites
    // nothing. Confirmation is asked only when the stored read is of the same card.
    if (!log.isEmpty() && log != read.tagData.RegnlyFormat()) {
        clsEcardTagData stored;
        stored.SetRegnlyFormat(log);
        if (stored.EcardNo == read.tagData.EcardNo && !m_view.confirmOverwrite()) {
            if (appendedTo)
                appendedTo->removeAt(appendedTo->lastIndexOf(read.tagData.RegnlyFormat()));
            cancel(read);
            return;
        }
    }

    const QString management = optionValue(runner->OptionDataValue(), ManagementOption);
    m_view.showEcardInfo(management);

    const QString result = checker.PenaCheckResult;
    const bool good = result == u"OK" && !read.unregistered;
    // The chosen beep sounds only for a good read of a runner with a management text; other good
    // reads get the plain beep.
    if (good)
        m_view.playSound(management.isEmpty() ? SoundKind::Beep : choices.ecardBeep);
    else
        m_view.playSound(SoundKind::Error);

    const QString idText = QString::number(runner->ID());
    const QString outcome = read.prefix + idText + u' ' + runner->Namae() + u' ' + runner->Shozoku() + u' ' + result;
    m_view.showInfo(outcome, good ? CardReadColour::Good : CardReadColour::Bad);
    m_view.addHistory(outcome + QStringLiteral(" (アクティベート")
                      + CbasGeneral::FormatTime(read.tagData.ActivateTime, QStringLiteral("hh:nn:ss")) + u')');

    // With notSend only the result is held back. The operation log, under the test tag, and the
    // data collected so far still go out.
    if (!choices.notSend) {
        read.sender.SendOperationLog(idText, ReadTag + outcome);
        m_sources.registrar->SendNormalData(checker, *runner, &read.sender);
    } else {
        read.sender.SendOperationLog(idText, TestTag + outcome);
    }
    read.sender.SendStock();
}

void ProcessCardRead::noRunner(Read& read)
{
    const qint32 card = read.tagData.EcardNo;
    const QString info = read.prefix + QStringLiteral("未登録Ｅカード ") + QString::number(card);
    m_view.showInfo(info, CardReadColour::Bad);
    m_view.addHistory(info + QStringLiteral(" (アクティベート")
                      + CbasGeneral::FormatTime(read.tagData.ActivateTime, QStringLiteral("hh:nn:ss")) + u')');
    m_view.showEcardInfo(QString());
    m_view.playSound(SoundKind::Error);
    read.sender.SendOperationLog(QString(), ReadTag + read.prefix);
    read.sender.SendStock();
    // Kept for RegisterUnknown, which can run this read again once the card has a runner. The next
    // unknown card replaces it.
    m_unregistered = read.tagData;
    m_view.showUnknownCard(card, !m_view.choices().inputId);
}

void ProcessCardRead::cancel(Read& read)
{
    // Nothing of the read leaves, so it must not stay logged here either: a
    // second lay would show it as read and never send its reader log.
    if (read.logged)
        m_sources.listener->EcardTagLog().RemoveTagData(read.original);
}

void ProcessCardRead::RegisterUnknown(const QString& idText)
{
    // Registration needs an unknown card in hand and no read in process or waiting, since it takes
    // over m_state.
    if (m_state != State::Idle || m_busy || !m_unregistered.IsValid())
        return;
    const clsMainData& mainData = *m_sources.mainData;
    const qint32 id = NumberText::leadingWholeNumber(idText);
    if (!mainData.IsIDExist(id)) {
        m_view.message(QString::number(id) + QStringLiteral("は存在しません"));
        return;
    }
    const auto runner = mainData.RunnerData(id);
    const QString card = QString::number(m_unregistered.EcardNo);
    clsNetworkSend sender(m_sources.network);
    // Sent at once rather than collected, because the wait below ends only when the change shows
    // in the main data.
    sender.SendKeyData(QStringLiteral("クラス・Ｅカード変更"),
                       clsNetworkSend::JoinValues({QString::number(id), runner->ClassName(), card}));
    sender.SendOperationLog(QString::number(id), QStringLiteral("【クラス・Ｅカード変更】 (") + QString::number(id)
                                                     + QStringLiteral(") ") + runner->Namae() + u' '
                                                     + runner->ClassName() + u' ' + card);
    m_registrationId = id;
    m_registrationCard = m_unregistered.EcardNo;
    m_state = State::WaitingForRegistration;
    // Checked directly as well, in case the main data already gives this card to the runner and no
    // further signal comes. The state must be set first, or the check returns at once.
    checkRegistration();
}

void ProcessCardRead::checkRegistration()
{
    if (m_state != State::WaitingForRegistration || m_busy)
        return;
    const clsMainData& mainData = *m_sources.mainData;
    // The runner may have gone meanwhile: the wait then ends with the read
    // taken as a card of no runner.
    const bool gone = !mainData.IsIDExist(m_registrationId);
    // As long as the runner still has another card number, the wait goes on until the next signal.
    if (!gone && mainData.RunnerData(m_registrationId)->EcardNum() != m_registrationCard)
        return;
    m_state = State::Idle;
    // The runner the operator typed, not a new runner choice: another holder
    // of the card could outscore them.
    m_queue.push_front(Pending{m_unregistered, m_unregistered.RegnlyFormat(), nullptr, m_registrationId});
    // The read stands at the front, ahead of those that came in during the wait. noRunner left it
    // in the tag log, so it now counts as a second lay and sends no further reader log.
    drain();
}

// Drops what has not been processed and ends either wait. A read already in process is in neither
// m_waiting nor the queue, so it runs on.
void ProcessCardRead::NetworkDisconnected()
{
    QStringList dropped;
    if (m_waiting) {
        dropped << QString::number(m_waiting->tagData.EcardNo);
        m_waiting.reset();
        m_view.releaseId();
    }
    // A queued SPORTident read has no translated tag data yet, so its number comes from the tip.
    for (const Pending& pending : m_queue)
        dropped << QString::number(pending.tip ? pending.tip->SINumber : pending.tagData.EcardNo);
    m_queue.clear();
    m_state = State::Idle;
    if (!dropped.isEmpty())
        m_view.addHistory(QStringLiteral("【未処理】 回線が切れたため処理しなかった読取 ") + dropped.join(u' '));
}
