/*
 * Checks how a card laid on a simulated reading unit becomes the arrow-joined text and the card
 * picture of frmReadingUnit. The table test converts cards built in memory, with no window. The
 * fixture tests send frames through a pseudo-terminal to the window's reader and collect the texts
 * of its ReadData signal in a list. A read arrives some time after the card is laid, so the tests
 * wait on that list before comparing.
 */
#include <launcher/ctlEcard250Reader.h>
#include <launcher/frmReadingUnit.h>

#include <data/ecard/clsBackupLabel.h>
#include <data/ecard/clsEcardTagData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Punch {
    int slot;
    int code;
};

// A card with its start in slot 1 and the given punches, each a minute
// after the one before.
Emit250FrameBuilder cardWith(int number, const std::vector<Punch>& punches)
{
    Emit250FrameBuilder card;
    // Slot 1 gets code 0 at time 0, and a punch gets 60 seconds times its slot: slot 2 is at 120,
    // slot 50 at 3000.
    card.card(number).week(7).year(11).slot(1, 0, 0);
    for (const Punch& p : punches)
        card.slot(p.slot, p.code, 60 * p.slot);
    return card;
}

TEST(frmReadingUnitLearning, UnitTextsFromCards)
{
    struct Row {
        const char* name;
        std::vector<Punch> punches;
        QString unitData;
    };
    // The leading 0 stands whatever slot 1 holds: with 45 there and 31 in slot 2 the text is still
    // 0→31. Empty slots add nothing, so slots 2 and 50 alone give 0→31→99.
    const Row rows[] = {
        {"four units", {{2, 31}, {3, 32}, {4, 33}, {5, 51}}, QStringLiteral("0→31→32→33→51")},
        {"the reading unit's 250 is left out", {{2, 31}, {3, 250}, {4, 32}}, QStringLiteral("0→31→32")},
        {"no punches", {}, QStringLiteral("0")},
        {"slot 1 is not looked at", {{1, 45}, {2, 31}}, QStringLiteral("0→31")},
        {"the last slot counts", {{2, 31}, {50, 99}}, QStringLiteral("0→31→99")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsEcardTagData card;
        card.ReadData(cardWith(1234, row.punches).build());
        EXPECT_EQ(frmReadingUnit::UnitDataOf(card), row.unitData);
    }
}

// The window on a pseudo-terminal (COM2) fed by a simulated unit, connected
// by the operator with the reader's own button.
class frmReadingUnitOnAUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM2", pty.slavePath()).ok());
        window = std::make_unique<frmReadingUnit>();
        QObject::connect(window.get(), &frmReadingUnit::ReadData, [this](const QString& text) { learned << text; });
        window->show();
    }

    QLabel* picture() const { return window->findChild<QLabel*>("Label1"); }

    // Members are destroyed in reverse order: the window goes before the simulated unit, the unit
    // before the terminal it refers to, and the configuration folder last.
    ConfigDirScope config;
    PseudoTerminal pty;
    Emit250Unit unit{pty};
    std::unique_ptr<frmReadingUnit> window;
    QStringList learned;
};

TEST_F(frmReadingUnitOnAUnit, ShowsItsTextsAndTheEmptyLabel)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正解カード読み取り"));
    EXPECT_EQ(window->findChild<QLabel*>("Label5")->text(), QStringLiteral("裏から見たイメージ"));
    EXPECT_EQ(window->findChild<QLabel*>("Label2")->text(),
              QStringLiteral("設定したいクラスのクラス名をクリックしてからＥカードをセットしてください"));
    QLabel* note = window->findChild<QLabel*>("Label3");
    EXPECT_EQ(note->text(), QStringLiteral("リフトアップスタート・パンチングフィニッシュではない場合はＥカード読み取り後"
                                           "ユニット設定ウインドウでに再設定してください"));
    EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(window->reader()->isConnected()) << "the window does not connect the reader";
    // The reader starts on port 1 although the terminal is configured as COM2, so a test that
    // reads cards has to set port 2 itself.
    EXPECT_EQ(window->reader()->ComPort(), 1);
    // AllImage ends its lines with CR LF and the label has no final line end. After the
    // replacement that end is one character, which chopped(1) drops.
    EXPECT_EQ(window->labelText(), clsBackupLabel().AllImage().replace("\r\n", "\n").chopped(1));

    // A fixed-pitch face whose full-width marks take two cells, so the
    // picture's columns line up whatever is marked.
    const QFont font = picture()->font();
    // QFontInfo tells the face really in use, where the QFont would only repeat the one asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans Mono CJK JP"));
    const QFontMetrics metrics(font);
    const int cell = metrics.horizontalAdvance(u'0');
    for (const QChar mark : {u'・', u'●', u'▲', u'　'})
        EXPECT_EQ(metrics.horizontalAdvance(mark), 2 * cell) << QString(mark).toStdString();
}

TEST_F(frmReadingUnitOnAUnit, LearnsOnceForEveryCardTheReaderTakes)
{
    // The port has to be set before the button is clicked, since the click connects.
    window->reader()->setComPort(2);
    QTest::mouseClick(window->reader()->findChild<QPushButton*>("cmdMode"), Qt::LeftButton);
    ASSERT_TRUE(window->reader()->isConnected());

    const Emit250FrameBuilder model = cardWith(5001, {{2, 31}, {3, 32}, {4, 33}, {5, 51}, {6, 250}});
    unit.lay(model, Emit250Unit::Read{3, QByteArray("\x20\x20", 2), false, 13});
    ASSERT_TRUE(waitUntil([this] { return !learned.isEmpty(); }));
    EXPECT_EQ(learned, QStringList{QStringLiteral("0→31→32→33→51")});

    // The expected picture is made from the same frame without the window, so the whole label is
    // compared and not only its pins.
    clsEcardTagData read;
    read.ReadData(model.build());
    clsBackupLabel expected;
    expected.TagData(read);
    EXPECT_EQ(window->labelText() + "\n", expected.AllImage().replace("\r\n", "\n"));
    EXPECT_EQ(window->labelText().count(u'●'), 4) << "one pin for each punched unit with a pin";

    // The same card again with the same contents teaches nothing new.
    unit.lay(model);
    // No signal is expected here, so there is nothing to wait for. An unwanted second one gets
    // time to arrive before the count is checked.
    settle();
    EXPECT_EQ(learned.size(), 1);

    // Another card, then the model again: both count.
    unit.lay(cardWith(5002, {{2, 40}}));
    ASSERT_TRUE(waitUntil([this] { return learned.size() == 2; }));
    unit.lay(model, Emit250Unit::Read{2, {}, false, 1});
    ASSERT_TRUE(waitUntil([this] { return learned.size() == 3; }));
    // A repeat is judged against the card just before it: the model counts again because 5002 came
    // between.
    EXPECT_EQ(learned, (QStringList{QStringLiteral("0→31→32→33→51"), QStringLiteral("0→40"), QStringLiteral("0→31→32→33→51")}));
}

} // namespace
