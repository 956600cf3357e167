/*
 * Tests the card reader widget through its child controls, as an operator would use it. The
 * fixture maps COM3 to a pseudo-terminal that opens and COM4 to a path where no device exists,
 * then shows a new widget for each test. Reader events collect in log and property names in
 * changes, so tests compare whole sequences and catch extra or misordered signals. The last test
 * checks that the texts fit at each listed screen density.
 */
#include "EmitEventLog.h"
#include "ctlEmitCardReaderWidget_p.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/WindowFit.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port mappings are stored before the widget is built, so it finds them from the
        // start. A failed ASSERT here makes gtest skip the test body, which would otherwise use a
        // null widget.
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM3", pty.slavePath()).ok());
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM4", config.path() + "/no-such-device").ok());
        widget = std::make_unique<ctlEmitCardReaderWidget>();
        log = std::make_unique<EmitEventLog>(&widget->reader());
        QObject::connect(widget.get(), &ctlEmitCardReaderWidget::propertyChanged,
                         [this](const QString& name) { changes << name; });
        widget->show();
    }

    // True only if the port list and both hardware options are all enabled; use it with
    // EXPECT_TRUE, since false doesn't prove that all three are locked.
    bool choicesEnabled() const
    {
        return widget->portList()->isEnabled() && widget->hardwareOption(0)->isEnabled()
               && widget->hardwareOption(1)->isEnabled();
    }

    // Members are destroyed in reverse order: log goes before the widget whose reader it watches,
    // and the port and configuration outlive both.
    ConfigDirScope config;
    PseudoTerminal pty;
    std::unique_ptr<ctlEmitCardReaderWidget> widget;
    std::unique_ptr<EmitEventLog> log;
    QStringList changes;
};

TEST_F(WidgetTest, StartsWithTheStoredDefaults)
{
    const ctlEmitCardReaderWidget::StoredProperties stored = widget->WriteProperties();
    EXPECT_EQ(stored.BackColor, QColor(224, 224, 224));
    EXPECT_EQ(stored.ComPort, 1);
    EXPECT_EQ(stored.HardwareType, mehtReadingUnit);
    EXPECT_EQ(widget->button()->text(), "Connect");
    EXPECT_EQ(widget->hardwareOption(0)->text(), "Reading Unit");
    EXPECT_EQ(widget->hardwareOption(1)->text(), "MTR 2/3");
    EXPECT_TRUE(widget->hardwareOption(0)->isChecked());
    EXPECT_EQ(widget->height(), 52);
    EXPECT_GE(widget->width(), 181);
    // Each number with the device it opens.
    ASSERT_EQ(widget->portList()->count(), 20);
    // The list index is the port number less one: index 2 is COM3, index 19 is COM20.
    EXPECT_EQ(widget->portList()->itemText(2), QStringLiteral("COM3 (%1)").arg(pty.slavePath()));
    EXPECT_TRUE(widget->portList()->itemText(19).startsWith("COM20"));
    EXPECT_EQ(widget->portList()->currentIndex(), 0);
}

TEST_F(WidgetTest, ChoicesReachTheReaderAndAreReported)
{
    widget->portList()->setCurrentIndex(2);
    EXPECT_EQ(widget->reader().ComPort(), 3);
    QTest::mouseClick(widget->hardwareOption(1), Qt::LeftButton);
    EXPECT_EQ(widget->reader().HardwareType(), mehtMtr);
    // The exact list also shows that each choice was reported once.
    EXPECT_EQ(changes, (QStringList{"ComPort", "HardwareType"}));

    // A number beyond the list is kept but leaves the list as it was.
    widget->setComPort(25);
    EXPECT_EQ(widget->ComPort(), 25);
    EXPECT_EQ(widget->portList()->currentIndex(), 2);
    widget->setHardwareType(mehtReadingUnit);
    EXPECT_TRUE(widget->hardwareOption(0)->isChecked());

    // The second option follows the first one's caption.
    const int before = widget->hardwareOption(1)->x();
    widget->setReadingUnitString("Reading Unit with a much longer caption");
    EXPECT_GT(widget->hardwareOption(1)->x(), before);
    EXPECT_GE(widget->width(), widget->hardwareOption(1)->geometry().right());
}

TEST_F(WidgetTest, TheButtonConnectsAndDisconnects)
{
    // COM4 leads to the missing device, so opening it must fail and leave the choices free for
    // another try.
    widget->setComPort(4);
    QTest::mouseClick(widget->button(), Qt::LeftButton);
    EXPECT_EQ(log->names, (QStringList{"Connecting", "ConnectFailed"}));
    EXPECT_TRUE(choicesEnabled());
    EXPECT_TRUE(widget->button()->isEnabled());
    EXPECT_EQ(widget->button()->text(), "Connect");

    widget->setComPort(3);
    QTest::mouseClick(widget->button(), Qt::LeftButton);
    EXPECT_EQ(widget->reader().ConnectionStatus(), medsConnect);
    EXPECT_FALSE(choicesEnabled());
    // The button stays usable while the choices are locked, as it is now the way to disconnect.
    EXPECT_TRUE(widget->button()->isEnabled());
    EXPECT_EQ(widget->button()->text(), "Disconnect");

    QTest::mouseClick(widget->button(), Qt::LeftButton);
    EXPECT_EQ(log->names, (QStringList{"Connecting", "ConnectFailed", "Connecting", "Connected", "Disconnected"}));
    EXPECT_TRUE(choicesEnabled());
    EXPECT_EQ(widget->button()->text(), "Connect");
}

// The reader control at both screen densities.
class WidgetFit : public WindowFit::AtParamDpi, public WidgetTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, WidgetFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(WidgetFit, EveryTextShowsWhole)
{
    // Joining the faults into one string makes a failure print each of them.
    EXPECT_EQ(WindowFit::Faults(*widget).join(u'\n').toStdString(), "");
}

} // namespace
