#include "CategoryWorld.h"

#include <displays/VezuvuCategory/frmCategory.h>
#include <displays/VezuvuCategory/frmPrint.h>

#include <lapanalysis/Vantrel2UI/ctlClassCombo.h>
#include <lapanalysis/Vantrel2UI/ctlPrintButton.h>
#include <lapanalysis/Vantrel2UI/ctlResultGrid.h>

#include <tests/support/MenuHover.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The rows the grid shows on the ordinary screen, the window as it opens.
constexpr int RowsOnTheOrdinaryScreen = 10;

// The library's message window as a test sees it: every text recorded.
class RecordingLapUi : public Vantrel2::_clsVantrel2Ui {
public:
    void ShowProgress() override {}
    void SetProgressPercent(qint32) override {}
    void HideProgress() override {}
    QString ChooseArchiveFile(const QStringList&) override { return QString(); }
    void ShowMessage(const QString& text) override { messages << text; }

    QStringList messages;
};

// The window on a fake main line, loaded before the event joins as the
// program loads it before it connects.
class frmCategoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CategoryHost host;
        host.mainData = &world.mainData();
        host.dataEvents = world.dataEvents.get();
        host.network = world.line.NetworkObject();
        host.connectServer = [this](const QString& value) { connects << value; };
        host.disconnectServer = [this] { ++disconnects; };
        host.createLapDataSet = [] { return newLapDataSet(); };
        host.chooseFile = [this](QFileDialog& dialog, int mode, const QString& title, const QString& filter) {
            asked << QStringLiteral("%1|%2|%3").arg(mode).arg(title, dialog.selectedFiles().value(0).section(u'/', -1));
            offeredFilter = filter;
            // The entries as the common dialog offers them, one of which the
            // operator picks.
            const QStringList parts = filter.split(u'|');
            QStringList entries;
            for (int i = 0; i + 1 < parts.size(); i += 2)
                entries << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
            dialog.setNameFilters(entries);
            if (chosenFilter > 0)
                dialog.selectNameFilter(entries.value(chosenFilter - 1));
            return chosenFile;
        };
        window.Form_Load(host);
        window.show();
    }
    void TearDown() override
    {
        if (window.LapDataSet())
            window.LapDataSet()->FileControl()->SetUserInterface(nullptr);
    }

    template<typename T>
    T* child(const char* name) { return window.findChild<T*>(QString::fromLatin1(name)); }
    // The operator picks an entry of the field box's list.
    void chooseField(const QString& field)
    {
        auto* text1 = child<QComboBox>("Text1");
        const int index = text1->findText(field);
        ASSERT_GE(index, 0) << field.toStdString();
        text1->setCurrentIndex(index);
        emit text1->activated(index);
    }
    QStringList shown() const { return lapDataSetLines(*window.LapDataSet()); }

    CategoryWorld world;
    frmCategory window;
    QStringList connects;
    int disconnects = 0;
    QStringList asked;
    QString offeredFilter;
    int chosenFilter = 0;
    QString chosenFile;
};

