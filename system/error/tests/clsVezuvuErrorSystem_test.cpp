/*
 * Drives the error system through the recording presenter and checks how many windows came up,
 * what their text box holds, who owns them and whether they were asked for as modal. The lists are
 * shared by the process, but each test gets a new error object, whose constructor empties them.
 * Windows remembered by kind outlast that object; the fixture deletes the recorded windows at the
 * end, which turns those entries null, so a kind used in two tests opens a window in both.
 * Expected texts use plain line feeds because the windows convert CR LF.
 */
#include "ErrorWindows.h"

#include <system/error/frmErrorView.h>
#include <system/error/frmNoteView.h>

#include <QPushButton>
#include <QTimer>

namespace {

using ErrorSystem = ErrorWindows;

// Raises one error per row and then calls ErrorCheck, whose answer tells where the error went:
// already shown, still waiting, or not stored.
TEST_F(ErrorSystem, EachTypeIsShownOrCollectedByItsRule)
{
    struct Row {
        const char* name;
        int type;
        bool stockItem;
        bool shownAtOnce;
        bool collected;
    };
    // 3 and -1 match no case in RaiseError, so such an error is neither shown nor kept.
    const Row rows[] = {
        {"network", VEZUVU_ERROR_NETWORK, false, true, true},
        {"network while stocking", VEZUVU_ERROR_NETWORK, true, true, true},
        {"main data", VEZUVU_ERROR_MAINDATA, false, false, true},
        {"main data while stocking", VEZUVU_ERROR_MAINDATA, true, false, true},
        {"private", VEZUVU_ERROR_PRIVATE, false, true, true},
        {"private while stocking", VEZUVU_ERROR_PRIVATE, true, false, true},
        {"unknown type", 3, false, false, false},
        {"negative type", -1, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_shown.clear();
        // Set again for each row, because the ErrorCheck that ended the row before cleared it.
        m_error->setStockItem(row.stockItem);
        m_error->RaiseError(QStringLiteral("E"), static_cast<VezuvuErrorTypeConst>(row.type));
        EXPECT_EQ(m_shown.size(), row.shownAtOnce ? 1u : 0u);
        const VezuvuErrorCheckConst later = m_error->ErrorCheck();
        // An error shown at once has already left the list, so only one collected but not yet
        // shown gives EXIST here.
        EXPECT_EQ(later, row.collected && !row.shownAtOnce ? VEZUVU_ERROR_EXIST : VEZUVU_ERROR_NONE);
        EXPECT_EQ(m_shown.size(), row.collected ? 1u : 0u);
        for (const Shown& shown : m_shown) {
            EXPECT_EQ(shown.owner, m_main.get());
            EXPECT_FALSE(shown.modal);
            // Deleted here because the clear at the top of the next row drops the record TearDown
            // would need to find the window.
            delete shown.window.data();
        }
    }
}

TEST_F(ErrorSystem, AnErrorWithoutTypeIsPrivate)
{
    m_error->RaiseError(QStringLiteral("印刷できません"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("・ 印刷できません\n"));
    // The same call without a type now only collects, so the window count stays at one.
    m_error->setStockItem(true);
    m_error->RaiseError(QStringLiteral("二つ目"));
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(ErrorSystem, ANetworkErrorCarriesTheFirewallHint)
{
    m_error->RaiseError(QStringLiteral("接続できません"), VEZUVU_ERROR_NETWORK);
    // The bullet is set once per error, not per line: heading, message and hint all stand under
    // one.
    EXPECT_EQ(lastText(), QStringLiteral("・ ネットワークエラー：\n    接続できません\n\n"
                                         "※ファイアウォールが存在する場合は動作しない場合があります。"
                                         "問題が解決しない場合はファイアウォールを停止してみてください。\n"));
}

TEST_F(ErrorSystem, ALocalFailureOfTheLineIsShownAtOnceWithoutTheFirewallHint)
{
    // Shown at once, stocking or not, and what was stocked comes with it.
    m_error->setStockItem(true);
    // Main data errors wait in the list whatever StockItem says; the next error shown at once
    // takes them along, in the order raised.
    m_error->RaiseError(QStringLiteral("クラスデータが壊れています"), VEZUVU_ERROR_MAINDATA);
    m_error->RaiseLocalNetworkError(QStringLiteral("データが見つかりません\n   大会フォルダ /ev がありません。"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("・ クラスデータが壊れています\n"
                                         "・ ネットワークエラー：\n    データが見つかりません\n"
                                         "   大会フォルダ /ev がありません。\n"));
    // Both errors left the list with the window above, so nothing is shown twice.
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_NONE);
}

TEST_F(ErrorSystem, WhatTheFilesHoldIsShownAtOnceUnderAHeadingOfItsOwn)
{
    // Stocking holds back private errors only; a file error calls ErrorCheck itself and so appears
    // in spite of it.
    m_error->setStockItem(true);
    m_error->RaiseFileError(QStringLiteral("Class.dat は UTF-8 で保存されているため、読み込みません。"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("・ 大会フォルダのファイル：\n    Class.dat は UTF-8 で保存されているため、読み込みません。\n"));
}

TEST_F(ErrorSystem, ARepeatedFailureKeepsOneWindowPerKindAndCountsInIt)
{
    for (int i = 0; i < 100; ++i) {
        m_error->RaiseCountedError(QStringLiteral("bad record"), QStringLiteral("記録できません %1").arg(i));
        // Another kind in the middle of the run gets its own window and must not disturb the first
        // one's count.
        if (i == 50)
            m_error->RaiseCountedError(QStringLiteral("long message"), QStringLiteral("長すぎます"));
    }
    ASSERT_EQ(m_shown.size(), 2u);
    auto* first = qobject_cast<frmErrorView*>(m_shown[0].window.data());
    ASSERT_NE(first, nullptr);
    // The first failure opens the window with count 1 and the other 99 add one each.
    EXPECT_EQ(first->count(), 100);
    EXPECT_TRUE(textOf(first).contains(QStringLiteral("記録できません 0")));
    // A repeat's own text is dropped. This search would also find 10 to 19, so it covers those
    // repeats too.
    EXPECT_FALSE(textOf(first).contains(QStringLiteral("記録できません 1")));
    EXPECT_TRUE(textOf(first).contains(QStringLiteral("これまでに 100 回"))) << textOf(first).toStdString();
    EXPECT_TRUE(textOf(m_shown[1].window).contains(QStringLiteral("長すぎます")));

    // Once the operator has closed it, the next failure of the kind opens
    // a window again.
    first->close();
    // Closing only posts the deletion; delivering it here makes the remembered pointer null before
    // the kind is raised again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_error->RaiseCountedError(QStringLiteral("bad record"), QStringLiteral("記録できません 100"));
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_TRUE(lastText().contains(QStringLiteral("記録できません 100")));
    // No type is given, and the default for counted errors is the network one, which brings the
    // hint.
    EXPECT_TRUE(lastText().contains(QStringLiteral("ファイアウォール")));
}

// A change the server's full disk could not keep: a failure of the event
// folder's files, headed so, without the network's heading or hint, and
// counted in one window however many changes follow.
TEST_F(ErrorSystem, ARepeatedFailureOfTheFilesIsHeadedAsTheFilesAndCounted)
{
    for (int i = 0; i < 5; ++i)
        m_error->RaiseCountedFileError(QStringLiteral("ChangeData not written"),
                                       QStringLiteral("Change.dat に記録できませんでした。 %1").arg(i));
    ASSERT_EQ(m_shown.size(), 1u);
    const QString text = lastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("・ 大会フォルダのファイル：\n    Change.dat に記録できませんでした。 0")))
        << text.toStdString();
    // One window opened with count 1 and four repeats give 5.
    EXPECT_TRUE(text.contains(QStringLiteral("これまでに 5 回"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ネットワークエラー"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ファイアウォール"))) << text.toStdString();
    // Only the first message is kept; the later ones show up in the count alone.
    EXPECT_FALSE(text.contains(QStringLiteral("記録できませんでした。 1"))) << text.toStdString();
}

TEST_F(ErrorSystem, FailuresThatEachLoseSomethingAreListedInOneWindowOfTheirKind)
{
    // 57 failures: numbers 0 to 49 are listed and the last 7 only counted.
    const int raised = frmErrorView::ListedErrors + 7;
    for (int i = 0; i < raised; ++i) {
        // The 。 closes the number, so a search for 変更5。 does not find 変更55。 by mistake.
        m_error->RaiseListedError(QStringLiteral("refused change"), QStringLiteral("保存されませんでした 変更%1。").arg(i));
        // A counted failure of another kind opens the second window and leaves the listed one as
        // it is.
        if (i == 3)
            m_error->RaiseCountedError(QStringLiteral("bad record"), QStringLiteral("記録できません"));
    }
    ASSERT_EQ(m_shown.size(), 2u);
    auto* listed = qobject_cast<frmErrorView*>(m_shown[0].window.data());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->count(), raised);
    // Each is named while the list stays readable; the rest are counted.
    for (int i = 0; i < raised; ++i)
        EXPECT_EQ(textOf(listed).contains(QStringLiteral("変更%1。").arg(i)), i < frmErrorView::ListedErrors) << i;
    EXPECT_TRUE(textOf(listed).contains(QStringLiteral("ほかに同じ種類のエラーが 7 件"))) << textOf(listed).toStdString();
    // Not a fault of the line: no firewall hint.
    EXPECT_FALSE(textOf(listed).contains(QStringLiteral("ファイアウォール")));

    listed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_error->RaiseListedError(QStringLiteral("refused change"), QStringLiteral("保存されませんでした 次"));
    ASSERT_EQ(m_shown.size(), 3u);
    // The new window starts over, with neither the earlier texts nor a count line.
    EXPECT_EQ(lastText(), QStringLiteral("・ 保存されませんでした 次\n"));
}

TEST_F(ErrorSystem, ANetworkErrorShowsWhatWasStockedAndEndsStocking)
{
    m_error->setStockItem(true);
    // Held back by StockItem, this waits in the list until the network error below shows both in
    // one window.
    m_error->RaiseError(QStringLiteral("読込エラー"));
    m_error->RaiseError(QStringLiteral("切断"), VEZUVU_ERROR_NETWORK);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("・ 読込エラー\n・ ネットワークエラー：")));

