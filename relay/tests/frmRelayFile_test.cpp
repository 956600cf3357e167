#include "RelayResultWorld.h"

#include <relay/VezuvuRelayMonitor/frmRelayFile.h>
#include <relay/VezuvuRelayMonitor/frmRelayPrint.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamMonitor.h>

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/SourceTree.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

using RelayResultFiles::Kind;

class frmRelayFileTest : public ::testing::Test {
protected:
    void SetUp() override { world.open(); }

    frmRelayFile* openWindow(const QString& className = QString())
    {
        auto* made = new frmRelayFile(world.context(), world.window());
        if (!className.isEmpty())
            made->setClassName(className);
        made->show();
        m_window = made;
        return made;
    }
    void tickOnly(frmRelayFile& window, std::initializer_list<Kind> kinds)
    {
        for (int k = 0; k < RelayResultFiles::KindCount; ++k)
            window.kindBox(Kind(k))->setChecked(std::find(kinds.begin(), kinds.end(), Kind(k)) != kinds.end());
    }
    static QStringList ticked(const QListWidget& list)
    {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->checkState() == Qt::Checked)
                names << list.item(row)->text();
        return names;
    }
    QString config(const QString& item) { return world.program->client()->ConfigSystem()->Value("RELAY", item); }
    QString expectedLog(const QString& tag)
    {
        return QStringLiteral(",") + tag
               + CbasGeneral::FormatTime(world.program->client()->MainDataObject()->KakuteiTime(), "hh時nn分")
               + QStringLiteral("現在");
    }
    // The event again with a third class of that name after WR, whose one
    // team 予備組 runs 1901 (no other team holds it) to a result.
    void openWithThirdClass(const QString& name)
    {
        QStringList options = RelayEventFiles::lines(QStringLiteral("Option.dat"));
        options.insert(options.indexOf(QStringLiteral("WR,2,10:05:00")) + 1, name + QStringLiteral(",1,10:10:00"));
        const qsizetype lastTeam = std::find_if(options.begin(), options.end(),
                                                [](const QString& l) { return l.startsWith(QStringLiteral("202,")); })
                                   - options.begin();
        options.insert(lastTeam + 1, QStringLiteral("301,") + name + QStringLiteral(",予備組,ＯＬＣレオ,正規,,1901,,,"));
        world.program.reset();
        world.open(options);
        world.live({RelayResultWorld::finish(1901, QStringLiteral("0:30:00"))});
        world.relayRefresh();
    }
    QStringList askedNames() const
    {
        QStringList names;
        for (const auto& asked : world.asked)
            names << asked.proposed;
        return names;
    }

    RelayResultWorld world;
    QPointer<frmRelayFile> m_window;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(frmRelayFileTest, EveryKindOfEveryClassMatchesItsGoldenFile)
{
    frmRelayFile* window = openWindow();
    for (int k = 0; k < RelayResultFiles::KindCount; ++k)
        window->kindBox(Kind(k))->setChecked(true);
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);
    const QStringList names{"mr.htm",       "mr_c.htm",       "mr.csv",       "mr_r.csv",
                            "mr_order.csv", "mr_order_c.htm", "wr.htm",       "wr_c.htm",
                            "wr.csv",       "wr_r.csv",       "wr_order.csv", "wr_order_c.htm"};
    EXPECT_EQ(askedNames(), names);
    const QString golden = SourceTree::path(QStringLiteral(VEZUVU_RELAY_RESULTS "/"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray written = fileBytes(world.output.file(name));
        ASSERT_FALSE(written.isEmpty());
        if (qEnvironmentVariableIsSet("VEZUVU_WRITE_GOLDEN")) {
            QFile out(golden + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(written);
            continue;
        }
        EXPECT_EQ(written, fileBytes(golden + name));
    }
    EXPECT_TRUE(world.errors.isEmpty()) << world.errors.join(u'\n').toStdString();
}

TEST_F(frmRelayFileTest, ThreeClassesGiveTheirDialogsClassByClassInKindOrderThenOneLogLine)
{
    // A third class XR whose one team runs the runner no team holds.
    openWithThirdClass(QStringLiteral("XR"));

    frmRelayFile* window = openWindow();
    EXPECT_EQ(ticked(*window->lstClass()), (QStringList{"MR", "WR", "XR"}));
    tickOnly(*window, {RelayResultFiles::RunnerCsv, RelayResultFiles::TeamHtml});
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);

    EXPECT_EQ(askedNames(), (QStringList{"mr.htm", "mr_r.csv", "wr.htm", "wr_r.csv", "xr.htm", "xr_r.csv"}));
    ASSERT_EQ(world.asked.size(), 6);
    EXPECT_EQ(world.asked[0].title, "成績ＨＴＭＬファイル");
    EXPECT_EQ(world.asked[0].filter, "HTML ドキュメント (*.htm)|*.htm");
    EXPECT_EQ(world.asked[1].title, "個人別ＣＳＶファイル出力");
    EXPECT_EQ(world.asked[1].filter, "CSV カンマ区切り (*.csv)|*.csv");
    for (const auto& asked : world.asked)
        EXPECT_EQ(asked.mode, 2);
    EXPECT_EQ(world.operationLogs(), QStringList{expectedLog(QStringLiteral("【リレーファイル出力】 "))});
    EXPECT_TRUE(world.written(QStringLiteral("xr.htm")).contains(QStringLiteral("予備組")));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_window);
}

