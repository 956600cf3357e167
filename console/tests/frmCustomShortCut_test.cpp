/*
 * Opens the shortcut editor on a configuration the test has filled, works it as an operator would
 * and checks what it shows and what lands in the store. Showing the window loads the sets, so the
 * store has to be filled before open(); OK writes the sets back, and cancel writes nothing. Under
 * MAIN, CUSTOM_SHORTCUT_n holds the title of set n, counted from 1, and CUSTOM_SHORTCUT_n_j the
 * function of its button j, counted from 0, as "code,title,explanation".
 */
#include <console/screen/frmCustomShortCut.h>

#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/WindowFit.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The editor on a configuration the test fills, opened and driven as an
// operator does: choosing a set, picking functions, typing a title.
class frmCustomShortCutTest : public ::testing::Test {
protected:
    void open()
    {
        m_editor.show();
        QCoreApplication::processEvents();
    }
    void store(const QString& item, const QString& value) { m_config.setValue(QStringLiteral("MAIN"), item, value); }
    QString stored(const QString& item) const { return m_config.Value(QStringLiteral("MAIN"), item); }
    void chooseSet(int set) { m_editor.setList()->setCurrentIndex(set - 1); }
    // Picks the entry of the given title in button j's list, as a click does.
    void pick(int button, const QString& title, int occurrence = 0)
    {
        // A title can occur twice in the list, so occurrence picks among equals: it drops by one
        // at each match, and a value of 1 takes the second.
        QComboBox* list = m_editor.functionList(button);
        int index = -1;
        for (int n = 0; n < list->count(); ++n)
            if (list->itemText(n) == title && occurrence-- == 0) {
                index = n;
                break;
            }
        // A failed ASSERT only leaves this helper; the test itself goes on.
        ASSERT_GE(index, 0) << title.toStdString();
        list->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so
        // the signal is raised by hand.
        emit list->activated(index);
    }
    void typeTitle(const QString& text)
    {
        // Typed through an input method: the text arrives whole.
        m_editor.titleBox()->selectAll();
        m_editor.titleBox()->insert(text);
    }

    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    int m_saved = 0;
    // Declared last because it takes the address of m_config and its callback uses m_saved; both
    // must outlive it.
    frmCustomShortCut m_editor{&m_config, [this] { ++m_saved; }};
};

TEST_F(frmCustomShortCutTest, TheFunctionListHasItsSixtyTwoEntries)
{
    const QList<ShortCutTable::Item>& list = frmCustomShortCut::FunctionList();
    ASSERT_EQ(list.size(), 62);
    QSet<int> codes;
    for (const ShortCutTable::Item& item : list)
        codes.insert(item.code);
    // A QSet drops duplicates, so 62 codes from 62 entries means no code is used twice.
    EXPECT_EQ(codes.size(), 62) << "each code once";
    EXPECT_EQ(frmCustomShortCut::StoredText(list.first()), QStringLiteral("0,なし,"));
    EXPECT_EQ(frmCustomShortCut::StoredText(list[13]), QStringLiteral("1027,接続,計センネットワークに接続します"));
    EXPECT_EQ(list[27].title, QStringLiteral("GSYSｽﾀｰﾄ"));
    EXPECT_EQ(list.last().code, 1003);
    open();
    EXPECT_EQ(m_editor.windowTitle(), QStringLiteral("カスタムショートカットの設定"));
    EXPECT_EQ(m_editor.setList()->count(), 9);
    EXPECT_EQ(m_editor.setList()->itemText(0), QStringLiteral("カスタム１"));
    EXPECT_EQ(m_editor.setList()->itemText(8), QStringLiteral("カスタム９"));
    EXPECT_EQ(m_editor.functionList(5)->count(), 62);
}

TEST_F(frmCustomShortCutTest, StoredSetsLoadWithTheirTitlesAndButtons)
{
    store(QStringLiteral("CUSTOM_SHORTCUT_2"), QStringLiteral("受付"));
    store(QStringLiteral("CUSTOM_SHORTCUT_2_0"), QStringLiteral("1004,当日申込,"));
    store(QStringLiteral("CUSTOM_SHORTCUT_2_1"), QStringLiteral("abc,何か,"));
    store(QStringLiteral("CUSTOM_SHORTCUT_2_2"), QStringLiteral("999,未知,"));
    open();
    EXPECT_EQ(m_editor.titleBox()->text(), QStringLiteral("１")) << "set 1 chosen, never titled";
    chooseSet(2);
    EXPECT_EQ(m_editor.titleBox()->text(), QStringLiteral("受付"));
    EXPECT_EQ(m_editor.functionList(0)->currentText(), QStringLiteral("当日申込"));
    EXPECT_EQ(m_editor.functionList(1)->currentText(), QStringLiteral("なし")) << "no number reads as 0";
    EXPECT_EQ(m_editor.functionList(2)->currentIndex(), -1) << "a code the list lacks";
    EXPECT_EQ(m_editor.functionList(3)->currentText(), QStringLiteral("なし"));
}

