// The SI start check, driven as the operator drives it.

#include "SportIdentWorld.h"

#include <function/timing/frmSportIdentStart.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// An SI start text: a title, the "Prod" line at line 5, the column header
// at line 6 with two start-number columns (their "Stno" at columns 3 and
// 25), then the start numbers right-aligned under them.
QStringList startText(const QList<std::pair<QString, QString>>& rows)
{
    QStringList lines{QStringLiteral("SPORTident Start"), QString(), QString(), QString(),
                      QStringLiteral("Prod 2026-05-23"),
                      SiText::placed({{3, "Stno"}, {9, "Name"}, {25, "Stno"}, {31, "Name"}})};
    // A negative column is where the text ends. "Stno" at column 3 covers columns 3 to 6, so -6
    // puts the last digit under its last letter; for the second column 25 + 3 gives -28.
    for (const auto& [left, right] : rows)
        lines << SiText::placed({{-6, left}, {9, QStringLiteral("Runner")}, {-28, right}});
    // Joining the lines now ends the last row with a line break. One test also overwrites this
    // line to put "Prod" at the very end.
    lines << QString();
    return lines;
}

// 103 has returned, 200 is absent already; 101 and 102 are out.
class SportIdentStartCheck : public SportIdentWorld {
protected:
    QStringList journal() const override
    {
        return {QStringLiteral("自動計時データ,103,,00:50:00"), QStringLiteral("欠席,200")};
    }
    // Gives null unless exactly one window exists, so a duplicate fails the caller's assertion as
    // well as a missing one. Pending deletions run first to keep a closed window out of the count.
    frmSportIdentStart* open()
    {
        facade.ShowSportIdentStartCheck();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto windows = mainForm.findChildren<frmSportIdentStart*>();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }
    // Picks the file in the window's dialog, as the operator does.
    void readFile(frmSportIdentStart* window, const QStringList& lines)
    {
        // A new name for each read, start1.txt, start2.txt and so on, so reading the same content
        // twice still goes through two different files.
        const QString path = folder.file(QStringLiteral("start%1.txt").arg(++files));
        TestFiles::writeBytes(path, TestFiles::cp932(lines.join(QStringLiteral("\r\n"))));
        auto* dialog = window->findChild<QFileDialog*>(QStringLiteral("dlgStartData"));
        ASSERT_TRUE(dialog);
        // Has to be queued before the button is clicked, since the click blocks while the dialog
        // is open.
        QTimer::singleShot(0, dialog, [dialog, path, this] {
            title = dialog->windowTitle();
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    }
    static QString text(frmSportIdentStart* window, const char* label)
    {
        return window->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    // Returns the rows of the list of runners not yet back, in the order shown.
    static QStringList listed(frmSportIdentStart* window)
    {
        QStringList lines;
        auto* list = window->findChild<QListWidget*>(QStringLiteral("lstNoRet"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // Clicks OK and lets a closing window be deleted. If it did close, the caller's pointer is
    // dangling afterwards and must be fetched again with open().
    void ok(frmSportIdentStart* window)
    {
        window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestFiles::TempFolder folder;
    int files = 0;
    QString title;
};

TEST_F(SportIdentStartCheck, StartNumbersComeFromEveryColumnAfterTheProdLine)
{
    struct Row {
        const char* name;
        QStringList lines;
        QList<qint32> numbers;
    };
    // Index 6 is the line just below the column header, so the second "Prod" line lands among the
    // data and must neither restart the search nor give a number.
    QStringList prodLate = startText({{"101", "102"}});
    prodLate.insert(6, QStringLiteral("Prod again"));
    QStringList prodLast = startText({{"101", "102"}});
    prodLast[4] = QStringLiteral("Title");
    prodLast.last() = QStringLiteral("Prod");
    QStringList prodEarly = startText({{"101", "102"}});
    prodEarly[4] = QStringLiteral("Title");
    prodEarly[3] = QStringLiteral("Prod");
    // Here "Stno" begins at the first column, so the number field has nothing to its left; "1234"
    // fills it and "  56" is right-aligned in it.
    QStringList atLineStart{QString(), QString(), QString(), QString(), QStringLiteral("Prod"), QStringLiteral("Stno"),
                            QStringLiteral("1234"), QStringLiteral("  56")};
    // Numbers come out row by row, left column before right: 101 and 102, then 7 alone, then 103
    // alone. Of the odd inputs 0, 1000000, -5 and "1x" give nothing, 99999 is kept, and 12.5 is
    // cut to 12.
    const Row rows[] = {
        {"both columns, empty lines and the header passed over", startText({{"101", "102"}, {"", "7"}, {"103", ""}}),
         {101, 102, 7, 103}},
        {"a second Prod line is data", prodLate, {101, 102}},
        {"Prod only on the last line", prodLast, {}},
        {"Prod before line 5", prodEarly, {}},
        {"out of range, no number, or a fraction", startText({{"0", "1000000"}, {"-5", "1x"}, {"99999", "12.5"}}), {99999, 12}},
        {"Stno opening the line", atLineStart, {1234, 56}},
        {"fewer than six lines", QStringList{"Prod", "Stno", "1", "2"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(frmSportIdentStart::StartNumbers(row.lines), row.numbers);
    }
}

TEST_F(SportIdentStartCheck, OkSendsTheRunnersWhoDidNotStartAndReportsUnknownNumbers)
{
    frmSportIdentStart* window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ＳＩスタートチェック"));
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("未帰還者 0名"));
    // Without start data a runner counts as started only through a result: 103 is the one, while
    // 101, 102 and 200 make up the three absent.
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("出走者数 1名\n欠席者数 3名"));

    readFile(window, startText({{"101", "999"}, {"123", ""}}));
    EXPECT_EQ(title, QStringLiteral("ＳＩスタートデータ読込"));
    // The file says 101 started and no result is in, so that runner is listed. Started are now 101
    // and 103, absent 102 and 200; the unknown numbers 999 and 123 change no count.
    EXPECT_EQ(listed(window), QStringList{"M21A 佐藤花子"});
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("未帰還者 1名"));
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("出走者数 2名\n欠席者数 2名"));
    // The same file again adds nothing.
    readFile(window, startText({{"101", "999"}, {"123", ""}}));
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("出走者数 2名\n欠席者数 2名"));

    // A result that arrives takes the runner off the list.
    world.live(QStringLiteral("自動計時データ,101,,00:40:00"));
    // The runner stays among the starters but is no longer missing, as the result has come in.
    EXPECT_TRUE(listed(window).isEmpty());
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("未帰還者 0名"));

    // 200 is absent already and goes no more; 123 and 999 are no runners.
    ok(window);
    // 102 is the one runner with neither a start, a result nor an absence on record.
    EXPECT_EQ(sentRecords(), QStringList{"欠席,102"});
    ASSERT_EQ(world.fake->sent.size(), 1);
    // The message may end with or without the closing bar; what matters is that the record stands
    // last in it.
    EXPECT_TRUE(world.fake->sent.at(0).second.endsWith(QStringLiteral(";欠席,102;|")) || world.fake->sent.at(0).second.endsWith(QStringLiteral(";欠席,102;")));
    ASSERT_EQ(world.shownErrors.size(), 1);
    const QString& shown = world.shownErrors.at(0);
    EXPECT_TRUE(shown.contains(QStringLiteral("ＩＤ番号 123 は存在しないので無視しました")));
    EXPECT_TRUE(shown.contains(QStringLiteral("ＩＤ番号 999 は存在しないので無視しました")));
    // The report is in ascending order, although the file names 999 before 123.
    EXPECT_LT(shown.indexOf(QStringLiteral("123")), shown.indexOf(QStringLiteral("999")));
    EXPECT_TRUE(mainForm.findChildren<frmSportIdentStart*>().isEmpty());

    // Opened again, the window starts without start data.
    window = open();
    ASSERT_TRUE(window);
    // 101 still counts as started without the file because its result arrived meanwhile, so the
    // figures are 101 and 103 against 102 and 200.
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("出走者数 2名\n欠席者数 2名"));
}

TEST_F(SportIdentStartCheck, NothingToSendKeepsTheWindowOpen)
{
    frmSportIdentStart* window = open();
    ASSERT_TRUE(window);
    // With 101 and 102 started, 103 returned and 200 already absent, nobody is left to report; OK
    // then sends nothing, shows no error and leaves the window up.
    readFile(window, startText({{"101", "102"}}));
    ok(window);
    EXPECT_TRUE(world.fake->sent.isEmpty());
    EXPECT_TRUE(world.shownErrors.isEmpty());
    EXPECT_EQ(mainForm.findChildren<frmSportIdentStart*>().size(), 1);
}

} // namespace
