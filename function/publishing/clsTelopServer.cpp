/*
 * Keeps one clsScreenControl per connected screen client in m_slots and turns runner status
 * reports into captions for them. The network signals and the private join and leave reports fill
 * and empty the slots; statusChange only reads them. A null slot means no screen there. The
 * receivers, the network and the event data may each be absent, so they are tested before use.
 */
#include "clsTelopServer.h"

#include <common/NumberText.h>
#include <data/main/basDataMain.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/publishing/screencontrol/clsScreenControl.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

namespace {

const QString ScreenMark = QStringLiteral("<SCREEN>");
const qint32 White = 16777215;

} // namespace

clsTelopServer::clsTelopServer(basStandardFunction& refs, QObject* parent)
    : QObject(parent)
    , m_refs(refs)
{
    if (refs.networkEvent) {
        connect(refs.networkEvent.get(), &clsNetworkEventReceiver::NetworkConnect, this,
                &clsTelopServer::screensFound);
        connect(refs.networkEvent.get(), &clsNetworkEventReceiver::NetworkDisconnect, this,
                &clsTelopServer::screensLost);
        connect(refs.networkEvent.get(), &clsNetworkEventReceiver::NetworkConstructionChange, this,
                &clsTelopServer::constructionChanged);
    }
    if (refs.privateEvent)
        connect(refs.privateEvent.get(), &clsPrivateEventReceiver::PrivateEvent, this,
                &clsTelopServer::privateEvent);
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataStatusChange, this,
                &clsTelopServer::statusChange);
    // The connect signal may have gone out before this object existed, so a line that already
    // stands is scanned here.
    if (refs.connected())
        screensFound();
}

// Defined here because the header only forward-declares clsScreenControl, and unique_ptr needs the
// full type to delete it.
clsTelopServer::~clsTelopServer() = default;

clsScreenControl* clsTelopServer::control(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_slots[size_t(slot)].get() : nullptr;
}

bool clsTelopServer::isScreen(qint32 clientIndex) const
{
    // False without a network, which privateEvent relies on before it reads the client's name.
    return m_refs.network && m_refs.network->ClientProgramType(clientIndex).contains(ScreenMark);
}

void clsTelopServer::connectSlot(int slot, const QString& clientName)
{
    // The old control goes without a word to its screen.
    m_slots[size_t(slot)] = std::make_unique<clsScreenControl>(m_refs.config);
    m_slots[size_t(slot)]->Connect(clientName, QString(), false);
}

void clsTelopServer::screensFound()
{
    if (!m_refs.network)
        return;
    // Slot 0 asks for client -1, slot 5 for client 5. A screen found here gets a new control even
    // if its slot already holds one.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const qint32 client = clientIndex(slot);
        const QString name = m_refs.network->ClientName(client);
        if (!name.isEmpty() && isScreen(client))
            connectSlot(slot, name);
    }
}

void clsTelopServer::screensLost()
{
    for (auto& control : m_slots)
        control.reset();
}

void clsTelopServer::constructionChanged()
{
    // A screen that starts after this program joined shows up only as a
    // change of the client list; one that left must not keep its slot for
    // the next station to take that index. A control that stands is kept,
    // so its screen sees no new login at every join elsewhere.
    if (!m_refs.network || !m_refs.connected())
        return;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const qint32 client = clientIndex(slot);
        const QString name = m_refs.network->ClientName(client);
        auto& control = m_slots[size_t(slot)];
        // Tested before the control's own state, so a slot whose client has gone or is no screen
        // is emptied even while its control still counts as connected.
        if (name.isEmpty() || !isScreen(client))
            control.reset();
        else if (!control || !control->Connected())
            connectSlot(slot, name);
    }
}

void clsTelopServer::privateEvent(const QString& key, const QString& value)
{
    const bool joined = key == u"NETWORKLOG_CONNECT";
    if (!joined && key != u"NETWORKLOG_DISCONNECT")
        return;
    // Text that is no whole number gives no value and is dropped by the test below, as is 101,
    // since the last slot is 100.
    const std::optional<qint32> client = NumberText::toWholeNumber(value);
    // No slot exists for any other index.
    if (!client || *client < -1 || *client > SlotCount - 1)
        return;
    // The server's index -1 cannot address the array, so it is moved to slot 0; client 7 uses slot
    // 7.
    const int slot = *client == -1 ? 0 : *client;
    // A leaving client's slot is emptied without asking its program type.
    if (!joined) {
        m_slots[size_t(slot)].reset();
        return;
    }
    if (isScreen(*client))
        connectSlot(slot, m_refs.network->ClientName(*client));
}

void clsTelopServer::statusChange(const QString& item, const QString& value)
{
    const bool finished = item == u"ゴール";
    if (!finished && item != u"確定")
        return;
    if (!m_refs.mainData)
        return;
    const qint32 id = NumberText::leadingWholeNumber(value);
    // Must come before RunnerData, whose result is used below without a null test.
    if (!m_refs.mainData->IsIDExist(id))
        return;
    const std::shared_ptr<clsRunnerData> runner = m_refs.mainData->RunnerData(id);
    QString mark = QStringLiteral("【ゴール】 ");
    // The mark follows the runner's present status, not the report's name. A finish report for a
    // result that is already fixed or disqualified is dropped, so it adds no second caption beside
    // the confirmed one.
    switch (runner->Status()) {
    case rdsRankFixed:
    case rdsCheckedRankFixed:
    case rdsDISQ:
        if (finished)
            return;
        mark = QStringLiteral("【確定】 ");
        break;
    default:
        break;
    }
    const QString text = mark + runner->Namae() + u' ' + runner->ClassName() + u' '
                         + basCommonData::FormatRunnerField(*m_refs.mainData, *runner, 15) + u' '
                         + basCommonData::FormatRunnerField(*m_refs.mainData, *runner, 5);
    // The lower bound keeps rank 0 from counting as a place among the first three.
    const bool podium = runner->Rank() >= 1 && runner->Rank() <= 3;
    for (const auto& control : m_slots)
        if (control)
            control->AddTelop(text, White, false, false, podium ? 10 : 5, podium ? 5 : 2, podium, false);
}
