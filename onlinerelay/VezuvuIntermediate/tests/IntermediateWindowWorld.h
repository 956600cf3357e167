#pragma once

#include <onlinerelay/VezuvuIntermediate/basIntermediate.h>
#include <onlinerelay/VezuvuIntermediate/ctlUploader.h>
#include <onlinerelay/VezuvuIntermediate/frmIntermediate.h>

#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/CbasWinAPI.h>
#include <platform/clock/ProgramClock.h>
#include <platform/dialup/VBRas32.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/FakeRelayWebService.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The uploader program on a main line that goes nowhere, a fake relay web
// service and a fake dialler, on a program clock the test moves. The event
// has points P1 and P2; runners 11 (card 500, start 10:00) and 12 (card
// 501, start 10:05). What the program sends is read back from the fake
// end; what the server would relay the test raises on it. The poll timer
// never fires by itself: the test fires it.
class IntermediateWindowTest : public ::testing::Test {
protected:
    IntermediateWindowTest()
    {
        ProgramClock::setSystemTimeSource([this] { return now; });
    }
    ~IntermediateWindowTest() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramClock::setSystemTimeSource({});
    }
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             QStringLiteral("SERVICE_URL"), service.address())
                        .ok());
    }

    static IntermediateIntervals manualIntervals()
    {
        IntermediateIntervals intervals;
        const int hour = 3600 * 1000;
        intervals.pollTickMs = hour;
        intervals.dialWaitLimitMs = hour;
        intervals.afterDialMs = 0;
        intervals.hangUpPauseMs = 0;
        return intervals;
    }

    bool start(const QStringList& arguments = {}, const QStringList& entries = {},
               IntermediateIntervals intervals = manualIntervals())
    {
        basIntermediate::Options options;
        options.networkEnd = FakeMainLine::factory(&m_line);
        options.dialup = [this, entries] {
            auto fake = std::make_unique<FakeDialup>(entries);
            if (!activeEntry.isEmpty())
                fake->setActiveConnections({{activeHandle, activeEntry}});
            ras = fake.get();
            return std::unique_ptr<VBRas32>(std::move(fake));
        };
        options.intervals = intervals;
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.beep = [this] { ++beeps; };
        options.question = [this](const QString& title, const QString& text) {
            questions << title + u'|' + text;
            return answer;
        };
        m_program = std::make_unique<basIntermediate>(options);
        return m_program->Main(arguments);
    }

    // The server's initial transfer: the points, the classes, the start
    // list and the journal, then the connection is complete.
    void join(const QStringList& records = {})
    {
        clsVezuvuNetworkSystem* line = m_program->Client()->NetworkSystem();
        line->RaiseStatusChange(QStringLiteral("リセット"), QString());
        line->RaiseOptionDataArrival(QStringList{"#INTERMEDIATE", "P1", "P2"});
        line->RaiseClassListArrival(QStringList{"クラス名,コース番号", "M21,1"});
        line->RaiseStartListArrival(QStringList{
            "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属",
            "11,M21,10:00:00,500,山田 一郎,やまだ いちろう,34,東京ＯＬＣ",
            "12,M21,10:05:00,501,佐藤 二郎,さとう じろう,30,大阪ＯＬＣ",
        });
        QStringList journal{QStringLiteral("Version,1")};
        journal << records;
        line->RaiseChangeDataArrival(journal, 0);
        m_line->finishHandshake();
    }

    // The intermediate records sent so far.
    QStringList sent() const
    {
        QStringList out;
        for (const QString& record : m_line->sentRecords())
            if (record.startsWith(QStringLiteral("中間情報,")))
                out << record;
        return out;
    }
    // The server relays every record sent back, as it does live.
    void echo()
    {
        for (qsizetype i = m_echoed; i < m_line->sentRecords().size(); ++i)
            m_program->Client()->NetworkSystem()->RaiseChangeDataArrival(QStringList{m_line->sentRecords().at(i)}, 2);
        m_echoed = m_line->sentRecords().size();
    }

    frmIntermediate& window() const { return *m_program->MainForm(); }
    template<typename T>
    T* child(const char* name) const
    {
        T* found = window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    int requests() const { return window().uploader().pendingCount(); }

    // Chooses the terminal and starts polling; the first poll goes out.
    void startPolling(const QString& terminal = QStringLiteral("T1"))
    {
        child<QComboBox>("cboTerminalList")->addItem(terminal);
        child<QComboBox>("cboTerminalList")->setCurrentText(terminal);
        button("cmdOnline2Start")->click();
    }
    // One tick of the poll timer, the clock moved first.
    void tickAfter(int seconds)
    {
        now = now.addSecs(seconds);
        window().timOnline2_Timer();
    }

    ConfigDirScope config;
    QDateTime now{QDate(2026, 5, 17), QTime(10, 20, 0)};
    FakeRelayWebService service;
    FakeMainLine* m_line = nullptr;
    FakeDialup* ras = nullptr;
    // An entry connected already when the program starts.
    QString activeEntry;
    quintptr activeHandle = 0;
    std::unique_ptr<basIntermediate> m_program;
    int beeps = 0;
    bool answer = true;
    QStringList questions;
    qsizetype m_echoed = 0;
};
