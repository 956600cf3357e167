/*
 * Checks the window that shows the e-card data of one runner. Log records are fed in through
 * world.live() first, then the window is opened by runner ID through the facade, and its summary
 * text, its grid and its box for unreadable text are compared. The grid has one row for each unit
 * on the card and, after three fixed columns, one column for each class that has controls, marked
 * with the unit's place on that course.
 */
#include "EcardWindowWorld.h"

#include <timing/frmBackupLabel.h>
#include <timing/frmEcardInfo.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class InfoWindow : public ::testing::Test {
protected:
    // Returns the window that was not there before the call, or null if none was added. Comparing
    // with the earlier children matters because a window closed by a previous row may still await
    // its deletion.
    frmEcardInfo* open(qint32 id)
    {
        const auto before = w.mainForm.findChildren<frmEcardInfo*>();
        w.facade.ShowEcardInfomation(id);
        for (frmEcardInfo* window : w.mainForm.findChildren<frmEcardInfo*>())
            if (!before.contains(window))
                return window;
        return nullptr;
    }
    static QStringList column(const QAbstractItemModel* model, int c)
    {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data().toString();
        return texts;
    }

    EcardWindowWorld w;
};

} // namespace

TEST_F(InfoWindow, SummaryTexts)
{
    // Runner 3 gets a log whose type is not REGNLY, which counts as no e-card data. Runner 4 gets
    // the right type with text that cannot be read, which counts as abnormal.
    w.world.live(QStringLiteral("Ｅカードログ,3,OTHER,x"));
    w.world.live(QStringLiteral("Ｅカードログ,4,REGNLY,garbage"));
    struct Row {
        const char* name;
        qint32 id;
        QString info;
        bool grid;
        bool abnormal;
    };
    // No row has a readable read, so the grid stays hidden throughout. The 504 of the last row
    // cannot come from the text garbage; it is the card known for runner 4.
    const Row rows[] = {
        {"ID 0", 0, "データが見つかりません", false, false},
        {"an ID of no runner", 777, "データが見つかりません", false, false},
        {"no e-card log", 2, "Ｅカードデータはありません", false, false},
        {"a log of another type", 3, "Ｅカードデータはありません", false, false},
        {"a log that is no read", 4, "Ｅカード番号 : 504", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmEcardInfo* window = open(row.id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ｅカード情報"));
        EXPECT_EQ(window->infoText(), row.info);
        EXPECT_EQ(window->findChild<QTableView*>(QStringLiteral("grdEcard"))->isVisible(), row.grid);
        auto* abnormal = window->findChild<QPlainTextEdit*>(QStringLiteral("txtAbnormal"));
        EXPECT_EQ(abnormal->isVisible(), row.abnormal);
        // The box holds only what follows the type in the record, without the ID and REGNLY.
        if (row.abnormal) {
            EXPECT_EQ(abnormal->toPlainText(), QStringLiteral("garbage"));
        }
        EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
        window->close();
    }
}

TEST_F(InfoWindow, TheCardsRecordsAndWhatEachCodeStandsFor)
{
    // The read carries card 501, the runner's own, so the summary has no notice of a wrong card.
    w.world.live(QStringLiteral("Ｅカードログ,1,REGNLY,") + EcardWindowWorld::spareRead(501));
    frmEcardInfo* window = open(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->infoText(), QStringLiteral("クラス : M21A    Ｅカード番号 : 501    ペナチェック : OK"));
    auto* grid = window->findChild<QTableView*>(QStringLiteral("grdEcard"));
    ASSERT_TRUE(grid->isVisible());
    QAbstractItemModel* model = grid->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"番号", "経過時間", "通過時刻", "M21A", "W21A", "M21B", "H21"}))
        << "class N has no control and no column";
    EXPECT_EQ(column(model, 0), (QStringList{"0", "31", "32", "33", "250"}));
    EXPECT_EQ(column(model, 1), (QStringList{"0:00:00", "0:05:00", "0:10:00", "0:15:00", "0:32:00"}));
    // The clock times count back from the read: 10:30:00 less the last elapsed time 0:32:00 puts
    // unit 0 at 09:58:00, and unit 31, five minutes later, at 10:03:00.
    EXPECT_EQ(column(model, 2), (QStringList{"09:58:00", "10:03:00", "10:08:00", "10:13:00", "10:30:00"}));
    // M21A has 31, 32 and 33 as its controls 1 to 3. W21A uses none of the card's units, so only
    // the start mark appears in its column.
    EXPECT_EQ(column(model, 3), (QStringList{"△", " 1", " 2", " 3", ""}));
    EXPECT_EQ(column(model, 4), (QStringList{"△", "", "", "", ""}));

    auto* label = window->findChild<QPushButton*>(QStringLiteral("Command2"));
    // The button is enabled only with a readable read, and the label window it opens is a child of
    // this one.
    ASSERT_TRUE(label->isEnabled());
    label->click();
    const auto labels = window->findChildren<frmBackupLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.constFirst()->isVisible());
    window->close();
}

TEST_F(InfoWindow, RepeatedUnitsFinishUnitsAndAWrongCard)
{
    // Runner 6 (H21, no card of its own) with a read of card 1234: unit 62
    // serves positions 2 and 5, unit 100 position 6 and the finish.
    w.world.live(QStringLiteral("Ｅカードログ,6,REGNLY,")
                 + regnlyText(1234, {{61, QStringLiteral("00:02:00")},
                                     {62, QStringLiteral("00:05:00")},
                                     {100, QStringLiteral("00:10:00")},
                                     {250, QStringLiteral("00:20:00")}}));
    frmEcardInfo* window = open(6);
    ASSERT_NE(window, nullptr);
    // The verdict of the penalty check stands between the two compared ends and is left open here.
    EXPECT_TRUE(window->infoText().startsWith(QStringLiteral("クラス : H21    Ｅカード番号 : 1234    ペナチェック : ")));
    EXPECT_TRUE(window->infoText().endsWith(QStringLiteral("     *** 間違ったＥカードが読み込まれてます ***")));
    const QAbstractItemModel* model = window->findChild<QTableView*>(QStringLiteral("grdEcard"))->model();
    // Column 6 is H21. Unit 62 lists both of its places, whereas unit 100 shows the finish mark
    // alone and not its place 6.
    EXPECT_EQ(column(model, 6), (QStringList{"△", " 1", " 2 5", "◎", ""}));
    window->close();
}