    // A private error shown at once proves that the check behind the network error ended stocking.
    m_error->RaiseError(QStringLiteral("次"));
    EXPECT_EQ(m_shown.size(), 2u) << "StockItem was cleared";
}

TEST_F(ErrorSystem, OneCheckShowsEveryWaitingErrorOnceInOrder)
{
    m_error->RaiseError(QStringLiteral("一"), VEZUVU_ERROR_MAINDATA);
    m_error->RaiseError(QStringLiteral("二"), VEZUVU_ERROR_MAINDATA);
    m_error->RaiseError(QStringLiteral("三"), VEZUVU_ERROR_MAINDATA);
    EXPECT_TRUE(m_shown.empty());

    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_EXIST);
    ASSERT_EQ(m_shown.size(), 1u);
    // One window with one bullet per error, in the order they were raised.
    EXPECT_EQ(lastText(), QStringLiteral("・ 一\n・ 二\n・ 三\n"));
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_NONE);
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(ErrorSystem, ErrorsRaisedWhileAWindowIsOpenStartANewList)
{
    m_error->RaiseError(QStringLiteral("A"));
    m_error->RaiseError(QStringLiteral("B"));
    // The first window took the list with it when it was made, so B finds an empty list and gets a
    // window of its own, though the first is still open.
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(textOf(m_shown[0].window), QStringLiteral("・ A\n"));
    EXPECT_EQ(textOf(m_shown[1].window), QStringLiteral("・ B\n"));
}

