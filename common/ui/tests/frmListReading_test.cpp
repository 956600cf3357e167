/*
 * Checks the window that asks how a list file is to be read, and that can also show a plain
 * refusal. A question made of the file's path, the doubtful lines in both encodings and the
 * readings on offer becomes a text and a set of buttons; a click on a reading comes back as an
 * index into those readings. The tests read the text from the child Text1 and take the buttons
 * from top to bottom, so a button's place stands for its reading.
 */
#include <common/ui/frmListReading.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ListEncoding::Reading;

EventFolder::ListQuestion question()
{
    EventFolder::ListQuestion asked;
    asked.path = QStringLiteral("/event/Class.dat");
    asked.keptAs = QStringLiteral("/event/Class.dat.orig");
    asked.lines = {ListEncoding::TwoReadings{2, QStringLiteral("Orientare și Turism"), QStringLiteral("Orientare ﾈ冓 Turism")},
                   ListEncoding::TwoReadings{3, QString(), QStringLiteral("ﾃｽﾄ")}};
    asked.readings = {Reading{Reading::Kind::Utf8}, Reading{Reading::Kind::Cp932}, Reading({{1, true}, {3, false}})};
    return asked;
}

// Sorts by vertical position, so a window with several buttons has to be shown, and thereby laid
// out, before the order means anything.
QList<QPushButton*> buttons(const QDialog& window)
{
    QList<QPushButton*> found = window.findChildren<QPushButton*>();
    std::sort(found.begin(), found.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return found;
}

// The question shows the lines both ways and where the list is kept, and
// offers each reading in its order, then one that reads nothing.
TEST(frmListReading, ShowsTheLinesBothWaysAndOffersEachReadingInItsOrder)
{
    frmListReading window(question());
    window.show();
    const QString text = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    for (const char* said : {"Class.dat をシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できません。",
                             "/event/Class.dat\n",
                             "2 行目：UTF-8 では「Orientare și Turism」、シフトJIS では「Orientare ﾈ冓 Turism」",
                             "3 行目：UTF-8 では読めない、シフトJIS では「ﾃｽﾄ」", "Class.dat.orig として"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said << "\n" << text.toStdString();
    QStringList captions;
    for (const QPushButton* button : buttons(window))
        captions << button->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("UTF-8 として読む"), QStringLiteral("シフトJIS として読む"),
                                     QStringLiteral("2 行目までをUTF-8、3 行目からをシフトJISとして読む"),
                                     QStringLiteral("読み込まない")}));
}

// A reading in parts names where each part begins and its encoding.
TEST(frmListReading, NamesEachPartOfAReading)
{
    EventFolder::ListQuestion asked = question();
    asked.verdict = ListEncoding::Verdict::Joined;
    asked.readings = {Reading({{1, false}, {12, true}, {13, false}}),
                      Reading({{1, false}, {12, true}, {15, false}, {20, true}})};
    frmListReading window(asked);
    window.show();
    QStringList captions;
    for (const QPushButton* button : buttons(window))
        captions << button->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("11 行目までをシフトJIS、12 行目をUTF-8、13 行目からをシフトJISとして読む"),
                                     QStringLiteral("11 行目までをシフトJIS、12～14 行目をUTF-8、15～19 行目をシフトJIS、"
                                                    "20 行目からをUTF-8として読む"),
                                     QStringLiteral("読み込まない")}));
}

// A list the judgement is sure of is asked about in the same window, which
// says what the judgement found; the readings stay the operator's to take.
TEST(frmListReading, SaysWhatTheJudgementFoundOfAListItIsSureOf)
{
    using ListEncoding::Verdict;
    struct Row {
        const char* name;
        Verdict verdict;
        const char* said;
    } const rows[] = {
        {"saved as UTF-8", Verdict::Utf8, "Class.dat は UTF-8 で保存されているようです"},
        {"joined", Verdict::Joined, "Class.dat にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているようです"},
        {"unsure", Verdict::Unsure, "Class.dat をシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できません。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventFolder::ListQuestion asked = question();
        asked.verdict = row.verdict;
        frmListReading window(asked);
        window.show();
        const QString text = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.said))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("保存したときの読み方を選んでください。")));
        // The undecided wording may appear for Unsure alone. The buttons do not depend on the
        // verdict: three readings, then the one that reads nothing.
        EXPECT_EQ(text.contains(QStringLiteral("判定できません")), row.verdict == Verdict::Unsure);
        EXPECT_EQ(buttons(window).size(), 4);
        EXPECT_EQ(buttons(window).first()->text(), QStringLiteral("UTF-8 として読む"));
    }
}

// A click on a reading chooses it; Enter, Escape or the window's close
// choose none: a list is never rewritten but by a click.
TEST(frmListReading, OnlyAClickOnAReadingChoosesIt)
{
    // The index follows the order of the question's readings; the fourth button, which reads
    // nothing, is not clicked here. Index 0 is a real choice, so having chosen none must be an
    // empty optional and not 0.
    for (int n = 0; n < 3; ++n) {
        frmListReading window(question());
        window.show();
        buttons(window).at(n)->click();
        EXPECT_EQ(window.chosen(), std::optional<qsizetype>(n));
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmListReading window(question());
        window.show();
        QTest::keyClick(&window, key);
        EXPECT_FALSE(window.chosen().has_value());
    }
    frmListReading window(question());
    window.show();
    window.close();
    EXPECT_FALSE(window.chosen().has_value());
}

// A refusal is shown whole, with one button that closes it.
TEST(frmListReading, ShowsARefusalWithOneCloseButton)
{
    frmListReading window(QStringLiteral("エラー"), QStringLiteral("Class.dat は UTF-8 で保存されているため、読み込みません。"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("エラー"));
    EXPECT_EQ(window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
              QStringLiteral("Class.dat は UTF-8 で保存されているため、読み込みません。"));
    // This window is not shown before its buttons are fetched; with a single button the order does
    // not matter.
    const QList<QPushButton*> found = buttons(window);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(found.first()->isDefault());
}

} // namespace
