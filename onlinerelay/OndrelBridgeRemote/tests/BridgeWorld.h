#pragma once

#include <onlinerelay/OndrelBridgeRemote/frmBridgeRemote.h>

#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/tests/RelayLineTestServer.h>

#include <common/Cp932.h>
#include <common/ui/CbasWinAPI.h>
#include <platform/clock/ProgramClock.h>
#include <platform/dialup/VBRas32.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeRelayWebService.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

// A remote bridge in a temporary program folder, on a clock the test moves,
// with a raw relay server, a fake relay web service and a fake dialler. The
// periodic timers are far too long to fire by themselves: the test fires
// them. The pauses around a dial are shortened to nothing.
class BridgeWorld {
public:
    BridgeWorld()
    {
        ProgramClock::setSystemTimeSource([this] { return now; });
        service.listen();
        setSetting("PORT", QString::number(relay.port()));
        setSetting("SERVICE_URL", service.address());
    }
    ~BridgeWorld()
    {
        window.reset();
        ProgramClock::setSystemTimeSource({});
    }

    static void setSetting(const char* name, const QString& value)
    {
        CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey, QString::fromLatin1(name),
                                 value);
    }
    static QString setting(const char* name)
    {
        return CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                        QString::fromLatin1(name));
    }

    static frmBridgeRemote::Intervals manualIntervals()
    {
        frmBridgeRemote::Intervals intervals;
        const int hour = 3600 * 1000;
        intervals.localTimeMs = intervals.batteryMs = intervals.internetMs = intervals.autoConnectMs = hour;
        intervals.uploadLimitMs = intervals.dialWaitLimitMs = hour;
        intervals.afterDialMs = 0;
        intervals.hangUpPauseMs = 0;
        return intervals;
    }

    // Makes the window and runs its start-up.
    frmBridgeRemote& open(const QStringList& entries = {}, frmBridgeRemote::Intervals intervals = manualIntervals())
    {
        auto fake = std::make_unique<FakeDialup>(entries);
        ras = fake.get();
        window = std::make_unique<frmBridgeRemote>(folder.path(), std::move(fake), intervals);
        window->setHostName(QStringLiteral("relay1"));
        window->setBatterySource([this] { return battery; });
        window->show();
        window->Form_Load();
        return *window;
    }

    // The relay server takes the bridge's connection and sends the day's
    // reads.
    bool link(const QString& initData = QString())
    {
        if (!relay.waitForClient() || !relay.waitForReceived(QStringLiteral("Connect:")))
            return false;
        relay.send(QStringLiteral("InitData:") + initData + u'|');
        return waitUntil([this] { return window->LinkEstablished(); });
    }

    template<typename T>
    T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }

    // Start or a cycle ends when both buttons are back.
    bool waitForButtons()
    {
        return waitUntil([this] { return button("cmdStart")->isVisible() && !window->DialUpActive(); });
    }
    // Clicks Start, lets the dial connect and waits for the reply's end.
    bool start()
    {
        const qsizetype dials = ras->dials.size();
        button("cmdStart")->click();
        if (ras->dials.size() != dials + 1)
            return false;
        ras->notify(VBRas32::Connected);
        return waitForButtons();
    }
    // One upload cycle, its dial connecting at once.
    bool cycle()
    {
        const qsizetype requests = service.requestLines().size();
        window->timInternet_Timer();
        ras->notify(VBRas32::Connected);
        return waitUntil([&] { return service.requestLines().size() > requests; }) && waitForButtons();
    }

    QString logPath(const QDate& date) const
    {
        return folder.path() + QStringLiteral("/BridgeRemote") + date.toString(QStringLiteral("yyMMdd")) +
               QStringLiteral(".log");
    }
    // The texts of a day's log, without their time stamps; every line must
    // end with CR LF.
    QStringList logTexts(const QDate& date) const
    {
        QFile file(logPath(date));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (!bytes.endsWith("\r\n"))
            return {QStringLiteral("<no CR LF at the end>")};
        QStringList texts;
        for (const QString& line : Cp932::decode(bytes.chopped(2)).split(QStringLiteral("\r\n")))
            texts << line.mid(21);
        return texts;
    }
    QStringList logTexts() const { return logTexts(now.date()); }
    // The log lines written since the mark.
    QStringList logSince(qsizetype mark) const { return logTexts().mid(mark); }

    // The TAG items of a request, as card numbers.
    QList<int> tagCards(int request) const
    {
        const QByteArray target = service.target(request);
        const qsizetype tag = target.indexOf("&TAG=");
        QList<int> cards;
        if (tag < 0)
            return cards;
        for (const QByteArray& item : target.mid(tag + 5).split(','))
            cards << item.mid(6, 6).toInt();
        return cards;
    }
    QByteArray command(int request) const
    {
        const QByteArray target = service.target(request);
        const qsizetype at = target.indexOf("&COMMAND=");
        return target.mid(at + 9, target.indexOf('&', at + 1) - at - 9);
    }

    ConfigDirScope config;
    QTemporaryDir folder;
    QDateTime now{QDate(2006, 5, 14), QTime(9, 30, 0)};
    SystemBattery::State battery{SystemBattery::Present, 85, 9000};
    RelayLineTestServer relay;
    FakeRelayWebService service;
    FakeDialup* ras = nullptr;
    std::unique_ptr<frmBridgeRemote> window;
};
