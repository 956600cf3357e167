/*
 * Drives the class settings editor from stored values to the records it sends. The fixture feeds a
 * class list and journal records into a wired world, opens the editor through the facade and reads
 * its seven boxes. ClassEditFields is also tested alone: it compares the shown texts with the
 * typed ones and yields the fields to send, or a refusal. The last test presses OK and looks at
 * what reached the fake connection. Windows are deleted late, so the tests call settle() between
 * opening and counting them.
 */
#include "EcardWorld.h"
#include "MessageBoxAnswers.h"

#include <data/main/clsClassData.h>
#include <function/edit/frmClassEdit.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// M21A has every setting, W21A none but the default prize places, OPEN a limit of 1:30:00 and a start
// shift of 15 minutes earlier.
class frmClassEditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        // The class list goes in before the journal, whose クラス情報 records refer to the classes by
        // name. Position in this list gives the number used to open a class: M21A is 1, W21A is 2,
        // OPEN is 3.
        world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                                     QStringLiteral("W21A,Ｅカード"), QStringLiteral("OPEN,手書き")});
        world.line.RaiseStartListArrival(QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")});
        // The seven values after the class name stand in the order of txtData0 to txtData6, so the
        // 90 and -15 of OPEN land in the last two boxes.
        world.journal({QStringLiteral("クラス情報,M21A,3,12,5,12.5,150,100,20"),
                       QStringLiteral("クラス情報,OPEN,,,,,,90,-15")});
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    void TearDown() override { settle(); }
    // Deferred deletes are asked for by type, since without a running event loop the plain call
    // leaves them queued and a closed window would still be found as a child.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives the newest editor under the main form, or null if there is none. An editor left from
    // an earlier call would be returned in place of null, so close and settle first.
    frmClassEdit* open(qint32 id)
    {
        facade.ShowClassEdit(id);
        settle();
        const auto all = mainForm.findChildren<frmClassEdit*>();
        return all.isEmpty() ? nullptr : all.constLast();
    }
    static QStringList boxTexts(frmClassEdit* w)
    {
        QStringList texts;
        for (int i = 0; i < 7; ++i)
            texts << w->findChild<QLineEdit*>(QStringLiteral("txtData%1").arg(i))->text();
        return texts;
    }
    // Keeps just the change and log records, in the order sent, so that other traffic does not
    // disturb an exact comparison.
    QStringList sentRecords() const
    {
        QStringList texts;
        for (const QString& text : world.fake->sentTexts())
            if (text.startsWith(QStringLiteral("-1>ChangeData:")) || text.startsWith(QStringLiteral("-1>OperationLog:")))
                texts << text;
        return texts;
    }

    // Members are built in this order and destroyed in reverse: the directory scope is in place
    // before the configuration and outlives it, and the facade goes before the world, form and
    // configuration it was wired to.
    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    MessageBoxAnswers boxes;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};

} // namespace

TEST_F(frmClassEditWindow, FillShowsTheStoredValues)
{
    const struct {
        const char* name;
        qint32 id;
        QStringList boxes; // empty: no window
    } rows[] = {
        {"every setting", 1, {"3", "12", "5", "12.5", "150", "100", "20"}},
        {"no setting but the default prize places", 2, {"3", "", "", "", "", "", ""}},
        {"log form of class 3", 10000003, {"3", "", "", "", "", "90", "-15"}},
        {"above the count", 4, {}},
        {"zero", 0, {}},
        {"below zero", -1, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        frmClassEdit* w = open(r.id);
        if (r.boxes.isEmpty()) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(boxTexts(w), r.boxes);
        w->close();
        settle();
    }
}

// An unchanged box gives an empty field, and no change at all gives no result. Comparison is by
// value: a full-width ３ over a shown 3 counts as unchanged. A changed count is rounded, 2.5 to 2
// and 3.5 to 4, while text that is no number, or an emptied percentage, becomes 0. Out-of-range
// minutes still appear in the fields, together with the refusal text.
TEST_F(frmClassEditWindow, OnlyChangedBoxesAreSent)
{
    const QStringList shown{"3", "12", "5", "12.5", "150", "90", "-15"};
    const struct {
        const char* name;
        QStringList typed;
        QStringList fields; // empty: nothing to send
        QString refusal;
    } rows[] = {
        {"nothing changed", shown, {}, ""},
        {"only the shift", {"3", "12", "5", "12.5", "150", "90", "-20"}, {"", "", "", "", "", "", "-20"}, ""},
        {"percentages keep their decimals", {"3", "12", "5", "13.75", "", "90", "-15"}, {"", "", "", "13.75", "0", "", ""}, ""},
        {"counts rounded halves to even", {"2.5", "3.5", "x", "12.5", "150", "90", "-15"}, {"2", "4", "0", "", "", "", ""}, ""},
        {"full-width digits", {"３", "12", "5", "12.5", "150", "９１", "-15"}, {"", "", "", "", "", "91", ""}, ""},
        {"minutes too large", {"3", "12", "5", "12.5", "150", "32768", "-15"}, {"", "", "", "", "", "32768", ""},
         "分は -32768 から 32767 の範囲で入力して下さい"},
        {"minutes too small", {"3", "12", "5", "12.5", "150", "90", "-32769"}, {"", "", "", "", "", "", "-32769"},
         "分は -32768 から 32767 の範囲で入力して下さい"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<ClassEditChange> change = ClassEditFields(shown, r.typed);
        ASSERT_EQ(change.has_value(), !r.fields.isEmpty());
        if (change) {
            EXPECT_EQ(change->fields, r.fields);
            EXPECT_EQ(change->refusal, r.refusal);
        }
    }
}

TEST_F(frmClassEditWindow, OKSendsTheChangeAndItsLogLine)
{
    frmClassEdit* w = open(1);
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    settle();
    EXPECT_TRUE(sentRecords().isEmpty()) << "nothing changed, nothing sent";
    EXPECT_EQ(open(1) != nullptr, true);

    w = mainForm.findChildren<frmClassEdit*>().constLast();
    w->findChild<QLineEdit*>(QStringLiteral("txtData6"))->setText(QStringLiteral("-5"));
    // 40000 is above 32767, so the valid -5 in the other box must not be sent either. The window
    // has to survive the refusal, as the same pointer is used for the correction.
    w->findChild<QLineEdit*>(QStringLiteral("txtData5"))->setText(QStringLiteral("40000"));
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("クラス設定|分は -32768 から 32767 の範囲で入力して下さい")});
    EXPECT_TRUE(sentRecords().isEmpty());

    w->findChild<QLineEdit*>(QStringLiteral("txtData5"))->setText(QStringLiteral("100"));
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    settle();
    // Putting 100 back makes txtData5 unchanged again, so six empty fields precede the -5. The
    // change goes out before its log line, which names class 1 as 10000001.
    EXPECT_EQ(sentRecords(), (QStringList{QStringLiteral("-1>ChangeData:2;クラス情報,M21A,,,,,,,-5"),
                                          QStringLiteral("-1>OperationLog:2;10000001,【クラス設定】 M21A")}));
    EXPECT_TRUE(mainForm.findChildren<frmClassEdit*>().isEmpty());
}