TEST_F(frmCustomShortCutTest, OkWritesEveryAndOnlyTheSetsWithButtonsAreTitled)
{
    store(QStringLiteral("CUSTOM_SHORTCUT_1"), QStringLiteral("古い題"));
    store(QStringLiteral("CUSTOM_SHORTCUT_1_0"), QStringLiteral("1004,当日申込,"));
    store(QStringLiteral("CUSTOM_SHORTCUT_4_3"), QStringLiteral("999,未知,説明"));
    open();
    // Set 1 loses its only button: saved without title.
    pick(0, QStringLiteral("なし"));
    // Set 3 gets a button, its title never typed.
    chooseSet(3);
    // The second entry of this title is the one with code 1011, as the stored text below shows.
    pick(2, QStringLiteral("記録入力"), 1);
    // Set 5 gets a title and a button.
    chooseSet(5);
    typeTitle(QStringLiteral("読込"));
    pick(0, QStringLiteral("入力"));
    // Set 6 gets a title but no button.
    chooseSet(6);
    typeTitle(QStringLiteral("空"));
    m_editor.okButton()->click();

    EXPECT_EQ(m_saved, 1);
    EXPECT_FALSE(m_editor.isVisible());
    // A title is kept only where a button has a function: set 1 lost its last one and its old
    // title goes, set 6 never had one and its typed title is dropped.
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_1")), QString());
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_1_0")), QStringLiteral("0,なし,"));
    // An untyped title falls back to the set's number as a full-width digit.
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_3")), QStringLiteral("３"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_3_2")), QStringLiteral("1011,記録入力,ペナなどの記録を入力します"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_5")), QStringLiteral("読込"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_5_0")), QStringLiteral("1,入力,"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_6")), QString());
    // Set 9 was never chosen, and OK still fills its unset buttons with the empty function.
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_9_5")), QStringLiteral("0,なし,"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_4_3")), QStringLiteral("999,未知,説明")) << "kept as stored";
    // Code 999 is not in the list but still counts as a button, so set 4 gets its default title.
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_4")), QStringLiteral("４"));
}

TEST_F(frmCustomShortCutTest, CancelWritesNothingAndTheNextOpeningStartsFromTheStore)
{
    store(QStringLiteral("CUSTOM_SHORTCUT_1"), QStringLiteral("題"));
    store(QStringLiteral("CUSTOM_SHORTCUT_1_0"), QStringLiteral("1004,当日申込,"));
    open();
    pick(0, QStringLiteral("なし"));
    typeTitle(QStringLiteral("別"));
    m_editor.cancelButton()->click();
    EXPECT_FALSE(m_editor.isVisible());
    EXPECT_EQ(m_saved, 0);
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_1")), QStringLiteral("題"));
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_1_0")), QStringLiteral("1004,当日申込,"));
    // Cancel must not fill in unset buttons as OK does.
    EXPECT_EQ(stored(QStringLiteral("CUSTOM_SHORTCUT_1_1")), QString());
    // The same window object is shown again, so the discarded title and choice would reappear
    // unless showing it reloads the sets.
    open();
    EXPECT_EQ(m_editor.titleBox()->text(), QStringLiteral("題"));
    EXPECT_EQ(m_editor.functionList(0)->currentText(), QStringLiteral("当日申込"));
}

// The shortcut editor at both screen densities.
class frmCustomShortCutFit : public WindowFit::AtParamDpi, public frmCustomShortCutTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmCustomShortCutFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmCustomShortCutFit, EveryTextShowsWhole)
{
    // AtParamDpi is the first base, so it is built before the fixture that holds the editor.
    m_editor.show();
    // The faults are joined into one string so that a failure prints them all.
    EXPECT_EQ(WindowFit::Faults(m_editor).join(u'\n').toStdString(), "");
}

} // namespace
