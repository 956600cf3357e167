/*
 * Drives the goal time input window and the goal file import against a real server process, and
 * checks the result in two places: the server's Change.dat and the client's data model. A raw line
 * client plays the competing station and takes a lock before the real client connects. The
 * client's systems are handed to the facade, whose message and input boxes are replaced by lambdas
 * so that nothing waits for a person. Changes travel to the server and back, so most checks poll
 * with waitFor, and the facade is torn down before the client whose objects it was given.
 */
#include <common/CbasGeneral.h>
#include <data/main/clsGsysData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/text/basCommonData.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/timing/frmGsysEdit.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace GsysEndToEndTests {

namespace {

// A file that can't be read counts as empty, so a polling caller simply tries again. Blank lines
// are dropped, which lets the list size serve as a count of records.
QStringList journal(const QString& path)
{
    const auto lines = CbasGeneral::ReadTextLines(path, false);
    QStringList records = lines && *lines ? **lines : QStringList();
    records.removeAll(QString());
    return records;
}

// Builds an ID the way it is typed and stored in Goal.dat: four digits, a dash and a two-digit
// check sum, so 1001 becomes "1001-" and two more digits.
QString checked(qint32 id)
{
    return QStringLiteral("%1-%2").arg(id, 4, 10, QChar(u'0')).arg(basCommonData::GsysCheckSum(id), 2, 10, QChar(u'0'));
}

// Asks the server through the raw station and gives the answer.
QString ask(RawLineClient& station, const QString& tag, const QString& request)
{
    // The position is noted before sending, so an older answer with the same tag can't be taken
    // for this one. A timeout gives an empty string, just as an empty answer would.
    const qsizetype from = station.messages().size();
    station.send(QStringLiteral("RequestData:") + tag + u';' + request);
    const QString prefix = QStringLiteral("RequestAnswer:") + tag + u';';
    if (!station.waitForMessage(prefix, from))
        return QString();
    for (const QString& message : station.messagesFrom(from))
        if (message.startsWith(prefix))
            return message.mid(prefix.size());
    return QString();
}

} // namespace