TEST_F(frmCategoryTest, TheConnectionShowsTheFieldsAndAChosenFieldRegroups)
{
    EXPECT_FALSE(child<QWidget>("picMain")->isVisible());
    EXPECT_EQ(window.StatusText(), "ネットワークに接続していません");
    EXPECT_EQ(window.windowTitle(), "カテゴリー別成績処理");

    world.joinTeams();
    EXPECT_TRUE(child<QWidget>("picMain")->isVisible());
    EXPECT_EQ(window.StatusText(), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(window);
    EXPECT_TRUE(ShownStatusTexts(*window.statusBar()).contains("Server に接続しました"));
    auto* text1 = child<QComboBox>("Text1");
    ASSERT_EQ(text1->count(), 2);
    EXPECT_EQ(text1->itemText(0), "ＴＥＡＭ");
    EXPECT_EQ(text1->itemText(1), "ＧＲＡＤＥ");
    EXPECT_FALSE(child<QCheckBox>("chkRefresh")->isChecked());
    EXPECT_FALSE(child<QPushButton>("Command1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Command2")->isEnabled());
    EXPECT_EQ(window.LapDataSet()->ClassCount(), 0) << "nothing regrouped before a field is chosen";

    chooseField("ＴＥＡＭ");
    EXPECT_EQ(shown(), QStringList({
                           "Red: |Doi|Tokyo|DISQ|104 参考|Endo|Osaka|0:40:00|105 参考|Ito|Kyoto|DNF|109 "
                           "1|Aoki|Tokyo|0:45:00|101 2|Chiba|Kyoto|0:50:00|103 2|Baba|Osaka|0:50:00|102 "
                           "4|Fujii|Kyoto|0:55:00|106",
                           "Blue: ",
                           ": 1|Noda|Kyoto|1:00:00|203",
                       }));
    auto* cboClass = child<Vantrel2UI::ctlClassCombo>("cboClass");
    EXPECT_EQ(cboClass->ItemCount(), 3);
    EXPECT_TRUE(child<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Command2")->isEnabled());

    // The selected category goes to the grid and the print button.
    cboClass->SetSelectedIndex(1);
    auto* grid = child<Vantrel2UI::ctlResultGrid>("grdResult");
    auto* printButton = child<Vantrel2UI::ctlPrintButton>("cmdPrint");
    ASSERT_TRUE(grid->TargetClass());
    EXPECT_EQ(grid->TargetClass()->ClassName(), "Blue");
    EXPECT_EQ(grid->resultModel()->rowCount(), 0);
    cboClass->SetSelectedIndex(0);
    EXPECT_EQ(grid->resultModel()->rowCount(), 7);
    ASSERT_TRUE(printButton->TargetClass());
    EXPECT_EQ(printButton->TargetClass()->ClassName(), "Red");
    EXPECT_EQ(printButton->PrintMode(), 2);

    // The print dialog opens on the result list, owned by the window.
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    auto* print = window.findChild<Category::frmPrint*>();
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    EXPECT_FALSE(print->isModal());
    EXPECT_EQ(print->CurrentPrintType(), Category::frmPrint::TypeResultList);
    print->close();

    // The disconnection hides the lists; the menu connects with the login.
    world.fake->DisConnect();
    EXPECT_FALSE(child<QWidget>("picMain")->isVisible());
    EXPECT_EQ(window.StatusText(), "ネットワークに接続していません");
    child<QAction>("mnuConnect")->trigger();
    EXPECT_EQ(connects, QStringList{QString()});
}

TEST_F(frmCategoryTest, WithoutRealtimeChangesWaitForTheRefreshButton)
{
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    const QStringList before = shown();

    world.live("自動計時データ,108,,0:30:00,10:37:00");
    EXPECT_EQ(shown(), before) << "the lists stay as they were";
    QTest::mouseClick(child<QPushButton>("cmdRefresh"), Qt::LeftButton);
    EXPECT_TRUE(shown().first().contains("1|Hara|Osaka|0:30:00|108")) << shown().first().toStdString();

    // Ticked, every refresh of the data regroups at once.
    QTest::mouseClick(child<QCheckBox>("chkRefresh"), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(child<QCheckBox>("chkRefresh")->isChecked());
    world.live("自動計時データ,201,,0:20:00,10:20:00");
    EXPECT_EQ(shown().value(1), "Blue: 1|Kato|Tokyo|0:20:00|201");

    // The menu refreshes as the button does.
    child<QCheckBox>("chkRefresh")->setChecked(false);
    world.live("自動計時データ,202,,0:25:00,10:26:00");
    EXPECT_EQ(shown().value(1), "Blue: 1|Kato|Tokyo|0:20:00|201");
    child<QAction>("mnuRefresh")->trigger();
    EXPECT_EQ(shown().value(1), "Blue: 1|Kato|Tokyo|0:20:00|201 2|Mori|Osaka|0:25:00|202");
}

TEST_F(frmCategoryTest, TheSelectedClassSurvivesARegroupingWhileInRange)
{
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    auto* cboClass = child<Vantrel2UI::ctlClassCombo>("cboClass");
    cboClass->SetSelectedIndex(2);
    QTest::mouseClick(child<QPushButton>("cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(cboClass->SelectedIndex(), 2);
    EXPECT_EQ(cboClass->CurrentClass()->ClassName(), "");

    // One category only: the selection is left to the selector.
    chooseField("ＧＲＡＤＥ");
    EXPECT_EQ(cboClass->ItemCount(), 1);
    EXPECT_EQ(cboClass->SelectedIndex(), 0);
    EXPECT_EQ(cboClass->CurrentClass()->ClassName(), "A");
}

TEST_F(frmCategoryTest, TheSavedLapFileLoadsBackWithTheCategories)
{
    world.joinTeams();
    world.mainData().SetTaikaiName(QStringLiteral("春の/大会"));
    chooseField("ＴＥＡＭ");
    const QStringList saved = shown();
    TestFiles::TempFolder folder;
    // Typed without an extension: the entry's is added.
    chosenFile = folder.file("teams");
    chosenFilter = 1;
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    chosenFile = folder.file("teams.lxm");
    EXPECT_EQ(asked, QStringList{"2|ラップファイル出力|春の大会"}) << "the event's name fit for a file";
    EXPECT_EQ(offeredFilter, window.LapDataSet()->FileControl()->FileSaveFilter());
    ASSERT_TRUE(QFile::exists(chosenFile));

    // The entry of the file type picked decides the format, whatever the
    // name says.
    chosenFile = folder.file("teams-old.txt");
    chosenFilter = 2;
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    QFile old(chosenFile);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("$LAPFILE Ver=")) << "the text lap file";
    EXPECT_EQ(asked.value(1), "2|ラップファイル出力|teams.lxm") << "the last file is proposed again";
    chosenFile = folder.file("teams.lxm");

    // A fresh data set reads the file back; the window's own is left alone.
    const auto fresh = newLapDataSet();
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(fresh->FileControl()->LoadLapFile(chosenFile)) << fresh->ErrorComment().toStdString();
    EXPECT_EQ(fresh->EventData()->EventName(), "春の/大会");
    // The loader puts each class into its own result order; what matters is
    // that every category comes back with the same records.
    const auto sortedRecords = [](QStringList lines) {
        for (QString& line : lines) {
            QStringList records = line.section(QStringLiteral(": "), 1).split(u' ', Qt::SkipEmptyParts);
            records.sort();
            line = line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ") + records.join(u' ');
        }
        return lines;
    };
    EXPECT_EQ(sortedRecords(lapDataSetLines(*fresh)), sortedRecords(saved));
}

TEST_F(frmCategoryTest, ACancelledSaveWritesNothingAndAFailedOneIsTold)
{
    auto ui = std::make_shared<RecordingLapUi>();
    window.LapDataSet()->FileControl()->SetUserInterface(ui);
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    TestFiles::TempFolder folder;

    chosenFile.clear();
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(ui->messages.isEmpty());

    chosenFile = folder.file("missing/teams.lxm");
    chosenFilter = 1;
    QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_TRUE(ui->messages.first().startsWith("ラップファイルを出力できませんでした。\n" + chosenFile))
        << ui->messages.first().toStdString();
    EXPECT_FALSE(QFile::exists(chosenFile));
}

// The window at both screen densities, off the line and regrouped on it.
class frmCategoryFit : public WindowFit::AtParamDpi, public frmCategoryTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmCategoryFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmCategoryFit, EveryTextOfTheWindowShowsWhole)
{
    EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "") << "off the line";
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "") << "regrouped";
}

// The grid has room for as many rows on a denser screen as on the
// ordinary one, where the window opens 480 pixels tall, regrouped.
TEST_P(frmCategoryFit, TheGridShowsAsManyRowsOnADenserScreen)
{
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    window.show();
    QApplication::processEvents();
    const auto* grid = window.findChild<QTableView*>(QStringLiteral("grdResult"));
    ASSERT_NE(grid, nullptr);
    const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, RowsOnTheOrdinaryScreen) << grid->viewport()->height() << " px";
}

// The viewer on the screens operators have, regrouped on the line, told of
// a PDF file saved in a folder of every length a path may have.
class frmCategoryNotice : public frmCategoryTest, public ::testing::WithParamInterface<ScreenSize::Screen> {
protected:
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); }};
};

INSTANTIATE_TEST_SUITE_P(Screens, frmCategoryNotice, ::testing::ValuesIn(SavedPdfNotice::Screens),
                         ScreenSize::ParamName);

TEST_P(frmCategoryNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    world.joinTeams();
    chooseField("ＴＥＡＭ");
    ASSERT_TRUE(waitUntil([&] { return m_manager.framed(window); }));
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(window);
}

} // namespace
