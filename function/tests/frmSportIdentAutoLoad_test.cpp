// The SPORTident auto-load window on a hand-driven watch.

#include "SportIdentWorld.h"

#include <function/timing/frmSportIdentAutoLoad.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>

namespace {

// Stands in for the real timer so that a test decides when a beat happens. It only stores the
// running flag; firing does not look at it, so the caller has to check it first, as the fixture's
// tick() does.
class HandTimer : public SportIdentWatchTimer {
public:
    void setRunning(bool running) override { m_running = running; }
    bool isRunning() const override { return m_running; }
    void fire() { emit tick(); }

private:
    bool m_running = false;
};

// Runs the window on a real file in a temporary folder and counts reads by the change messages
// they send. That count works because the own reader sends the class record at every read, even
// when the content has not changed.
class SportIdentAutoLoad : public SportIdentWorld {
protected:
    void SetUp() override
    {
        SportIdentWorld::SetUp();
        // Without the lap library: the own reader reads the file, and sends
        // the class record of M21A at every read.
        refs().lapLibraryFolder = noLibrary.path();
        // Ownership leaves with the returned pointer; the fixture keeps a QPointer, which turns
        // null when the timer is destroyed. A reopened window that asks for a new timer replaces
        // it here.
        refs().sportIdentWatchTimer = [this] {
            auto timer = std::make_unique<HandTimer>();
            timer_ = timer.get();
            return timer;
        };
        path = folder.file(QStringLiteral("results.txt"));
        QStringList lines = SiText::head();
        lines += SiText::classBlock(QStringLiteral("M21A"), 3, {"1(31)", "2(32)", "3(33)", "F"});
        lines << QString();
        TestFiles::writeBytes(path, TestFiles::cp932(lines.join(QStringLiteral("\r\n"))));
        config.setValue(QStringLiteral("SPORTIDENT"), QStringLiteral("AUTO_LOAD_FILE"), path);
        // Starts from a known time one hour back, which the tests then shift forwards and
        // backwards.
        setTime(std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // Deleting a null pointer does nothing, so a test may end with the window already closed.
    void TearDown() override { delete window(); }

    frmSportIdentAutoLoad* window()
    {
        // A closed window may still wait for its deferred deletion. Without this flush it would be
        // found among the top-level widgets and taken for an open one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<frmSportIdentAutoLoad*>(widget))
                return found;
        return nullptr;
    }
    frmSportIdentAutoLoad* open()
    {
        facade.ShowSportIdentAutoLoad();
        return window();
    }
    template <typename T>
    T* child(const char* name)
    {
        return window()->findChild<T*>(QString::fromLatin1(name));
    }
    void setWatch(bool on) { child<QCheckBox>("chkEnable")->setChecked(on); }
    // One beat of the watch; the number of reads it made.
    int tick()
    {
        const int before = changeMessages();
        // A stopped or destroyed timer gives no beat and the result is 0, which is how the tests
        // see that the watch is off.
        if (timer_ && timer_->isRunning())
            timer_->fire();
        return changeMessages() - before;
    }
    // Clicks the manual button and counts the reads in the same way as tick(), whether or not the
    // watch is on.
    int manual()
    {
        const int before = changeMessages();
        child<QPushButton>("cmdManualLoad")->click();
        return changeMessages() - before;
    }
    void setTime(std::filesystem::file_time_type time)
    {
        // Remembers the last time set, so that tests can state the next one relative to it.
        stamp = time;
        std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()), time);
    }

