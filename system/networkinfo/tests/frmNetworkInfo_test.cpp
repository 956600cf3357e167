/*
 * Runs the window against a fake line whose client table the tests edit directly. A test sets
 * slots, opens the window, emits the receiver's signals by hand and compares the grid's contents
 * as joined strings. The cases cover the bare server row, gaps left by freed slots, refill and
 * closing on signals, and reopening after the close button. Signals are delivered directly here,
 * so their effect can be checked on the following line.
 */
#include "NetworkInfoModel.h"
#include "frmNetworkInfo.h"

#include <system/network/clsNetworkEventReceiver.h>
#include <tests/support/FakeMainLine.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A server's client table: its own entry, and the slots clients hold.
class ClientTableLine : public FakeMainLine {
public:
    struct Slot {
        QString name;
        QString address;
        QString program;
    };

    // Keyed by slot number. Looking up a slot that was never set yields an empty entry, which the
    // model skips like a freed one.
    QMap<qint32, Slot> slotTable;
    qint32 slotCount = 0;

    qint32 ClientCount() const override
    {
        qint32 count = 0;
        for (auto it = slotTable.begin(); it != slotTable.end(); ++it)
            if (it.key() <= slotCount && !it->name.isEmpty())
                ++count;
        return count;
    }
    QString ClientName(qint32 index) const override
    {
        // Any negative index answers as the server, which the model asks for with -1.
        return index < 0 ? QStringLiteral("Timing-pc") : slotTable.value(index).name;
    }
    QString ClientProgram(qint32 index) const override
    {
        return index < 0 ? QStringLiteral("ServerCore") : slotTable.value(index).program;
    }
    QString ClientIP(qint32 index) const override
    {
        return index < 0 ? QStringLiteral("192.168.1.10") : slotTable.value(index).address;
    }
    qint32 WinSockCount() const override { return slotCount; }

    void setSlot(qint32 n, const Slot& slot)
    {
        slotTable[n] = slot;
        // The count only grows. Emptying a slot keeps its number in range, as on a line where
        // higher slots are still in use.
        slotCount = std::max(slotCount, n);
    }
};

class frmNetworkInfoTest : public ::testing::Test {
protected:
    frmNetworkInfoTest() { m_line.connected = true; }

    frmNetworkInfo* open()
    {
        auto* window = new frmNetworkInfo(&m_line, &m_receiver);
        // Closing then also deletes the window, though only once its deferred delete event is
        // handled. The guarded pointer turns null at that moment.
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_window = window;
        window->show();
        return window;
    }
    // The rows as "number|name|address|program".
    QStringList rows() const
    {
        QStringList texts;
        // Reads through the grid found by its object name, so the text also proves that the view
        // is attached to the model.
        const QAbstractItemModel* model = m_window->findChild<QTableView*>(QStringLiteral("grdNetwork"))->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            texts << cells.join(u'|');
        }
        return texts;
    }
    // Runs before the line and the receiver are destroyed, both of which the window borrows. If
    // the window is already gone the pointer is null and the delete does nothing.
    void TearDown() override { delete m_window.data(); }

    ClientTableLine m_line;
    clsNetworkEventReceiver m_receiver;
    QPointer<frmNetworkInfo> m_window;
};

TEST_F(frmNetworkInfoTest, WithoutClientsListsTheServerAloneUnderTheHeadings)
{
    open();
    const QAbstractItemModel* model = m_window->model();
    QStringList headings;
    for (int column = 0; column < model->columnCount(); ++column)
        headings << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{QStringLiteral("番号"), QStringLiteral("名前"), QStringLiteral("アドレス"),
                                     QStringLiteral("種類")}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("0|Timing-pc|192.168.1.10|ServerCore")});
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("ネットワーク情報"));
}

TEST_F(frmNetworkInfoTest, FreedSlotsLeaveNoEmptyRowsAndUnnamedClientsShowAsADot)
{
    m_line.setSlot(1, {QStringLiteral("Goal-pc"), QStringLiteral("192.168.1.21"), QStringLiteral("EcardReader")});
    // An empty name marks the freed slot and gets no row, while the "." of slot 4 is a name like
    // any other. Four slots plus the server thus give four rows.
    m_line.setSlot(2, {QString(), QString(), QString()});
    m_line.setSlot(3, {QStringLiteral("Desk"), QStringLiteral("192.168.1.23"), QStringLiteral("VezuvuMain")});
    m_line.setSlot(4, {QStringLiteral("."), QStringLiteral("192.168.1.24"), QString()});
    open();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0|Timing-pc|192.168.1.10|ServerCore"),
                                   QStringLiteral("1|Goal-pc|192.168.1.21|EcardReader"),
                                   QStringLiteral("3|Desk|192.168.1.23|VezuvuMain"),
                                   QStringLiteral("4|.|192.168.1.24|")}));
    // Row 0 is the server, so row 1 is the first client.
    const QModelIndex address = m_window->model()->index(1, NetworkInfoModel::ColumnAddress);
    EXPECT_EQ(address.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(frmNetworkInfoTest, RefillsWholeWhenTheClientsChangeAndClosesWhenTheNetworkGoesDown)
{
    m_line.setSlot(1, {QStringLiteral("Goal-pc"), QStringLiteral("192.168.1.21"), QStringLiteral("EcardReader")});
    open();
    // Watches the model's signals and indexes from here on and aborts the test if the refill
    // breaks the rules of the model interface.
    QAbstractItemModelTester tester(m_window->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Slot 1 is freed while slot 2 is taken: the row count stays at two, yet the second row must
    // now read 2 instead of 1.
    m_line.setSlot(1, {});
    m_line.setSlot(2, {QStringLiteral("Desk"), QStringLiteral("192.168.1.22"), QStringLiteral("VezuvuMain")});
    emit m_receiver.NetworkConstructionChange();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0|Timing-pc|192.168.1.10|ServerCore"),
                                   QStringLiteral("2|Desk|192.168.1.22|VezuvuMain")}));

    emit m_receiver.NetworkDisconnect();
    // No event loop runs in the test, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window.isNull()) << "closed, and gone with it";
}

TEST_F(frmNetworkInfoTest, TheCloseButtonClosesAndEndsTheSubscription)
{
    // Created without delete-on-close, unlike in open(), because the window is examined and shown
    // again after closing.
    auto* window = new frmNetworkInfo(&m_line, &m_receiver);
    m_window = window;
    window->show();
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(window->isVisible());
    m_line.setSlot(5, {QStringLiteral("Late"), QStringLiteral("192.168.1.25"), QStringLiteral("Chat")});
    emit m_receiver.NetworkConstructionChange();
    // The one row is the server's, left from the first showing.
    EXPECT_EQ(window->model()->rowCount(), 1) << "a closed window does not refill";

    // Shown again (the function library keeps one window), it listens again.
    window->show();
    // The server and slot 5; slots 1 to 4 are in range but have no name.
    EXPECT_EQ(window->model()->rowCount(), 2);
}

} // namespace
