/*
 * Drives the runner-option window through the facade and checks what it shows, what it sends and
 * when it refuses to work. The fixture opens a window from a runner ID and a comma-separated key;
 * the tests then type and click through named child widgets and compare the records sent since a
 * remembered count. A window holds the lock on its runner while it is open, so two windows on one
 * runner cannot both edit.
 */
#include "ResultEditWorld.h"

#include <function/edit/frmRunnerOption.h>

namespace {

class frmRunnerOptionWindow : public ResultEditWorld {
protected:
    frmRunnerOption* open(qint32 id, const QString& key)
    {
        facade.ShowRunnerOption(id, key);
        return window<frmRunnerOption>();
    }
};

} // namespace

TEST_F(frmRunnerOptionWindow, TheKeyAndWhatOKSends)
{
    struct Row {
        const char* name;
        QString key;
        QString typed; // empty: OK on the value as shown
        QString caption;
        QString shown;
        // The data change comes first and its log entry second; the comparison is on the whole
        // list, so order and count both matter.
        QStringList sent;
    };
    // The key is cut at its first three commas and the rest is the value. "OPTION,CLUB2,第二所属,a,b"
    // gives the caption 第二所属 and the value "a,b", shown with a full-width comma so that the record
    // sent keeps its number of fields.
    const Row rows[] = {
        {"no seed yet", "SEED,,シード,", "3", "シード", "",
         {"-1>ChangeData:2;参加者オプションデータ,21,SEED,,シード,3",
          "-1>OperationLog:2;21,【オプションデータ】 (21) 山田 太郎 [シード]3"}},
        {"blanks around the items: the head trimmed, the value not", " RESULT , KSEN_RESULT , 計セン修正記録 , DNF ", "",
         "計セン修正記録", " DNF ",
         {"-1>ChangeData:2;参加者オプションデータ,21,RESULT,KSEN_RESULT,計セン修正記録, DNF ",
          "-1>OperationLog:2;21,【オプションデータ】 (21) 山田 太郎 [計セン修正記録] DNF "}},
        {"a value holding a comma goes back as one field", "OPTION,CLUB2,第二所属,a,b", "", "第二所属", "a，b",
         {"-1>ChangeData:2;参加者オプションデータ,21,OPTION,CLUB2,第二所属,a，b",
          "-1>OperationLog:2;21,【オプションデータ】 (21) 山田 太郎 [第二所属]a，b"}},
        {"typed separators are dropped", "NEXT_RUNNER,,次走者ＩＤ,", "2;2|", "次走者ＩＤ", "",
         {"-1>ChangeData:2;参加者オプションデータ,21,NEXT_RUNNER,,次走者ＩＤ,22",
          "-1>OperationLog:2;21,【オプションデータ】 (21) 山田 太郎 [次走者ＩＤ]22"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the window opens, so records of earlier rows stay out of the comparison.
        const qsizetype from = sentCount();
        frmRunnerOption* w = open(21, row.key);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(label(w, "lblKey"), row.caption);
        EXPECT_EQ(text(w, "txtValue"), row.shown);
        if (!row.typed.isEmpty())
            type(w, "txtValue", row.typed);
        click(w, "cmdOK");
        EXPECT_EQ(sentRecords(from), row.sent);
        EXPECT_EQ(window<frmRunnerOption>(), nullptr);
        // The next row opens runner 21 again and would be refused if the lock outlived the window.
        EXPECT_FALSE(locks.locked(21));
    }
}

TEST_F(frmRunnerOptionWindow, NothingCanBeSentWithoutTheRunnerOrItsLock)
{
    frmRunnerOption* first = open(22, QStringLiteral("SEED,,シード,1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(locks.locked(22));
    // The first window still holds the lock on 22, so this one opens with its input and OK
    // disabled.
    frmRunnerOption* second = open(22, QStringLiteral("SEED,,シード,1"));
    ASSERT_NE(second, first);
    EXPECT_EQ(label(second, "lblKey"), "変更できません") << "a second window on one runner";
    EXPECT_FALSE(child<QPushButton>(second, "cmdOK")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(second, "txtValue")->isEnabled());
    frmRunnerOption* missing = open(99, QStringLiteral("SEED,,シード,1"));
    EXPECT_EQ(label(missing, "lblKey"), "変更できません") << "no such runner";
    // Both refused windows have to go, since the last check expects no window of this type to be
    // left.
    missing->close();
    second->close();

    // The runner goes while the window is open: nothing to send, it closes.
    const qsizetype from = sentCount();
    world.live(QStringLiteral("ID削除,22"));
    click(first, "cmdOK");
    EXPECT_TRUE(sentRecords(from).isEmpty());
    EXPECT_EQ(window<frmRunnerOption>(), nullptr);
}