TEST_F(ErrorSystem, AConnectCycleShowsTheLoadErrorsTogether)
{
    m_error->setStockItem(true);
    // Main data and private errors wait in the same list while stocking, so one check at the end
    // of loading shows them together.
    m_error->RaiseError(QStringLiteral("セーブデータ読込中にエラーが発生しました"), VEZUVU_ERROR_MAINDATA);
    m_error->RaiseError(QStringLiteral("クラスが見つかりません"));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_EXIST);
    EXPECT_EQ(lastText(), QStringLiteral("・ セーブデータ読込中にエラーが発生しました\n・ クラスが見つかりません\n"));

    m_error->setStockItem(true);
    // ErrorCheck clears StockItem before it looks at the list, so even an empty check has this
    // effect.
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_NONE);
    m_error->RaiseError(QStringLiteral("後"));
    EXPECT_EQ(m_shown.size(), 2u) << "a check with nothing to show also ends stocking";
}

TEST_F(ErrorSystem, InstancesShareTheListsAndANewOneEmptiesThem)
{
    m_error->RaiseError(QStringLiteral("古い"), VEZUVU_ERROR_MAINDATA);
    m_error->AddNote(QStringLiteral("注意"));
    // Constructing a second object drops the error and the note the first one left waiting.
    clsVezuvuErrorSystem second;
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_NONE);
    EXPECT_EQ(m_error->NoteCount(), 0);

    second.RaiseError(QStringLiteral("共有"), VEZUVU_ERROR_MAINDATA);
    second.AddNote(QStringLiteral("注意"));
    EXPECT_EQ(m_error->NoteCount(), 1);
    // Checked through the first object because its presenter records the window; the second has
    // none set and would use the default one.
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_EXIST);
    EXPECT_EQ(lastText(), QStringLiteral("・ 共有\n"));
    // The list is already empty for the second object too, so no window is made here.
    EXPECT_EQ(second.ErrorCheck(), VEZUVU_ERROR_NONE);
}