TEST_F(frmRelayFileTest, AClassWhoseNameMeetsAnothersAsAFileGetsAFileOfItsOwn)
{
    // "M:R" is "mr" once made a file name, as "MR" is.
    openWithThirdClass(QStringLiteral("M:R"));

    frmRelayFile* window = openWindow();
    ASSERT_EQ(ticked(*window->lstClass()), (QStringList{"MR", "WR", "M:R"}));
    tickOnly(*window, {RelayResultFiles::TeamHtml, RelayResultFiles::OrderChtml});
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);

    EXPECT_EQ(askedNames(), (QStringList{"mr.htm", "mr_order_c.htm", "wr.htm", "wr_order_c.htm", "mr_2.htm",
                                         "mr_2_order_c.htm"}));
    for (const char* name : {"mr_2.htm", "mr_2_order_c.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(world.written(QString::fromLatin1(name)).contains(QStringLiteral("予備組")));
    }
    for (const char* name : {"mr.htm", "mr_order_c.htm"}) {
        SCOPED_TRACE(name);
        const QString page = world.written(QString::fromLatin1(name));
        EXPECT_FALSE(page.isEmpty());
        EXPECT_FALSE(page.contains(QStringLiteral("予備組"))) << "the first class's file is its own";
    }
}

TEST_F(frmRelayFileTest, CancelledDialogsWriteNothingButTheLogLineIsStillSent)
{
    world.answer = [](const QString&) { return QString(); };
    frmRelayFile* window = openWindow();
    tickOnly(*window, {RelayResultFiles::TeamHtml, RelayResultFiles::OrderCsv});
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);
    EXPECT_EQ(world.asked.size(), 4);
    EXPECT_TRUE(QDir(world.output.path()).isEmpty());
    EXPECT_EQ(world.operationLogs().size(), 1);

    // No class ticked: no dialog, the line all the same.
    frmRelayFile* second = openWindow(QStringLiteral("nothing of the kind"));
    EXPECT_TRUE(ticked(*second->lstClass()).isEmpty());
    QTest::mouseClick(second->cmdOK(), Qt::LeftButton);
    EXPECT_EQ(world.asked.size(), 4);
    EXPECT_EQ(world.operationLogs().size(), 2);

    // キャンセル closes without a word.
    frmRelayFile* third = openWindow();
    QTest::mouseClick(third->cmdCancel(), Qt::LeftButton);
    EXPECT_EQ(world.asked.size(), 4);
    EXPECT_EQ(world.operationLogs().size(), 2);
}

TEST_F(frmRelayFileTest, AFileThatCannotBeWrittenIsReportedWithItsPathAndTheOthersGoOn)
{
    const QString blocked = world.output.file(QStringLiteral("missing/mr.htm"));
    world.answer = [&](const QString& proposed) {
        return proposed == u"mr.htm" ? blocked : world.output.file(proposed);
    };
    frmRelayFile* window = openWindow();
    tickOnly(*window, {RelayResultFiles::TeamHtml});
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);
    ASSERT_FALSE(world.errors.isEmpty());
    EXPECT_EQ(world.errors.first(), QStringLiteral("ファイルに書き込めませんでした。"));
    EXPECT_TRUE(world.errors.contains(blocked));
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_TRUE(world.written(QStringLiteral("wr.htm")).startsWith(QStringLiteral("<html>\r\n")));
    EXPECT_EQ(world.operationLogs().size(), 1);
}

