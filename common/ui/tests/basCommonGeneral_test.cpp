/*
 * Checks the helpers that keep record-breaking characters out of input boxes, and those that show
 * and focus windows or convert twips. The filter is tried first as plain functions on one code and
 * on a whole text, then installed on real boxes, where typing, pasting and input-method commits
 * have to end in the same cleaned text. The window helpers run against a main form held by the
 * fixture, and some are also called with a null one, which they have to accept. Focus checks wait
 * until a window is really active, because activation arrives through the event loop.
 */
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace basCommonGeneral;

namespace {

// FilterKeyAscii changes the code in place: a dropped character becomes 0, another code comes back
// as it was. The full-width rows look like the separators but have other codes, 0xFF0C against
// 0x2C for the comma, and have to survive.
TEST(basCommonGeneralKeyFilter, DropsTheRecordBreakingCharactersOnly)
{
    struct Row {
        const char* name;
        int code;
        bool dropped;
    };
    const Row rows[] = {
        {"double quote", '"', true},
        {"apostrophe", '\'', true},
        {"comma", ',', true},
        {"slash", '/', true},
        {"semicolon", ';', true},
        {"less than", '<', true},
        {"equals", '=', true},
        {"greater than", '>', true},
        {"vertical bar", '|', true},
        {"full stop", '.', false},
        {"colon", ':', false},
        {"question mark", '?', false},
        {"backslash", '\\', false},
        {"blank", ' ', false},
        {"letter", 'a', false},
        {"digit", '7', false},
        {"backspace", 8, false},
        {"hiragana", 0x3042, false},
        {"full-width comma", 0xFF0C, false},
        {"full-width slash", 0xFF0F, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int code = row.code;
        FilterKeyAscii(code);
        EXPECT_EQ(code, row.dropped ? 0 : row.code);
    }
}

// Tab, carriage return and line feed each become one blank instead of vanishing, so the text with
// all three has one blank after a and two after b. Separators go without leaving a gap.
TEST(basCommonGeneralKeyFilter, CleansWholeTextsLikeTypedOnes)
{
    struct Row {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"plain name", "山田 太郎", "山田 太郎"},
        {"separators dropped", "a,b;c|d", "abcd"},
        {"quotes and slash dropped", "\"O'Neil\"/A", "ONeilA"},
        {"markup dropped", "<b>=x", "bx"},
        {"tab and line ends become blanks", "a\tb\r\nc", "a b  c"},
        {"full-width separators kept", "ａ，ｂ；ｃ｜", "ａ，ｂ；ｃ｜"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(filterFieldText(QString::fromUtf8(row.text)), QString::fromUtf8(row.expected));
    }
}

// Gives each test a shown window as parent for its boxes; they are made with new and deleted along
// with the window.
class KeyFilterBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(300, 100);
        m_window.show();
    }
    // Plays an input method handing over finished text. It arrives in one event without key
    // presses, so a filter that looked at key events alone would miss it.
    void commit(QWidget* target, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }

    QWidget m_window;
};

TEST_F(KeyFilterBox, LineEditDropsTypedPastedAndComposedSeparators)
{
    auto* edit = new QLineEdit(&m_window);
    installKeyFilter(edit);
    edit->setFocus();

    QTest::keyClicks(edit, QStringLiteral("ab,c/d"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));

    // The cleaned clipboard text is "xyz w", five characters, put in at position 2 between "ab"
    // and "cd", so the cursor belongs at 2 + 5 = 7. Pasting in the middle would show up a cursor
    // sent to the end, at 9.
    QApplication::clipboard()->setText(QStringLiteral("x;y|z\tw"));
    edit->setCursorPosition(2);
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("abxyz wcd"));
    EXPECT_EQ(edit->cursorPosition(), 7) << "the cursor stays after the pasted text";

    edit->clear();
    commit(edit, QStringLiteral("田中,太郎"));
    EXPECT_EQ(edit->text(), QStringLiteral("田中太郎"));
}

TEST_F(KeyFilterBox, EditableComboBoxIsFilteredThroughItsLineEdit)
{
    auto* combo = new QComboBox(&m_window);
    combo->setEditable(true);
    installKeyFilter(combo);
    QApplication::clipboard()->setText(QStringLiteral("クラブ,A"));
    combo->lineEdit()->paste();
    EXPECT_EQ(combo->currentText(), QStringLiteral("クラブA"));
}

TEST_F(KeyFilterBox, TextTypedIntoAComboBoxLetsItsEntryGoQuietly)
{
    auto* combo = new QComboBox(&m_window);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("100 %"), QStringLiteral("50 %")});
    combo->setCurrentIndex(0);
    // Qt emits textEdited for the user's edits and not for setText, so text set by code does not
    // call the handler again.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                     [combo](const QString& text) { comboTextTyped(combo, text); });
    // Made after the first entry is chosen, so the count covers the typing alone.
    const QSignalSpy choices(combo, &QComboBox::currentIndexChanged);
    combo->lineEdit()->setFocus();
    combo->lineEdit()->setCursorPosition(1);

    // A 5 typed at position 1 of "100 %" gives "1500 %". Going to index -1 makes Qt empty the line
    // edit of an editable box, so the typed text and cursor position 2 have to outlast that
    // change.
    QTest::keyClick(combo->lineEdit(), Qt::Key_5);
    EXPECT_EQ(combo->currentIndex(), -1) << "a typed text stands for no entry, even one it starts like";
    EXPECT_EQ(combo->currentText(), QStringLiteral("1500 %"));
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 2);
    EXPECT_EQ(choices.count(), 0) << "typing is no choice";

    QTest::keyClick(combo->lineEdit(), Qt::Key_0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("15000 %")) << "without an entry the text is left alone";
    EXPECT_EQ(combo->lineEdit()->cursorPosition(), 3);
}