    TestFiles::TempFolder noLibrary;
    TestFiles::TempFolder folder;
    QString path;
    QPointer<HandTimer> timer_;
    std::filesystem::file_time_type stamp;
};

TEST_F(SportIdentAutoLoad, EachChangeOfTheModificationTimeIsReadOnce)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("ＳＩ自動読み取り"));
    EXPECT_EQ(child<QLineEdit>("txtFile")->text(), path);
    EXPECT_FALSE(window()->watching());
    // The watch starts switched off, so the timer is not running and nothing fires.
    EXPECT_EQ(tick(), 0);

    setWatch(true);
    EXPECT_TRUE(window()->watching());
    // The first beat reads the file because no version of it has been read yet; the second finds
    // the same modification time and leaves it.
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 0);
    EXPECT_FALSE(child<QLabel>("lblTimeStamp")->text().isEmpty());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("ＳＩ自動読み取り"));
    EXPECT_FALSE(child<QLabel>("lblInfo")->isVisible());

    struct Row {
        const char* name;
        std::filesystem::file_time_type time;
    };
    // The three times are worked out here from the starting stamp, before setTime() overwrites it
    // in the loop. The last row is therefore two hours before the first version, not before the
    // second row. A time that differs counts as a change, be it one microsecond later or hours
    // older.
    const Row rows[] = {
        {"touched a minute later", stamp + std::chrono::minutes(1)},
        {"within the same second", stamp + std::chrono::minutes(1) + std::chrono::microseconds(1)},
        {"an older copy put in its place", stamp - std::chrono::hours(2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setTime(row.time);
        EXPECT_EQ(tick(), 1);
        // The second beat shows that the new time was remembered by the read before it.
        EXPECT_EQ(tick(), 0);
    }

    // The manual read reads the same version again; the watch then leaves
    // it.
    EXPECT_EQ(manual(), 1);
    // The manual read also records the version it read; otherwise this beat would read it once
    // more.
    EXPECT_EQ(tick(), 0);
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(SportIdentAutoLoad, ATickDuringAnImportWaitsForTheNext)
{
    ASSERT_TRUE(open());
    setWatch(true);
    // While this flag is set, neither the watch nor the button reads. The skipped beat must not
    // mark the version as read, or the last tick below would find nothing to do.
    refs().lapImportRunning = true;
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(manual(), 0);
    refs().lapImportRunning = false;
    EXPECT_EQ(tick(), 1);
}

TEST_F(SportIdentAutoLoad, AMissingFileIsPassedOverSilently)
{
    ASSERT_TRUE(open());
    setWatch(true);
    // Covers a path that does not exist and an empty one; both the beat and the button have to
    // pass them over without a message.
    for (const QString& typed : {folder.file(QStringLiteral("missing.txt")), QString()}) {
        child<QLineEdit>("txtFile")->setText(typed);
        EXPECT_EQ(tick(), 0);
        EXPECT_EQ(manual(), 0);
    }
    EXPECT_TRUE(world.fake->sent.isEmpty());
    EXPECT_TRUE(world.shownErrors.isEmpty());
    // A typed path is not kept.
    EXPECT_EQ(config.Value(QStringLiteral("SPORTIDENT"), QStringLiteral("AUTO_LOAD_FILE")), path);
}

TEST_F(SportIdentAutoLoad, ReopeningStartsWithTheWatchOffAndRemembersTheLastRead)
{
    ASSERT_TRUE(open());
    setWatch(true);
    EXPECT_EQ(tick(), 1);
    // Typed text that must be gone after reopening, when the box shows the configured path again.
    child<QLineEdit>("txtFile")->setText(QStringLiteral("typed.txt"));
    window()->close();
    EXPECT_FALSE(window());

    ASSERT_TRUE(open());
    EXPECT_FALSE(window()->watching());
    EXPECT_EQ(child<QLineEdit>("txtFile")->text(), path);
    setWatch(true);
    // The time of the last read outlives the window, so the unchanged file is not read again. Five
    // seconds later on the file is a new version and is read.
    EXPECT_EQ(tick(), 0);
    setTime(stamp + std::chrono::seconds(5));
    EXPECT_EQ(tick(), 1);

    // The line dropping closes the window, and the watch with it.
    world.drop();
    // The window is not closed by the test here; it goes because the connection was dropped.
    EXPECT_FALSE(window());
}

TEST_F(SportIdentAutoLoad, TheBrowseButtonSetsTheFileUnlessCancelled)
{
    ASSERT_TRUE(open());
    auto* dialog = child<QFileDialog>("dlgOpen");
    ASSERT_TRUE(dialog);
    const QString other = folder.file(QStringLiteral("other.txt"));
    TestFiles::writeBytes(other, "x\r\n");
    QString title;
    // Cancelling comes first, while the configured file is still the old one; the second turn then
    // accepts the other file and expects both the box and the setting to follow.
    for (const QString& answer : {QString(), other}) {
        // Queued before the click because the click runs the dialog and does not return until it
        // is closed. The lambda fires inside the dialog's own event loop and ends it.
        QTimer::singleShot(0, dialog, [dialog, answer, &title] {
            title = dialog->windowTitle();
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(answer);
            // QFileDialog makes accept() protected; through the QDialog base it can be called, and
            // the call still reaches the override.
            static_cast<QDialog*>(dialog)->accept();
        });
        child<QPushButton>("Command1")->click();
        const QString expected = answer.isEmpty() ? path : other;
        EXPECT_EQ(title, QStringLiteral("ＳＩテキストファイル"));
        EXPECT_EQ(child<QLineEdit>("txtFile")->text(), expected);
        EXPECT_EQ(config.Value(QStringLiteral("SPORTIDENT"), QStringLiteral("AUTO_LOAD_FILE")), expected);
    }
}

} // namespace
