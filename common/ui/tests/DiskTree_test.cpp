/*
 * Drives a real folder browser without a user: the answer is queued before Show is called and runs
 * inside it, so the chosen or kept folder can be read as soon as Show returns.
 */
#include <common/ui/DiskTree.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the folder browser once it is up: chooses the folder, or cancels
// when it is empty.
void answerBrowser(const QString& folder)
{
    QTimer::singleShot(0, qApp, [folder] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイル出力先"));
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            if (folder.isEmpty()) {
                dialog->reject();
            } else {
                dialog->setDirectory(folder);
                dialog->selectFile(folder);
                // QFileDialog makes accept protected, so the call goes through the public one of
                // QDialog; being virtual, it still runs the file dialog's own check of the
                // selection.
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    });
}

TEST(DiskTree, KeepsTheChosenFolderAndIgnoresACancel)
{
    TestFiles::TempFolder folder;
    const QString output = QDir(folder.path()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(output));

    DiskTree tree;
    EXPECT_EQ(tree.Value(), QString());
    answerBrowser(output);
    tree.Show(nullptr, QStringLiteral("ファイル出力先"));
    // Canonical paths compare the folder itself, whatever links or separators its spelling has.
    EXPECT_EQ(QDir(tree.Value()).canonicalPath(), QDir(output).canonicalPath());

    answerBrowser(QString());
    tree.Show(nullptr, QStringLiteral("ファイル出力先"));
    EXPECT_EQ(QDir(tree.Value()).canonicalPath(), QDir(output).canonicalPath());
}

} // namespace