TEST_F(ErrorSystem, StockItemBelongsToEachInstance)
{
    clsVezuvuErrorSystem other;
    // This presenter records the window without showing it; the fixture still deletes it at the
    // end.
    other.setWindowPresenter([this](QWidget* window, bool modal, QWidget* owner) { m_shown.push_back({window, modal, owner}); });
    m_error->setStockItem(true);
    // The other object's own flag is unset, so its private error is shown although the first
    // object is stocking.
    other.RaiseError(QStringLiteral("他"));
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(ErrorSystem, OnlyAWindowBecomesTheMainForm)
{
    // A widget inside another is not a window of its own, so it is passed over just like a plain
    // object and null.
    auto* child = new QWidget(m_main.get());
    QObject notAWindow;
    m_error->setMainFormObject(child);
    m_error->setMainFormObject(&notAWindow);
    m_error->setMainFormObject(nullptr);
    m_error->RaiseError(QStringLiteral("E"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].owner, m_main.get());

    // The shared pointer to the main form turns null by itself. The first window was made a child
    // of the form by the presenter and is deleted with it, so its owner has to be compared before
    // this line.
    m_main.reset();
    m_error->RaiseError(QStringLiteral("E"));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[1].owner, nullptr) << "a closed main form is no owner";
}

TEST_F(ErrorSystem, ModalAsksForAModalWindow)
{
    // Modal is only passed on to the presenter; the fixture's shows the window modeless, so the
    // second error can be raised without closing the first window.
    m_error->setModal(true);
    m_error->RaiseError(QStringLiteral("E"));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].modal);
    m_error->setModal(false);
    m_error->RaiseError(QStringLiteral("E"));
    EXPECT_FALSE(m_shown[1].modal);
}

TEST_F(ErrorSystem, AModalWindowOnScreenHoldsTheCallerUntilClosed)
{
    // An empty presenter brings back the default way of showing, which this test needs in order to
    // wait on a real modal window.
    m_error->setWindowPresenter({});
    m_error->setModal(true);
    bool closedInside = false;
    // Must be set up before the error is raised, since RaiseError does not return until the window
    // closes; the timer fires while it waits.
    QTimer::singleShot(0, m_main.get(), [this, &closedInside] {
        // Found among the main form's children, which also shows that the default presenter gives
        // the window its owner.
        auto* window = m_main->findChild<frmErrorView*>();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        closedInside = true;
        // The button is connected to accept, which closes the window and lets RaiseError return.
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    m_error->RaiseError(QStringLiteral("E"));
    EXPECT_TRUE(closedInside);
    // Carries out a deletion that may still be posted before checking that the window is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_main->findChild<frmErrorView*>(), nullptr);
}

TEST_F(ErrorSystem, NotesAreKeptUntilClearedAndShownOnDemand)
{
    // Asking for notes opens a window even when there are none, unlike ErrorCheck with an empty
    // list.
    m_error->ShowNote();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("システム注意情報はありません"));
    EXPECT_NE(qobject_cast<frmNoteView*>(m_shown[0].window.data()), nullptr);

    m_error->AddNote(QStringLiteral("ラップが多すぎます"));
    m_error->AddNote(QStringLiteral("時刻が逆転しています"));
    EXPECT_EQ(m_shown.size(), 1u) << "a note is never shown by itself";
    m_error->ShowNote();
    EXPECT_EQ(lastText(), QStringLiteral("・ ラップが多すぎます\n・ 時刻が逆転しています\n"));
    EXPECT_FALSE(m_shown.back().modal);
    EXPECT_EQ(m_shown.back().owner, m_main.get());
    // Showing the notes copies them into the window and leaves the list as it was.
    EXPECT_EQ(m_error->NoteCount(), 2);

    m_error->ClearNote();
    EXPECT_EQ(m_error->NoteCount(), 0);
    EXPECT_EQ(m_error->ErrorCheck(), VEZUVU_ERROR_NONE) << "notes are not errors";
}

} // namespace
