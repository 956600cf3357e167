#include "LaunchTestFolder.h"
#include <tests/support/ModalSteps.h>

#include <launcher/frmNewFolder.h>
#include <launcher/frmSelectFolder.h>

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ServerProcess.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

QStringList recordedArguments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    return lines;
}

TEST(LaunchEndToEnd, ARealStartKeepsTheFolderOneArgument)
{
    LaunchTestFolder folder;
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VEZUVU_LAUNCH_STUB)), folder.path(QStringLiteral("VezuvuMain"))));
    const QString event = folder.makeEvent(QStringLiteral("Data/My Race -c y; \"q\" $(x)"));
    folder.configure(event);
    QTemporaryDir records;
    const QString record = records.filePath(QStringLiteral("args.txt"));
    qputenv("VEZUVU_LAUNCH_RECORD", record.toLocal8Bit());
    qputenv("VEZUVU_LAUNCH_RECORD_PART", records.filePath(QStringLiteral("args.part")).toLocal8Bit());

    folder.window().show();
    ModalSteps steps;
    steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
    folder.window().Execute(0);
    EXPECT_FALSE(folder.window().isVisible());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return QFile::exists(record); }));
    EXPECT_EQ(recordedArguments(record), (QStringList{QStringLiteral("-s"), event}));
    qunsetenv("VEZUVU_LAUNCH_RECORD");
    qunsetenv("VEZUVU_LAUNCH_RECORD_PART");
}

// A start menu started with the event's password hands it on, in the
// environment and never among the arguments, to the programs it starts: the
// server of 安定モード and a program of the list. Started without one, it
// hands none on.
TEST(LaunchEndToEnd, TheStartMenuHandsItsPasswordOnToTheEventsPrograms)
{
    for (const QString& password : {QStringLiteral("Sesame9"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        LaunchTestFolder folder;
        for (const char* program : {"VezuvuServer", "VezuvuChat"})
            ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VEZUVU_LAUNCH_STUB)),
                                    folder.path(QString::fromLatin1(program))));
        QTemporaryDir records;
        EnvironmentScope environment;
        environment.set("VEZUVU_LAUNCH_RECORD_PART", records.filePath(QStringLiteral("args.part")));
        environment.set("VEZUVU_LAUNCH_PASSWORD_RECORD", records.filePath(QStringLiteral("password.txt")));
        environment.set("VEZUVU_PASSWORD", password);
        if (password.isEmpty())
            qunsetenv("VEZUVU_PASSWORD");
        // The start menu as started, its environment in place.
        folder.configure(folder.makeEvent(QStringLiteral("Data/Cup")));

        const auto started = [&](const QString& name, const std::function<void()>& start) {
            const QString record = records.filePath(name);
            qputenv("VEZUVU_LAUNCH_RECORD", record.toLocal8Bit());
            start();
            EXPECT_TRUE(ServerProcess::waitFor([&] { return QFile::exists(record); }));
            EXPECT_FALSE(recordedArguments(record).join(u'|').contains(QStringLiteral("Sesame9")));
            return QString::fromUtf8(TestFiles::readBytes(records.filePath(QStringLiteral("password.txt"))));
        };
        folder.window().show();
        ModalSteps steps;
        steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
        EXPECT_EQ(started(QStringLiteral("stable.txt"), [&] { folder.window().Execute(1); }), password) << "安定モード";
        folder.window().lstProgram()->setCurrentRow(1);
        EXPECT_EQ(started(QStringLiteral("listed.txt"), [&] { folder.window().lstProgram_DblClick(); }), password)
            << folder.window().lstProgram()->currentItem()->text().toStdString();
        qunsetenv("VEZUVU_LAUNCH_RECORD");
    }
}

