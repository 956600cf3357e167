#include <displays/VezuvuProducer/basProducer.h>
#include <displays/VezuvuScreen/ScreenCaptions.h>
#include <displays/VezuvuScreen/ScreenPages.h>
#include <displays/VezuvuScreen/ScreenRotation.h>
#include <displays/VezuvuScreen/ScreenTimer.h>
#include <displays/VezuvuScreen/basScreenMain.h>
#include <displays/VezuvuScreen/frmScreen.h>
#include <displays/VezuvuScreen/tests/ScreenManualTimer.h>

#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>
#include <function/publishing/screencontrol/clsScreenControl.h>
#include <function/publishing/screencontrol/frmProducer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/FakeScreen.h>
#include <tests/support/ServerProcess.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class VezuvuProducerTest : public ::testing::Test {
protected:
    ~VezuvuProducerTest() override { delete window.data(); }

    // Starts the tool as from a command line, its message boxes recorded.
    void start(const QStringList& arguments)
    {
        window = basProducer::Main(arguments, [this](frmProducer& producer) {
            producer.setMessageBox([this](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
                boxes << text;
            });
        });
    }
    template <typename T>
    T* child(const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString storedName() const { return config.Value(QStringLiteral("SCREEN"), QStringLiteral("SERVER_NAME")); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    QPointer<frmProducer> window;
    QStringList boxes;
};

TEST_F(VezuvuProducerTest, CommandLines)
{
    FakeScreen screen;
    ASSERT_TRUE(screen.listen());
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(screen.port()));

    struct Row {
        const char* name;
        QStringList arguments;
        QString box;
        bool connects;
    };
    const QString host = QStringLiteral("127.0.0.1");
    const Row rows[] = {
        {"a host", {host}, host, true},
        {"a host and more", {host + QStringLiteral(",rest"), QStringLiteral("of it")}, host, true},
        {"blanks around the host", {QStringLiteral(" 127.0.0.1 , x")}, host, true},
        {"a lone comma", {QStringLiteral(",")}, QString(), false},
        {"the launcher's blank and comma", {QString(), QStringLiteral(",")}, QString(), false},
        {"the host after the comma", {QStringLiteral(", 127.0.0.1")}, QString(), false},
        {"nothing", {}, QString(), false},
    };
    int connections = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config.setValue(QStringLiteral("SCREEN"), QStringLiteral("SERVER_NAME"), QStringLiteral("last-screen"));
        start(row.arguments);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtLogin"))->text(), row.box);
        EXPECT_EQ(storedName(), row.connects ? row.box : QStringLiteral("last-screen"));
        EXPECT_EQ(child<QWidget>(QStringLiteral("picLogin"))->isHidden(), row.connects);
        if (row.connects) {
            ++connections;
            ASSERT_TRUE(waitUntil([&] { return window->screenControl().Connected(); }));
            EXPECT_EQ(window->screenControl().HostValue(), host);
        }
        settle();
        EXPECT_EQ(screen.logins().size(), connections);
        EXPECT_TRUE(boxes.isEmpty());
        delete window.data();
        ASSERT_TRUE(waitUntil([&] { return screen.loggedInCount() == 0; }));
    }
}

TEST_F(VezuvuProducerTest, ClosingTheWindowEndsTheProgram)
{
    start({QStringLiteral(",")});
    QWidget other(nullptr, Qt::Window);
    other.show();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmbClose")), Qt::LeftButton);
    // The window goes, and every other window of the program with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(VezuvuProducerTest, EndToEndAClassOnTheScreen)
{
    // Free on every address, as the server's sub-line listens on all of them.
    const quint16 port = ServerProcess::freePort();
    ASSERT_NE(port, 0);
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(port));

    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();

    // The screen, its page timer fired by the test and its drawn texts kept.
    QTemporaryDir contents;
    QList<ScreenManualTimer*> timers;
    QList<ScreenDrawnText> drawn;
    std::unique_ptr<basScreenMain> program;
    basScreenMain::Options options;
    options.screen.contentsFolder = contents.path();
    options.screen.makeTimer = [&timers] {
        auto timer = std::make_unique<ScreenManualTimer>();
        timers << timer.get();
        return timer;
    };
    auto pages = std::make_shared<ScreenPages>([&program]() -> const clsMainData* {
        return program && program->client() ? program->client()->MainDataObject() : nullptr;
    });
    pages->drawn = [&drawn](const ScreenDrawnText& text) { drawn << text; };
    options.screen.pages = pages;
    program = std::make_unique<basScreenMain>(options);
    ASSERT_TRUE(program->Main({QStringLiteral("127.0.0.1")}));
    frmScreen& screen = *program->mainForm();
    ASSERT_TRUE(ServerProcess::waitFor([&screen] { return screen.captions().ClockVisible(); }));

    // The class of the sample event with the most finishers.
    const clsMainData& mainData = *program->client()->MainDataObject();
    std::shared_ptr<clsClassData> chosen;
    for (int position = 1; position <= mainData.ClassCount(mdcAll); ++position) {
        const auto classData = mainData.ClassData(position);
        if (classData && !classData->ClassName().contains(u' ')
            && (!chosen || classData->ResultOrder().count() > chosen->ResultOrder().count()))
            chosen = classData;
    }
    ASSERT_TRUE(chosen);
    ASSERT_GT(chosen->ResultOrder().count(), 0);
    const QString className = chosen->ClassName();

    // The tool started with the screen's host: its result button sends "Next"
    // for the class at High priority, then "Change".
    start({QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(ServerProcess::waitFor([this] { return window->screenControl().Connected(); }));
    auto* box = child<QLineEdit>(QStringLiteral("txtResult"));
    box->setText(className);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdResult")), Qt::LeftButton);
    ASSERT_TRUE(ServerProcess::waitFor([&screen, &className] {
        const auto page = screen.rotation().currentPage();
        return page && page->result && page->result->SelectedClass == className;
    }));

    // The next step draws the class's first finishers in result order.
    drawn.clear();
    ASSERT_TRUE(timers.at(0)->fire());
    const qint32 shownRows = qMin(15, chosen->ResultOrder().count());
    QStringList heading;
    QMap<int, QMap<int, QString>> cells;
    for (const ScreenDrawnText& text : drawn) {
        if (text.x == 238 && text.y == 6)
            heading << text.text;
        if (text.x == 60 || text.x == 132 || text.x == 330)
            cells[(text.y - 44) / 30][text.x] = text.text;
    }
    EXPECT_EQ(heading, QStringList{className});
    ASSERT_EQ(cells.size(), shownRows);
    for (int row = 1; row <= shownRows; ++row) {
        SCOPED_TRACE(row);
        const clsRunnerData& runner = *chosen->ResultOrder().item(row);
        EXPECT_EQ(cells[row][60], basCommonData::FormatRunnerField(mainData, runner, 21));
        EXPECT_EQ(cells[row][132], CbasGeneral::AlignByteWidth(CbasGeneral::RemoveSpaces(runner.Namae()), 14, false, true));
        EXPECT_EQ(cells[row][330], basCommonData::FormatRunnerField(mainData, runner, 5));
    }
    EXPECT_EQ(cells[1][60], QStringLiteral("   1"));

    delete window.data();
    program.reset();
}

} // namespace