// Two stations on the real server with the sample event, whose goal 1 was
// entered before (runner 1002 at 11:00:00): one holds goal 1's lock, the
// other types goal 2 in the goal time input window, then reads a Goal.dat.
TEST(GsysEndToEnd, GoalTimesTypedAndReadReachTheJournalAndTheModel)
{
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    {
        // The inner block closes the file, and so flushes it, before the server starts and finds
        // the record there.
        QFile change(server.file(QStringLiteral("Change.dat")));
        ASSERT_TRUE(change.open(QIODevice::Append));
        ASSERT_TRUE(CbasGeneral::AppendUnicodeLine(change, QStringLiteral("ゴール,1,1002,11:00:00")));
    }
    ASSERT_TRUE(server.start()) << server.why().toStdString();

    RawLineClient other;
    ASSERT_TRUE(other.connectTo(server.port()));
    ASSERT_TRUE(other.join(VEZUVU_MAINDATA, QStringLiteral("OtherEditor")));
    const QString handle = ask(other, QStringLiteral("h"), QStringLiteral("GetLockHandle"));
    ASSERT_FALSE(handle.isEmpty());
    ASSERT_NE(handle, QStringLiteral("0"));
    // The lock is never given back in this test, so goal 1 stays taken while the window is in use.
    ASSERT_EQ(ask(other, QStringLiteral("g"), QStringLiteral("LockGoalNum;") + handle + QStringLiteral(",1")),
              QStringLiteral("1"));

    QWidget mainForm;
    auto client = std::make_unique<clsVezuvuClientSystem>();
    client->setProgramName(QStringLiteral("GsysTest"));
    client->setMainDataType(VEZUVU_MAINDATA);
    QStringList errors;
    // Errors are collected instead of shown, and the presenter deletes the window it is given. A
    // window without the text field still adds an entry, so the isEmpty check at the end catches
    // it too.
    client->ErrorSystemObject()->setWindowPresenter([&](QWidget* window, bool, QWidget*) {
        auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        errors << (text ? text->toPlainText() : QString());
        delete window;
    });
    auto facade = std::make_unique<clsVezuvuStandardFunction>();
    facade->MainFormObject(QVariant::fromValue<QObject*>(&mainForm));
    facade->ConfigSystemObject(client->ConfigSystemObject());
    facade->DataSystemObject(client->DataSystemObject());
    facade->ErrorSystemObject(client->ErrorSystemObject());
    facade->EventSystemObject(client->EventSystemObject());
    facade->NetworkSystemObject(client->NetworkSystemObject());
    QStringList boxes;
    facade->references().messageBox = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                          QMessageBox::StandardButtons) {
        boxes << text;
        return QMessageBox::Ok;
    };
    facade->references().inputBox = [](QWidget*, const QString&, const QString&) -> std::optional<QString> {
        return QStringLiteral("1");
    };
    int refreshes = 0;
    auto dataEvents = client->DataSystemObject()->NewReceiver(QStringLiteral("GsysTest"));
    QObject::connect(dataEvents.get(), &clsMainDataEventReceiver::MainDataRefresh, [&] { ++refreshes; });
    client->Connect(QStringLiteral("127.0.0.1"), false);
    clsMainData& model = client->DataSystemObject()->MainDataObject();
    // Being connected isn't enough: the seeded record for goal 1 must have reached the model
    // before the window opens on it.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return client->NetworkObject()->Connected() && model.GsysData()->ID(1) == 1002; }));

    facade->ShowGsysEdit();
    // The QPointer turns null when the window is destroyed, which is how the test sees it go after
    // OK.
    QPointer<frmGsysEdit> window = mainForm.findChild<frmGsysEdit*>();
    ASSERT_TRUE(window);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("grdGsys"));
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("txtEdit"));
    // Goal numbers start at 1 and rows at 0, so goal 2 is row 1. The cell must be made current
    // before the text is set, because Return commits the editor's text to the current cell.
    auto type = [&](int goal, int column, const QString& text) {
        grid->setCurrentIndex(window->model().index(goal - 1, column));
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    EXPECT_EQ(grid->currentIndex().row() + 1, 2);

    // Goal 1 is locked by the other station, so typing there brings up the notice that another
    // terminal is editing it.
    type(1, GsysEditModel::ColID, checked(1001));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("他の端末で編集中です")});

    type(2, GsysEditModel::ColID, checked(1001));
    type(2, GsysEditModel::ColTime, QStringLiteral("120000"));
    EXPECT_EQ(window->model().text(2, GsysEditModel::ColMark), GsysEditModel::Mark);
    // Reset here so that only a refresh that follows OK satisfies the wait below.
    refreshes = 0;
    window->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // No event loop is running at this point, so the window's deferred deletion has to be
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);

    const QString changeFile = server.file(QStringLiteral("Change.dat"));
    // This record is waited for first, and the goal record is then expected to be there already,
    // without a wait. The list's contains compares whole records, not parts of them.
    EXPECT_TRUE(ServerProcess::waitFor([&] { return journal(changeFile).contains(QStringLiteral("GSYS有効範囲")); }))
        << journal(changeFile).mid(journal(changeFile).size() - 3).join(u'\n').toStdString();
    EXPECT_TRUE(journal(changeFile).contains(QStringLiteral("ゴール,2,1001,12:00:00")));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return model.GsysData()->ID(2) == 1001 && refreshes > 0; }));
    // The time entered for a goal number ends up with the runner assigned to it: 1001 gets
    // 12:00:00 through goal 2, and 1002 keeps the time from goal 1.
    EXPECT_EQ(model.RunnerData(1001)->ResultMatrix().ManualGoalTime(), TimeValue::fromHms(12, 0, 0));
    EXPECT_EQ(model.RunnerData(1002)->ResultMatrix().ManualGoalTime(), TimeValue::fromHms(11, 0, 0));

    // The floppy holds both goal numbers; only the corrected one is news.
    TestFiles::TempFolder folder;
    const QString goalFile = folder.file(QStringLiteral("Goal.dat"));
    // Goal 1 repeats what the model already holds, while goal 2 is five seconds later than the
    // time typed before.
    TestFiles::writeBytes(goalFile, "1,11:00:00,1002-00\r\n2,12:00:05," + checked(1001).toLatin1() + "\r\n");
    const qsizetype before = journal(changeFile).size();
    facade->LoadGsysGoalData(goalFile);
    EXPECT_TRUE(ServerProcess::waitFor([&] { return journal(changeFile).size() >= before + 3; }));
    // Only records added since the import are looked at, and their order counts. There is one data
    // record, for goal 2, and none for the unchanged goal 1.
    EXPECT_EQ(journal(changeFile).mid(before).filter(QRegularExpression(QStringLiteral("^GSYS"))),
              (QStringList{QStringLiteral("GSYS読込,1,2"), QStringLiteral("GSYSデータ,2,12:00:05,1001"),
                           QStringLiteral("GSYS有効範囲,")}));
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        return model.RunnerData(1001)->ResultMatrix().ManualGoalTime() == TimeValue::fromHms(12, 0, 5);
    }));
    EXPECT_TRUE(errors.isEmpty());

    // The order matters: the receiver is released and the line closed first, then the facade goes
    // before the client that owns the objects it was given. Doing it here also ends both while the
    // lists their lambdas write to still exist.
    dataEvents->Release();
    client->Disconnect();
    facade.reset();
    client.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace GsysEndToEndTests
