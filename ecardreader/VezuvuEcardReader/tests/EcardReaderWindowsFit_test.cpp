#include "ClassicReaderJoin.h"
#include "basEcardReader.h"
#include "frmClassicReader.h"

#include <ecardreader/readers/ctlEcard250Reader.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>
#include <tests/support/MenuHover.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A device path as udev names an adapter by its serial number: far longer
// than the panel's port list.
const QString LongDevice = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// The reading station's windows at every screen density.
class EcardReaderWindowsFit : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool start()
    {
        basEcardReader::Options options;
        options.lockFolder = m_locks.path();
        options.networkEnd = FakeMainLine::factory(&m_line);
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        m_program = std::make_unique<basEcardReader>(options);
        if (!m_program->Main({QStringLiteral("server")}))
            return false;
        m_program->client()->ErrorSystem()->setWindowPresenter([](QWidget* window, bool, QWidget*) { delete window; });
        return true;
    }
    void join() { joinSmallEvent(*m_program, *m_line); }
    frmClassicReader* window() const { return m_program->mainForm(); }

    ConfigDirScope m_config;
    WindowFit::ScreenDpi m_screen{GetParam()};
    TestFiles::TempFolder m_locks;
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basEcardReader> m_program;
};

INSTANTIATE_TEST_SUITE_P(Dpi, EcardReaderWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(EcardReaderWindowsFit, TheStationWindowShowsEveryText)
{
    ASSERT_TRUE(start());
    window()->show();
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "disconnected";
    join();
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "connected";
    HoverMenus(*window());
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "") << "after the menus were hovered";
    auto* reader = window()->findChild<ctlEcard250Reader*>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(WindowFit::StartFaults(*reader->portList()).join(u'\n').toStdString(), "");
}

// The reader panel keeps room for its port list, its button and its status
// whatever the device path of the chosen port: the list shows as much of
// the path as fits, the whole of it in its tooltip.
TEST_P(EcardReaderWindowsFit, ALongDevicePathLeavesTheButtonAndTheStatusTheirRoom)
{
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM1", LongDevice).ok());
    ASSERT_TRUE(start());
    window()->show();
    join();
    auto* reader = window()->findChild<ctlEcard250Reader*>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(WindowFit::Faults(*window()).join(u'\n').toStdString(), "");
    EXPECT_EQ(WindowFit::Faults(*reader).join(u'\n').toStdString(), "");
    EXPECT_EQ(WindowFit::StartFaults(*reader->portList()).join(u'\n').toStdString(), "");
    EXPECT_EQ(reader->statusLine()->text(), "× 接続していません");
    EXPECT_TRUE(reader->statusLine()->isVisible());
    EXPECT_GE(reader->statusLine()->width(), reader->statusLine()->sizeHint().width());
    EXPECT_TRUE(reader->portList()->currentText().contains(LongDevice));
    EXPECT_EQ(reader->portList()->toolTip(), reader->portList()->currentText());
    // The list shows every entry whole when it opens.
    reader->portList()->showPopup();
    EXPECT_GE(reader->portList()->view()->width(),
              reader->portList()->fontMetrics().horizontalAdvance(reader->portList()->currentText()));
    reader->portList()->hidePopup();
    // Another port, another tooltip.
    reader->portList()->setCurrentIndex(1);
    EXPECT_EQ(reader->portList()->toolTip(), reader->portList()->currentText());
    EXPECT_EQ(WindowFit::Faults(*reader).join(u'\n').toStdString(), "");
}

} // namespace
