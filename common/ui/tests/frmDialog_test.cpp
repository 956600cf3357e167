/*
 * Checks that the host hands out the same file dialog on each call, clearing the file name left
 * from the previous use.
 */
#include <common/ui/frmDialog.h>

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(frmDialog, HandsOutItsOneDialogWithTheFileNameEmptied)
{
    frmDialog host;
    QFileDialog& first = host.Dialog();
    first.selectFile(QStringLiteral("Result.csv"));
    // Qt's own, non-native dialog keeps the typed name in the child of this name.
    auto* name = first.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->text(), QStringLiteral("Result.csv"));

    QFileDialog& second = host.Dialog();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(name->text(), QString());
    EXPECT_TRUE(second.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(host.isVisible());
}

} // namespace