TEST_F(KeyFilterBox, PlainTextEditKeepsItsLineBreaksAndCleansEachLine)
{
    auto* edit = new QPlainTextEdit(&m_window);
    installKeyFilter(edit);
    edit->setFocus();

    QTest::keyClicks(edit, QStringLiteral("a;b"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ab"));

    // The line break stays while the text on both sides of it is filtered: "c,d" becomes "cd" and
    // "e|f" becomes "ef". The cursor has to end behind the paste, since the commit below goes in
    // there.
    QApplication::clipboard()->setText(QStringLiteral("c,d\ne|f"));
    edit->paste();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abcd\nef"));
    EXPECT_EQ(edit->textCursor().position(), edit->toPlainText().size());

    commit(edit, QStringLiteral("<g>"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abcd\nefg"));
}

class MainFormHelpers : public ::testing::Test {
protected:
    // Closes windows a failed test left open, so that they do not disturb the activation in the
    // next one. Once a test has reset m_main, the comparison is with null and spares no window.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m_main.get() && w->isVisible())
                w->close();
    }

    // Held by pointer so that a test can destroy the main form midway and see what becomes of the
    // windows it owns.
    std::unique_ptr<QWidget> m_main = std::make_unique<QWidget>();
};

TEST_F(MainFormHelpers, ShowFormOwnsTheWindowByTheMainFormWhenThereIsOne)
{
    m_main->show();
    QPointer<QWidget> owned = new QWidget;
    ShowForm(owned, 0, m_main.get());
    EXPECT_EQ(owned->parentWidget(), m_main.get());
    EXPECT_TRUE(owned->isWindow());
    EXPECT_TRUE(owned->isVisible());

    auto unowned = std::make_unique<QWidget>();
    ShowForm(unowned.get(), 0, nullptr);
    EXPECT_EQ(unowned->parentWidget(), nullptr);
    EXPECT_TRUE(unowned->isVisible());

    m_main.reset();
    EXPECT_TRUE(owned.isNull()) << "an owned window closes with its main window";
}

TEST_F(MainFormHelpers, ShowFormModalReturnsOnlyAfterTheWindowClosed)
{
    m_main->show();
    for (bool isDialog : {true, false}) {
        SCOPED_TRACE(isDialog ? "dialog" : "plain window");
        QWidget* form = isDialog ? new QDialog : new QWidget;
        bool closedFirst = false;
        // Mode 1 has to block until the window closes. The closing step is queued beforehand and
        // can run only from an event loop inside ShowForm. A plain QWidget has no exec() of its
        // own, hence both kinds.
        QTimer::singleShot(0, form, [form, &closedFirst] {
            EXPECT_TRUE(form->isVisible());
            closedFirst = true;
            form->close();
        });
        ShowForm(form, 1, m_main.get());
        EXPECT_TRUE(closedFirst);
        EXPECT_FALSE(form->isVisible());
        delete form;
    }
}

TEST_F(MainFormHelpers, FocusMainFormLeavesAMinimisedMainFormAlone)
{
    QWidget other;
    m_main->show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    FocusMainForm(m_main.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));

    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    m_main->showMinimized();
    FocusMainForm(m_main.get());
    // Handles pending events first, so that a restore or activation still under way would show in
    // the checks.
    QApplication::processEvents();
    EXPECT_TRUE(m_main->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &other);

    FocusMainForm(nullptr);
}

TEST_F(MainFormHelpers, WaitCursorOnTheMainFormOnly)
{
    SetWaitCursor(true, m_main.get());
    EXPECT_EQ(m_main->cursor().shape(), Qt::WaitCursor);
    SetWaitCursor(false, m_main.get());
    EXPECT_EQ(m_main->cursor().shape(), Qt::ArrowCursor);
    SetWaitCursor(true, nullptr);
    RefreshMainForm(nullptr);
}

TEST_F(MainFormHelpers, SafeSetFocusIgnoresWhatCannotTakeTheFocus)
{
    m_main->show();
    m_main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    auto* first = new QLineEdit(m_main.get());
    auto* second = new QLineEdit(m_main.get());
    // Children added to a window already shown stay hidden until shown themselves, and a hidden
    // widget does not get the focus.
    first->show();
    second->show();
    first->setFocus();

    SafeSetFocus(second);
    EXPECT_TRUE(second->hasFocus());

    QObject notAControl;
    SafeSetFocus(&notAControl);
    SafeSetFocus(nullptr);
    EXPECT_TRUE(second->hasFocus());
}

} // namespace

// An inch is 1440 twips, so 96 DPI makes 15 twips a pixel. 4000 / 15 = 266.67 rounds to 267
// pixels, and 267 * 15 = 4005; cutting off would give 3990. The figures hold at this DPI only,
// hence the skip.
TEST(basCommonGeneralTwips, FifteenTwipsAPixelAtNinetySixDpi)
{
    if (QGuiApplication::primaryScreen()->logicalDotsPerInch() != 96.0)
        GTEST_SKIP() << "the screen is not at 96 DPI";
    EXPECT_EQ(basCommonGeneral::TwipsToPixels(1440), 96);
    EXPECT_EQ(basCommonGeneral::TwipsToPixels(15), 1);
    EXPECT_EQ(basCommonGeneral::TwipsToPixels(0), 0);
    EXPECT_EQ(basCommonGeneral::PixelsToTwips(96), 1440);
    EXPECT_EQ(basCommonGeneral::PixelsToTwips(-67), -1005);
    EXPECT_EQ(basCommonGeneral::PixelsToTwips(163), 2445);
    EXPECT_EQ(basCommonGeneral::PixelsToTwips(basCommonGeneral::TwipsToPixels(4000)), 4005)
        << "the nearest whole pixel and back";
}
