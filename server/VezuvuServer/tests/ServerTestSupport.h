#pragma once

#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A server end of the main line that goes nowhere: a client table the test
// fills, and an opening of a folder that raises the events the real end
// raises, in its order, with the journal the test gives.
class FakeServerLine : public clsNetwork {
public:
    struct Slot {
        QString name;
        QString address;
        QString program;
    };

    bool connected = false;
    QString hostName = QStringLiteral("Timing-pc");
    QString ownAddress = QStringLiteral("192.168.1.10");
    QMap<qint32, Slot> slotTable; // slot number to its client
    qint32 slotCount = 0;         // what WinSockCount says
    QStringList connects;
    QStringList reconnects;
    int disconnects = 0;
    // The journal the next opening reads; nullopt: none.
    std::optional<QStringList> journal = QStringList{QStringLiteral("Version,1")};

    void ReConnect(const QString& hostValue) override
    {
        reconnects << hostValue;
        open(hostValue);
    }
    bool IsNetworkServer() const override { return true; }
    qint32 ClientCount() const override
    {
        qint32 count = 0;
        for (auto it = slotTable.begin(); it != slotTable.end(); ++it)
            if (it.key() <= slotCount && !it->name.isEmpty())
                ++count;
        return count;
    }
    QString ClientName(qint32 index) const override { return index < 0 ? hostName : slotTable.value(index).name; }
    QString ClientProgram(qint32 index) const override
    {
        return index < 0 ? QStringLiteral("ServerCore") : slotTable.value(index).program;
    }
    qint32 ClientDataType(qint32) const override { return 0; }
    QString ClientProgramType(qint32) const override { return {}; }
    QString ClientIP(qint32 index) const override { return index < 0 ? ownAddress : slotTable.value(index).address; }
    qint32 WinSockCount() const override { return slotCount; }
    bool Connected() const override { return connected; }
    void SendData(qint32, const QString&) override {}
    qint32 MyClientIndex() const override { return -1; }
    void DisConnect() override
    {
        if (!connected)
            return;
        connected = false;
        ++disconnects;
        if (m_system)
            m_system->RaiseNetworkDisconnect();
    }
    void Connect(const QString& hostValue) override
    {
        connects << hostValue;
        open(hostValue);
    }
    QString RequestData(qint32, const QString&) override { return {}; }

    // A client joins or leaves slot n.
    void setSlot(qint32 n, const Slot& slot)
    {
        slotTable[n] = slot;
        slotCount = std::max(slotCount, n);
        if (connected && m_system)
            m_system->RaiseNetworkConstructionChange();
    }

    static FakeServerLine* install(clsVezuvuNetworkSystem& system)
    {
        FakeServerLine* made = nullptr;
        system.setNetworkEndFactory(factory(&made));
        system.NetworkMode(VEZUVU_SERVER_MODE);
        system.setNetworkEndFactory({});
        return made;
    }
    static clsVezuvuNetworkSystem::NetworkEndFactory factory(FakeServerLine** made)
    {
        return [made](VezuvuNetworkConst, clsVezuvuNetworkSystem& owner) {
            auto end = std::make_unique<FakeServerLine>();
            end->m_system = &owner;
            *made = end.get();
            return std::unique_ptr<clsNetwork>(std::move(end));
        };
    }

private:
    // What the real end raises, in its order; a folder name "missing" is
    // not found.
    void open(const QString& hostValue)
    {
        const QString folder = hostValue.section(u',', 0, 0).trimmed();
        const QString password = hostValue.section(u',', 1, 1).trimmed();
        if (folder.isEmpty() || folder.endsWith(QStringLiteral("missing"))) {
            m_system->RaiseNetworkDisconnect();
            m_system->raiseNetworkError(QStringLiteral("データが見つかりません"));
            return;
        }
        if (connected) {
            connected = false;
            m_system->RaiseNetworkDisconnect();
        }
        m_system->setConnection(folder + u'/', password);
        m_system->RaiseStatusChange(QStringLiteral("リセット"), QString());
        m_system->RaiseClassListArrival(QStringList());
        m_system->RaiseEmitDataArrival(QStringList());
        m_system->RaiseStartListArrival(QStringList());
        m_system->RaiseSpareCardDataArrival(QStringList());
        m_system->RaiseOpenDataArrival(QStringList());
        m_system->RaiseChangeDataArrival(journal, 0);
        connected = true;
        m_system->RaiseNetworkConnect();
        m_system->RaiseNetworkConstructionChange();
    }

    clsVezuvuNetworkSystem* m_system = nullptr;
};
