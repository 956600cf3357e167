/*
 * Checks that the e-card objects of a client hold the event's courses, spare cards and card
 * substitutions, and that they survive a reconnection without doubling. The fixture starts a real
 * server and hooks the objects to receivers before connecting, so they see the whole handshake.
 * The test sends one change message, waits for it to come back through the server, disconnects to
 * see the tables empty, then joins again and expects the same contents from the journal.
 */
#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcardTagData.h>
#include <tests/support/Emit250Frames.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <timing/clsEcardControl.h>
#include <timing/clsEcardYomikae.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A client program joined to the real server on the sample event, with the
// function library's e-card objects on its receivers.
class EcardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        m_client = std::make_unique<clsVezuvuClientSystem>();
        m_client->setProgramName(QStringLiteral("EcardTest"));
        m_client->setMainDataType(VEZUVU_MAINDATA);
        // Takes the place of showing error windows: the text is kept for the final check and the
        // window for deletion in TearDown.
        m_client->ErrorSystemObject()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
            m_errorWindows << window;
        });
        m_networkEvents = m_client->NetworkSystemObject()->NewReceiver(QStringLiteral("VezuvuFunction"));
        m_dataEvents = m_client->DataSystemObject()->NewReceiver(QStringLiteral("VezuvuFunction"));
        QObject::connect(m_dataEvents.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { ++m_connects; });
        m_control = std::make_unique<clsEcardControl>(*m_networkEvents, *m_dataEvents, *m_client->MainDataObject(),
                                                      m_client->ErrorSystemObject(), m_client->EventSystemObject());
        m_table = std::make_unique<clsEcardYomikae>(*m_dataEvents);
    }
    // The e-card objects were built on references to the receivers, so they go first, then the
    // receivers, then the client. The null checks matter because a failed server start leaves
    // SetUp before any of these exist.
    void TearDown() override
    {
        m_table.reset();
        m_control.reset();
        if (m_networkEvents)
            m_networkEvents->Release();
        if (m_dataEvents)
            m_dataEvents->Release();
        if (m_client)
            m_client->Disconnect();
        m_client.reset();
        // The QPointer turns null if a window has already been deleted elsewhere, and deleting
        // null does nothing.
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool join()
    {
        // Counting from the present value makes a second join wait for a new NetworkConnect: with
        // one connection behind it, it needs the count to reach 2, so the first one's event can't
        // satisfy it.
        const int before = m_connects;
        m_client->Connect(QStringLiteral("127.0.0.1"), false);
        return ServerProcess::waitFor([&] { return m_client->NetworkObject()->Connected() && m_connects > before; });
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    std::shared_ptr<clsNetworkEventReceiver> m_networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents;
    std::unique_ptr<clsEcardControl> m_control;
    std::unique_ptr<clsEcardYomikae> m_table;
    int m_connects = 0;
    QStringList m_errors;
    QList<QPointer<QWidget>> m_errorWindows;
};

TEST_F(EcardEndToEnd, TheClientHoldsCoursesSpareCardsAndSubstitutionsAcrossAReconnection)
{
    ASSERT_TRUE(join());
    // M21A runs course 1: 18 controls from 113, a start unit, no punching
    // finish; W21A finishes on unit 249; M20A starts by lifting the card.
    const qint32 m21a = m_client->MainDataObject()->ClassIndex(QStringLiteral("M21A"));
    ASSERT_GT(m21a, 0);
    EXPECT_EQ(m_control->EcardControlCount(m21a), 18);
    EXPECT_EQ(m_control->EcardUnitNumberValue(m21a, 1, 1), 113);
    EXPECT_FALSE(m_control->IsLiftUpStart(m21a));
    EXPECT_FALSE(m_control->IsPunchingFinish(m21a));
    const qint32 w21a = m_client->MainDataObject()->ClassIndex(QStringLiteral("W21A"));
    EXPECT_TRUE(m_control->IsPunchingFinish(w21a));
    EXPECT_EQ(m_control->EcardUnitNumberValue(w21a, 51, 1), 249);
    EXPECT_TRUE(m_control->IsLiftUpStart(m_client->MainDataObject()->ClassIndex(QStringLiteral("M20A"))));
    EXPECT_EQ(m_control->SpareCardNumDataSet().count(), 10);
    EXPECT_EQ(m_control->SpareCardNumDataSet().item(1), 900001);

    // A spare card read whose display bytes hold what units really send: its
    // labelled text goes through the journal and comes back the same.
    QByteArray display("AB,CDEFG");
    // The length is given because the text begins with a zero byte, at which a plain string would
    // end. The comma above and the semicolon here are also the separators of fields and records in
    // a change message, so they would split the record if they went out unlabelled.
    display += QByteArray("\0\xff;|ok!~", 8);
    display += "12345678";
    clsEcardTagData card;
    card.ReadData(Emit250FrameBuilder().card(900001).slot(1, 31, 60).slot(2, 250, 90).display(display).build(),
                  EcardText::fromDateTime(QDateTime(QDate(2026, 10, 3), QTime(10, 0, 0))));
    const QString spareLog = card.ExtendRegnlyFormat();

    clsNetwork* line = m_client->NetworkObject();
    // One message carries two records: the substitution of card 100 by 5, and the spare card's
    // read.
    line->SendData(-1, QStringLiteral("ChangeData:%1;Ｅカード読替,100,5;Ｅカード予備データ,%2")
                           .arg(line->MyClientIndex())
                           .arg(spareLog));
    ASSERT_TRUE(ServerProcess::waitFor([this] { return m_table->IsPhysicNumExist(100); }));
    EXPECT_EQ(m_control->SpareCardLog(900001), spareLog);
    EXPECT_EQ(m_table->PhysicToLogic(100), QList<qint32>{5});

    m_client->Disconnect();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !line->Connected(); }));
    // The disconnection must empty both objects; otherwise the checks after the second join could
    // pass on leftovers from the first.
    EXPECT_FALSE(m_table->IsPhysicNumExist(100));
    EXPECT_EQ(m_control->SpareCardNumDataSet().count(), 0);

    ASSERT_TRUE(join());
    EXPECT_EQ(m_table->PhysicToLogic(100), QList<qint32>{5}) << "the journal's replay brings it back";
    EXPECT_EQ(m_control->EcardControlCount(m21a), 18) << "not doubled";
    EXPECT_EQ(m_control->EcardUnitCountValue(m21a, 1), 1);
    EXPECT_EQ(m_control->SpareCardNumDataSet().count(), 10);
    EXPECT_EQ(m_control->SpareCardLog(900001), spareLog);
    // Parsing the stored text into a fresh object shows that nothing needed was lost on the way:
    // the key must equal that of the card built from the raw frame.
    clsEcardTagData back;
    back.SetRegnlyFormat(m_control->SpareCardLog(900001));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.EcardNo, 900001);
    EXPECT_EQ(back.StockKey(), card.StockKey());
    m_client->ErrorSystemObject()->ErrorCheck();
    // The presenter set in SetUp fills this list, so it covers both connections.
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

} // namespace
