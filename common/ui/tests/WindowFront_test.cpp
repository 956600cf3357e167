#include <common/ui/WindowFront.h>
#include <common/ui/basCommonGeneral.h>

#include <tests/support/ModalSteps.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool onTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window the program keeps above its others (an error the organiser must
// act on), shown.
std::unique_ptr<QDialog> keptInFront()
{
    auto kept = std::make_unique<QDialog>();
    kept->setWindowTitle(QStringLiteral("エラー"));
    WindowFront::KeepInFront(kept.get());
    kept->show();
    return kept;
}

// Each kind of modal window a flow opens takes the front from the window
// kept above while it is open, that window still shown behind it; the
// window kept above gets its place back once the modal window is closed.
TEST(WindowFront, AModalWindowTakesTheFrontFromAWindowKeptAboveUntilItCloses)
{
    struct Row {
        const char* name;
        std::function<void(ModalSteps&, const std::function<void(QWidget*)>&)> expect;
        std::function<void()> open;
    } const rows[] = {
        {"a confirmation box",
         [](ModalSteps& steps, const std::function<void(QWidget*)>& check) {
             steps.then<QMessageBox>([check](QMessageBox* box) {
                 check(box);
                 box->button(QMessageBox::No)->click();
             });
         },
         [] {
             QMessageBox box(QMessageBox::Information, QStringLiteral("確認"), QStringLiteral("読み込みますか？"),
                             QMessageBox::Yes | QMessageBox::No);
             box.exec();
         }},
        {"a folder choice",
         [](ModalSteps& steps, const std::function<void(QWidget*)>& check) {
             steps.then<QFileDialog>([check](QFileDialog* dialog) {
                 check(dialog);
                 dialog->reject();
             });
         },
         [] {
             QFileDialog dialog;
             dialog.setOption(QFileDialog::DontUseNativeDialog);
             dialog.exec();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> kept = keptInFront();
        ASSERT_TRUE(onTop(kept.get()));
        bool checked = false;
        ModalSteps steps;
        row.expect(steps, [&](QWidget* modal) {
            checked = true;
            EXPECT_TRUE(onTop(modal)) << "the modal window is in front";
            EXPECT_FALSE(onTop(kept.get())) << "the window kept above gave up its place";
            EXPECT_TRUE(kept->isVisible()) << "and is still shown";
            EXPECT_EQ(WindowFront::FrontModal(), modal);
        });
        row.open();
        EXPECT_EQ(steps.left(), 0);
        EXPECT_TRUE(checked);
        QCoreApplication::processEvents();
        EXPECT_TRUE(onTop(kept.get())) << "kept above again";
        EXPECT_EQ(WindowFront::FrontModal(), nullptr);
    }
}

// A window that does not hold the program up (a login, a note) is shown
// under the window kept above, which keeps its place.
TEST(WindowFront, AWindowThatIsNotModalTakesNoFront)
{
    const std::unique_ptr<QDialog> kept = keptInFront();
    QDialog beside;
    beside.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(onTop(kept.get()));
    EXPECT_FALSE(onTop(&beside));
    EXPECT_EQ(WindowFront::FrontModal(), nullptr);
}

// A modal window opened over another takes the front from it; the first
// takes it back when the second closes, and the window kept above gets it
// only when both are closed. A window asked to be kept above meanwhile waits
// behind them alike.
TEST(WindowFront, ModalWindowsOneOverAnotherEachHoldTheFrontInTurn)
{
    const std::unique_ptr<QDialog> kept = keptInFront();
    std::unique_ptr<QDialog> later;
    QPointer<QDialog> question;
    bool checkedInner = false;
    bool checkedOuter = false;
    ModalSteps steps;
    steps.then<QDialog>([&](QDialog* first) {
        question = first;
        later = keptInFront();
        EXPECT_FALSE(onTop(later.get())) << "a window kept above later waits behind the modal one";
        QTimer::singleShot(0, first, [&, first] {
            QMessageBox box(QMessageBox::Information, QStringLiteral("確認"), QStringLiteral("読み込みますか？"),
                            QMessageBox::Yes | QMessageBox::No, first);
            steps.then<QMessageBox>([&](QMessageBox* inner) {
                checkedInner = true;
                EXPECT_TRUE(onTop(inner));
                EXPECT_FALSE(onTop(question));
                EXPECT_FALSE(onTop(kept.get()));
                inner->button(QMessageBox::Yes)->click();
            });
            box.exec();
            QCoreApplication::processEvents();
            checkedOuter = true;
            EXPECT_TRUE(onTop(question)) << "the first modal window has the front again";
            EXPECT_FALSE(onTop(kept.get()));
            EXPECT_FALSE(onTop(later.get()));
            question->accept();
        });
    });
    QDialog first;
    first.setWindowModality(Qt::WindowModal);
    first.exec();
    EXPECT_EQ(steps.left(), 0);
    EXPECT_TRUE(checkedInner);
    EXPECT_TRUE(checkedOuter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(onTop(kept.get()));
    EXPECT_TRUE(onTop(later.get()));
    EXPECT_FALSE(onTop(&first));
}

// The main window given the focus back (as an error window does when it
// closes) while a modal window is open: the modal window keeps the
// keyboard, and the main window does not come forward over it.
TEST(WindowFront, TheMainWindowFocusedWhileAModalWindowIsOpenLeavesTheKeysToIt)
{
    WindowFront::Watch();
    QWidget main;
    main.setWindowTitle(QStringLiteral("メイン"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    bool modalKeptTheKeys = false;
    ModalSteps steps;
    steps.then<QDialog>([&](QDialog* modal) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        basCommonGeneral::FocusMainForm(&main);
        QCoreApplication::processEvents();
        modalKeptTheKeys = QApplication::activeWindow() == modal;
        modal->reject();
    });
    QDialog modal;
    modal.setWindowModality(Qt::WindowModal);
    modal.exec();
    EXPECT_EQ(steps.left(), 0);
    EXPECT_TRUE(modalKeptTheKeys);
    basCommonGeneral::FocusMainForm(&main);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main)) << "with no modal window open the main window takes them";
}

} // namespace