TEST_F(frmRelayFileTest, OptionsLoadFromTheStoreAndAreWrittenAsTheyChange)
{
    {
        frmRelayFile* window = openWindow();
        EXPECT_EQ(window->windowTitle(), "ファイル出力");
        for (const char* name : {"chkCoursePattern", "chkSex", "chkAge", "chkQualification", "chkMemo", "chkTeamCode"})
            EXPECT_TRUE(window->findChild<QCheckBox*>(name)->isChecked()) << name;
        EXPECT_TRUE(window->findChild<QRadioButton*>("optRankPattern")->isChecked());
        EXPECT_TRUE(window->kindBox(RelayResultFiles::TeamHtml)->isChecked());
        EXPECT_FALSE(window->kindBox(RelayResultFiles::TeamChtml)->isChecked());
        // Nothing is written until something changes.
        EXPECT_TRUE(config("FILE_SEX").isEmpty());
        window->findChild<QCheckBox*>("chkSex")->click();
        EXPECT_EQ(config("FILE_SEX"), "False");
        window->findChild<QRadioButton*>("optRankOrder")->click();
        EXPECT_EQ(config("FILE_RANK"), "Order");
        window->close();
    }
    // Only "True" ticks; an unknown rank word selects no button.
    auto& store = *world.program->client()->ConfigSystem();
    ASSERT_TRUE(store.setValue("RELAY", "FILE_AGE", "true"));
    ASSERT_TRUE(store.setValue("RELAY", "FILE_RANK", "Both"));
    frmRelayFile* window = openWindow(QStringLiteral("WR"));
    EXPECT_EQ(ticked(*window->lstClass()), QStringList{"WR"});
    EXPECT_FALSE(window->findChild<QCheckBox*>("chkSex")->isChecked()) << config("FILE_SEX").toStdString();
    EXPECT_FALSE(window->findChild<QCheckBox*>("chkAge")->isChecked());
    EXPECT_TRUE(window->findChild<QCheckBox*>("chkMemo")->isChecked());
    for (const char* name : {"optRankOrder", "optRankPattern", "optRankNone"})
        EXPECT_FALSE(window->findChild<QRadioButton*>(name)->isChecked()) << name;
    EXPECT_EQ(window->options().outputRank(), RelayResultOptions::RankNone);
    // The print window keeps items of its own.
    EXPECT_TRUE(config("PRINT_SEX").isEmpty());
}

TEST_F(frmRelayFileTest, TheMenuOpensBothWindowsOnEveryClassAndTheTeamMonitorOnItsOwn)
{
    const auto topLevel = [](auto* kind) {
        using Window = std::remove_pointer_t<decltype(kind)>;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Window*>(widget); found && found->isVisible())
                return found;
        return static_cast<Window*>(nullptr);
    };
    world.window()->mnuExport()->trigger();
    frmRelayFile* file = topLevel(static_cast<frmRelayFile*>(nullptr));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parentWidget(), world.window());
    EXPECT_EQ(ticked(*file->lstClass()), (QStringList{"MR", "WR"}));
    file->close();

    world.window()->mnuPrint()->trigger();
    frmRelayPrint* print = topLevel(static_cast<frmRelayPrint*>(nullptr));
    ASSERT_TRUE(print);
    EXPECT_EQ(ticked(*print->lstClass()), (QStringList{"MR", "WR"}));
    print->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frmRelayTeamMonitor* monitor = world.window()->OpenTeamMonitor();
    ASSERT_TRUE(monitor);
    monitor->tabClass()->setCurrentIndex(1);
    emit monitor->tabClass()->tabBarClicked(1);
    ASSERT_TRUE(monitor->cmdFile()->isEnabled());
    QTest::mouseClick(monitor->cmdFile(), Qt::LeftButton);
    file = topLevel(static_cast<frmRelayFile*>(nullptr));
    ASSERT_TRUE(file);
    EXPECT_EQ(ticked(*file->lstClass()), QStringList{"WR"});
    file->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window at both screen densities.
class frmRelayFileFit : public WindowFit::AtParamDpi, public frmRelayFileTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmRelayFileFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmRelayFileFit, EveryTextOfTheWindowShowsWhole)
{
    frmRelayFile* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
}

} // namespace
