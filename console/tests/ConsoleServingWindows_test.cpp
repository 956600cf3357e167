#include <common/Cp932.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/VirtualDisplay.h>
#include <tests/support/XWindowManager.h>

#include <QDir>
#include <QStringList>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QString ErrorTitle = QStringLiteral("エラー");
const QString ClassQuestion = QStringLiteral("Class.dat の読み方");
const QString StartListQuestion = QStringLiteral("Startlist.dat の読み方");
constexpr unsigned long EscapeKey = 0xff1b; // XK_Escape
constexpr unsigned long ReturnKey = 0xff0d; // XK_Return

// The real console serving a copy of the sample event itself (-s), its
// windows on an X display of the test's own under a window manager
// stand-in.
class ConsoleServingWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display.display().isEmpty())
            GTEST_SKIP() << "no X display: " << display.why().toStdString();
        manager = std::make_unique<XWindowManager>(display.display());
        if (!manager->manages())
            GTEST_SKIP() << manager->why().toStdString();
        console.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuMain")));
        console.setOptions({QStringLiteral("-s")});
        console.copySampleEvent();
        console.setDisplay(display.display());
    }
    // The list saved again as UTF-8, so that its opening asks.
    void saveAsUtf8(const QString& name)
    {
        const QString list = console.file(name);
        TestFiles::writeBytes(list, Cp932::decode(TestFiles::readBytes(list)).toUtf8());
    }

    VirtualDisplay display;
    std::unique_ptr<XWindowManager> manager;
    ConfigDirScope config;
    ServerProcess console;
};

// The class list and the start list both ask. The class list is read
// nothing (Escape), and its refusal shows while the start list's question
// is open; the operator closes the refusal (brings it forward and presses
// Enter): the question is still the window in front, with the keyboard, not
// the console's main window, and the folder is served once it is answered.
TEST_F(ConsoleServingWindows, ClosingAnErrorWindowLeavesTheQuestionInFront)
{
    saveAsUtf8(QStringLiteral("Class.dat"));
    saveAsUtf8(QStringLiteral("Startlist.dat"));

    enum class Step { ClassAsks, RefusalBeside, RefusalActive, RefusalClosed, Done };
    Step step = Step::ClassAsks;
    QStringList shownAfter;
    QString activeAfter;
    QStringList shown;
    quint64 seen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const quint64 changes = manager->changes();
        if (step == Step::Done || changes == seen)
            return;
        seen = changes;
        shown = XWindowManager::shownTitles(display.display());
        const QString active = XWindowManager::activeTitle(display.display());
        switch (step) {
        case Step::ClassAsks:
            if (active == ClassQuestion && XWindowManager::pressKey(display.display(), EscapeKey))
                step = Step::RefusalBeside;
            break;
        case Step::RefusalBeside:
            // Once the question has the keyboard, the operator clicks on the
            // refusal beside it.
            if (active == StartListQuestion && shown.contains(ErrorTitle)
                && XWindowManager::activate(display.display(), ErrorTitle))
                step = Step::RefusalActive;
            break;
        case Step::RefusalActive:
            if (active == ErrorTitle) {
                if (XWindowManager::pressKey(display.display(), ReturnKey))
                    step = Step::RefusalClosed;
            } else if (active == StartListQuestion) {
                // The question's own activation came after the click: once
                // more.
                XWindowManager::activate(display.display(), ErrorTitle);
            }
            break;
        case Step::RefusalClosed:
            if (shown.contains(ErrorTitle))
                break;
            // What comes of the close is done once a window of the program
            // has the keyboard again.
            if (active.isEmpty() || active == ErrorTitle)
                break;
            shownAfter = shown;
            activeAfter = active;
            if (XWindowManager::pressKey(display.display(), EscapeKey))
                step = Step::Done;
            break;
        case Step::Done: break;
        }
    });
    watch.start(20);
    const bool served = console.start();
    watch.stop();
    EXPECT_EQ(step, Step::Done) << "in sight: " << shown.join(u'|').toStdString();
    EXPECT_EQ(shownAfter.value(0).toStdString(), StartListQuestion.toStdString())
        << "in sight after the close, the front first: " << shownAfter.join(u'|').toStdString();
    EXPECT_EQ(activeAfter.toStdString(), StartListQuestion.toStdString());
    EXPECT_TRUE(served) << console.why().toStdString();
}

} // namespace