// A folder the wizard made in easy mode, served by the real server: a joined
// client sees the event, its classes and its same-day slots.
TEST(LaunchEndToEnd, AnEasyFolderIsServedAsTheWizardWroteIt)
{
    LaunchTestFolder folder;
    ServerProcess server;
    QDir().mkpath(folder.path(QStringLiteral("Data")));
    const QDate today = QDate::currentDate();
    {
        frmNewFolder wizard(&folder.window(), today);
        wizard.txtData(0)->setText(QStringLiteral("春の練習会"));
        wizard.txtData(2)->setText(QStringLiteral("北の森"));
        wizard.cboYear()->setCurrentIndex(1);
        wizard.cboMonth()->setCurrentIndex(3);
        wizard.cboDate()->setCurrentIndex(28);
        wizard.cboRaceType()->setCurrentIndex(0);
        wizard.cmdTaikaiNext_Click();
        wizard.txtClassName(0)->setEditText(QStringLiteral("Long"));
        wizard.txtTopStart(0)->setEditText(QStringLiteral("10:00:00"));
        wizard.txtLastStart(0)->setEditText(QStringLiteral("10:05:00"));
        wizard.txtPost(0)->setText(QStringLiteral("12"));
        wizard.txtClassName(1)->setEditText(QStringLiteral("Short"));
        wizard.txtTopStart(1)->setEditText(QStringLiteral("1030"));
        wizard.txtLastStart(1)->setEditText(QStringLiteral("1031"));
        wizard.cmdEasyNext_Click();
        // The server's temporary folder exists already: the wizard empties it.
        wizard.txtFolder()->setText(server.folder());
        ModalSteps steps;
        steps.answer(QMessageBox::Ok);
        wizard.cmdFinish_Click();
        ASSERT_EQ(folder.window().SelectedItem, CbasGeneral::AddPathDelimiter(server.folder()));
    }

    ASSERT_TRUE(server.start()) << server.why().toStdString();
    clsVezuvuClientSystem client;
    client.setProgramName(QStringLiteral("LaunchTest"));
    client.setMainDataType(VEZUVU_MAINDATA);
    auto dataEvents = client.DataSystemObject()->NewReceiver(QStringLiteral("LaunchTest"));
    int connects = 0;
    QObject::connect(dataEvents.get(), &clsMainDataEventReceiver::NetworkConnect, [&connects] { ++connects; });
    client.Connect(QStringLiteral("127.0.0.1"), false);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return client.NetworkObject()->Connected() && connects > 0; }));

    const clsMainData& mainData = *client.MainDataObject();
    EXPECT_EQ(mainData.TaikaiName(), QStringLiteral("春の練習会"));
    EXPECT_EQ(mainData.TaikaiTerrain(), QStringLiteral("北の森"));
    EXPECT_EQ(CbasGeneral::FormatTime(mainData.TaikaiDate(), QStringLiteral("yyyy/mm/dd")),
              QStringLiteral("%1/04/29").arg(today.year()));
    ASSERT_NE(mainData.ClassIndex(QStringLiteral("LONG")), 0);
    EXPECT_EQ(mainData.ClassData(mainData.ClassIndex(QStringLiteral("LONG")))->ControlCount(), 12);
    EXPECT_NE(mainData.ClassIndex(QStringLiteral("SHORT")), 0);

    const clsOpenDatabase& open = *client.OpenDataObject();
    ASSERT_EQ(open.Count(), 8);
    qint32 id = 0;
    QString className;
    TimeValue start;
    qint32 ecard = 0;
    open.GetData(1, id, className, start, ecard);
    EXPECT_EQ(id, 1000);
    EXPECT_EQ(className, QStringLiteral("Long"));
    EXPECT_EQ(CbasGeneral::FormatTime(start, QStringLiteral("hh:nn:ss")), QStringLiteral("10:00:00"));
    open.GetData(8, id, className, start, ecard);
    EXPECT_EQ(id, 2001);
    EXPECT_EQ(className, QStringLiteral("Short"));
    EXPECT_EQ(CbasGeneral::FormatTime(start, QStringLiteral("hh:nn:ss")), QStringLiteral("10:31:00"));

    dataEvents->Release();
    client.Disconnect();
}

} // namespace
