#include <common/ui/CbasControl.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the step once the dialog's own event loop is running.
void whenShown(QWidget* context, std::function<void()> step)
{
    QTimer::singleShot(0, context, std::move(step));
}

QMessageBox* openQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.setOption(QFileDialog::DontUseNativeDialog);
        m_existing = m_folder.file(QStringLiteral("Change.dat"));
        TestFiles::writeBytes(m_existing, "Version,1\r\n");
    }

    // Shows the dialog, answering the question before replacing a file
    // (when one comes) with the given button; true when it came.
    QString saveOver(int mode, QMessageBox::StandardButton answer, bool* asked)
    {
        *asked = false;
        whenShown(&m_dialog, [this, answer, asked] {
            m_dialog.selectFile(m_existing);
            whenShown(&m_dialog, [answer, asked] {
                if (QMessageBox* box = openQuestion()) {
                    *asked = true;
                    box->button(answer)->click();
                }
            });
            static_cast<QDialog&>(m_dialog).accept();
            if (m_dialog.isVisible())
                m_dialog.reject();
        });
        return CbasControl::ShowFileDialog(m_dialog, mode, QStringLiteral("保存先"), QString());
    }

    TestFiles::TempFolder m_folder;
    QString m_existing;
    QFileDialog m_dialog;
};

TEST_F(FileDialog, OpenGivesTheChosenFileWithTheFilterAndTitle)
{
    whenShown(&m_dialog, [this] {
        EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("データフォルダを選択してください"));
        EXPECT_EQ(m_dialog.nameFilters(),
                  QStringList({QStringLiteral("セーブデータ (Change.dat) (Change.dat)"), QStringLiteral("すべて (*.txt *.csv)")}));
        m_dialog.selectFile(m_existing);
        static_cast<QDialog&>(m_dialog).accept();
    });
    const QString chosen = CbasControl::ShowFileDialog(m_dialog, 0, QStringLiteral("データフォルダを選択してください"),
                                                       QStringLiteral("セーブデータ (Change.dat)|Change.dat|すべて|*.txt;*.csv"));
    EXPECT_EQ(chosen, m_existing);
    EXPECT_EQ(m_dialog.selectedFiles().value(0), m_existing) << "the choice stays proposed for the next call";
}

TEST_F(FileDialog, CancelGivesNothing)
{
    whenShown(&m_dialog, [this] { m_dialog.reject(); });
    EXPECT_EQ(CbasControl::ShowFileDialog(m_dialog, 0, QStringLiteral("開く"), QString()), QString());
}

TEST_F(FileDialog, OnlyModeOneAsksBeforeReplacingAFile)
{
    bool asked = false;
    EXPECT_EQ(saveOver(1, QMessageBox::Yes, &asked), m_existing);
    EXPECT_TRUE(asked);

    EXPECT_EQ(saveOver(1, QMessageBox::No, &asked), QString()) << "declining keeps the dialog open; cancel then";
    EXPECT_TRUE(asked);

    EXPECT_EQ(saveOver(2, QMessageBox::Yes, &asked), m_existing);
    EXPECT_FALSE(asked);
}

TEST_F(FileDialog, ProposesTheFileNameTheCallerPreset)
{
    m_dialog.selectFile(m_existing);
    whenShown(&m_dialog, [this] { static_cast<QDialog&>(m_dialog).accept(); });
    EXPECT_EQ(CbasControl::ShowFileDialog(m_dialog, 2, QStringLiteral("保存"), QString()), m_existing);
}

TEST_F(FileDialog, AnUnknownModeShowsNothing)
{
    EXPECT_EQ(CbasControl::ShowFileDialog(m_dialog, 3, QStringLiteral("保存"), QString()), QString());
    EXPECT_FALSE(m_dialog.isVisible());
}

} // namespace
