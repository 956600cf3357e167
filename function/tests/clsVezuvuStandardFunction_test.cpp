/*
 * Checks the facade through which a program reaches its windows, services, files and companion
 * programs. The facade is handed the system objects one at a time and builds its own objects once
 * the five it counts have arrived; after that many of its members still do nothing until the main
 * line is up. So most tests call wire() first and then connectLine(). They replace outside effects
 * such as the beep, the file writers and the program starter through refs(), and read the results
 * from the fake line, the shown errors and the raised events.
 */
#include "EcardWorld.h"

#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/timing/EcardSettingsRead.h>
#include <function/timing/clsEcardControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/history/clsHistoryNetwork.h>
#include <system/network/MainLineMessage.h>
#include <system/networkinfo/NetworkInfoModel.h>
#include <system/networkinfo/frmNetworkInfo.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <stdexcept>

#include <functional>
#include <vector>

namespace {

// A program's system objects on a fake line, and a facade not yet wired.
class Facade : public ::testing::Test {
protected:
    // Names the facade's setters as values, so that a test can write down an order of calls as
    // data.
    enum class Setter { Config, Data, Event, Error, Name, Network, MainForm };

    void set(Setter setter)
    {
        switch (setter) {
        case Setter::Config: facade.ConfigSystemObject(&config); break;
        case Setter::Data: facade.DataSystemObject(&world.dataSystem); break;
        case Setter::Event: facade.EventSystemObject(&world.events); break;
        case Setter::Error: facade.ErrorSystemObject(&world.errors); break;
        case Setter::Name: facade.NameSystemObject(&names); break;
        case Setter::Network: facade.NetworkSystemObject(&world.line); break;
        case Setter::MainForm: facade.MainFormObject(QVariant::fromValue<QObject*>(&mainForm)); break;
        }
    }
    // Leaves out the name object, which the facade does not need in order to initialise. The
    // network object comes last and is the fifth of those that count, so everything is built when
    // this returns.
    void wire()
    {
        for (Setter s : {Setter::MainForm, Setter::Config, Setter::Data, Setter::Error, Setter::Event,
                         Setter::Network})
            set(s);
    }
    // The connected flag and the connection details must be in place before the event is raised,
    // because the facade takes its host value from them when the connection is reported.
    void connectLine()
    {
        world.fake->connected = true;
        world.line.setConnection(QStringLiteral("pc1"), QStringLiteral("secret"));
        world.line.RaiseNetworkConnect();
    }
    basStandardFunction& refs() { return facade.references(); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    // Holds pointers to config, world and mainForm, so it stands after them and is destroyed
    // before them.
    clsVezuvuStandardFunction facade;
    // Made after the facade, as a program that loads names does.
    clsVezuvuNameDataSystem names;
};

} // namespace

TEST_F(Facade, InitialisesOnceAtTheFifthSystemObject)
{
    using S = Setter;
    // The main form does not count, so the fifth system object is the network object, at index 5
    // of this order.
    const std::vector<Setter> programStart{S::MainForm, S::Config, S::Data, S::Error, S::Event, S::Network};
    struct Row {
        const char* name;
        std::vector<Setter> order;
        int initAt; // the call after which the objects exist; -1 never
        // Each setter that was called leaves one bit: 127 is all seven, 95 lacks the 32 of the
        // names, and 119 lacks the 8 of the network.
        int mask;
        QString programType;
        bool history; // the history objects are made with the others
    };
    // The reverse order initialises at index 4, since its first five calls are the five that
    // count. The row that never initialises makes six calls, but only four of them count.
    const Row rows[] = {
        {"program start order", programStart, 5, 95, QStringLiteral("<CLIENT>"), false},
        {"console order, names last", {S::MainForm, S::Config, S::Data, S::Error, S::Event, S::Network, S::Name},
         5, 127, QStringLiteral("<CLIENT><HISTORY>"), true},
        {"reverse, main form last", {S::Network, S::Event, S::Error, S::Data, S::Config, S::MainForm}, 4, 95,
         QStringLiteral("<HISTORY>"), true},
        {"names and main form never count", {S::Name, S::MainForm, S::Config, S::Data, S::Error, S::Event}, -1,
         119, QStringLiteral("<HISTORY>"), false},
        {"the history marker in small letters is none", programStart, 5, 95, QStringLiteral("<CLIENT><history>"),
         false},
        {"a history marker without brackets is none", programStart, 5, 95, QStringLiteral("HISTORY"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the facade gets the line, since the program type decides during
        // initialisation whether the history objects are made.
        world.line.setProgramType(row.programType);
        // Each row needs a facade of its own, as the mask and the objects built would otherwise
        // carry over to the next row.
        clsVezuvuStandardFunction fresh;
        // Remembers the object seen at the initialising call. Later calls must show the same
        // pointer: building again would leave anyone who holds the first one with a dangling
        // pointer.
        const clsEcardControl* made = nullptr;
        for (int i = 0; i < int(row.order.size()); ++i) {
            switch (row.order[size_t(i)]) {
            case S::Config: fresh.ConfigSystemObject(&config); break;
            case S::Data: fresh.DataSystemObject(&world.dataSystem); break;
            case S::Event: fresh.EventSystemObject(&world.events); break;
            case S::Error: fresh.ErrorSystemObject(&world.errors); break;
            case S::Name: fresh.NameSystemObject(&names); break;
            case S::Network: fresh.NetworkSystemObject(&world.line); break;
            case S::MainForm: fresh.MainFormObject(QVariant::fromValue<QObject*>(&mainForm)); break;
            }
            const clsEcardControl* now = fresh.references().ecardControl.get();
            if (row.initAt < 0 || i < row.initAt) {
                EXPECT_EQ(now, nullptr) << "after call " << i;
            } else if (i == row.initAt) {
                EXPECT_NE(now, nullptr);
                EXPECT_NE(fresh.references().ecardYomikae, nullptr);
                EXPECT_EQ(fresh.HistoryService(), row.history);
                EXPECT_EQ(fresh.references().historyNetwork != nullptr, row.history);
                EXPECT_EQ(fresh.references().historyChangeData != nullptr, row.history);
                made = now;
            } else {
                EXPECT_EQ(now, made) << "initialised again after call " << i;
            }
        }
        // The mask also records the setters that do not count towards initialisation.
        EXPECT_EQ(fresh.SetMask(), row.mask);
        if (row.initAt < 0) {
            EXPECT_FALSE(fresh.HistoryService());
        }
    }
}

TEST_F(Facade, TheConsolesHistoryRecordsItsConnection)
{
    // Must come before wire(), which already initialises the facade and so settles whether there
    // is a history.
    world.line.setProgramType(QStringLiteral("<CLIENT><HISTORY>"));
    wire();
    ASSERT_TRUE(facade.HistoryService());
    connectLine();
    // The connection itself writes the first history line, and it is announced as a private event
    // as well.
    const auto lines = refs().historyNetwork->HistoryData();
    ASSERT_FALSE(lines->isEmpty());
    EXPECT_TRUE(lines->first().endsWith(QStringLiteral(",【開始】")));
    EXPECT_TRUE(world.raised.contains(QStringLiteral("HISTORY_NETWORK_STATUS=START")));
}

TEST_F(Facade, NetworkInformationIsOneWindowClosedWithTheLine)
{
    wire();
    connectLine();
    facade.ShowNetworkInfomation();
    facade.ShowNetworkInfomation();
    QList<frmNetworkInfo*> windows = mainForm.findChildren<frmNetworkInfo*>();
    ASSERT_EQ(windows.size(), 1);
    // A QPointer turns null when its object is deleted, so the check below can tell a deleted
    // window from one that is only hidden.
    QPointer<frmNetworkInfo> first = windows.first();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->model()->index(0, 1).data().toString(), QStringLiteral("Server"));

    world.drop();
    // Deletion by deleteLater waits for an event loop, and none runs here, so the pending
    // deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the line going down closes it";
    facade.ShowNetworkInfomation();
    EXPECT_TRUE(mainForm.findChildren<frmNetworkInfo*>().isEmpty()) << "not while the line is down";

    connectLine();
    facade.ShowNetworkInfomation();
    windows = mainForm.findChildren<frmNetworkInfo*>();
    ASSERT_EQ(windows.size(), 1) << "loaded afresh";
    EXPECT_TRUE(windows.first()->isVisible());
}

TEST_F(Facade, ServiceSwitchesHoldOneObjectEach)
{
    wire();
    struct Row {
        const char* name;
        // The holder behind the switch, which lets the test look at the service object and put in
        // a factory of its own.
        ServiceHolder& holder;
        std::function<void(bool)> let;
        std::function<bool()> get;
    };
    auto& f = facade;
    const Row rows[] = {
        {"telop", refs().telopService, [&](bool on) { f.TelopService(on); }, [&] { return f.TelopService(); }},
        {"personal lap", refs().lapPersonalPrintService, [&](bool on) { f.PrintPersonalLapService(on); },
         [&] { return f.PrintPersonalLapService(); }},
        {"web server", refs().webServerService, [&](bool on) { f.WebServerService(on); },
         [&] { return f.WebServerService(); }},
        {"penalty report", refs().penaReportService, [&](bool on) { f.PrintPenaReportService(on); },
         [&] { return f.PrintPenaReportService(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.let(true);
        // Some services come with a factory and some do not. Both branches leave the switch off,
        // so the counting below starts from the same state.
        if (row.holder.object()) {
            // A service that is built comes on with its own object.
            EXPECT_TRUE(row.get());
            row.let(false);
        } else {
            EXPECT_FALSE(row.get()) << "a service not built yet stays off";
        }

        int made = 0;
        QPointer<QObject> last;
        // Counts how often the holder asks for an object. It captures locals of this pass of the
        // loop by reference.
        row.holder.setFactory([&]() -> std::unique_ptr<QObject> {
            ++made;
            // The web server is a window that closes itself away.
            auto window = std::make_unique<QWidget>();
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            // Noted before the return hands ownership to the holder; the QPointer only watches.
            last = window.get();
            return window;
        });
        // Switching off what is already off must not build anything.
        row.let(false);
        EXPECT_EQ(made, 0);
        row.let(true);
        row.let(true);
        EXPECT_EQ(made, 1) << "switched on twice, made once";
        EXPECT_TRUE(row.get());
        // A copy, because last is overwritten when the factory runs again.
        const QPointer<QObject> first = last;
        row.let(false);
        EXPECT_TRUE(first.isNull()) << "released when switched off";
        EXPECT_FALSE(row.get());
        row.let(false);
        // Delivers any deletion the closed window still has pending, so that one left over for an
        // already released object would show here and not in a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        row.let(true);
        EXPECT_EQ(made, 2) << "made anew after off";
        row.let(false);
        // The factory refers to made and last, which end with this pass, so it must not stay in
        // the holder.
        row.holder.setFactory({});
    }
}

TEST_F(Facade, LapFileLoadNeedsTheLapLibraryBesideTheProgram)
{
    wire();
    connectLine();
    TestFiles::TempFolder empty;
    refs().lapLibraryFolder = empty.path();
    facade.LoadLapFile(QStringLiteral("/tmp/none.lap"));
    // The file does not exist either, yet the one error is about the library: its presence is
    // checked before the file is touched.
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("didiva２がインストールされていません")));

    // With the library the file itself is read: one that is not there is
    // the library's failure to read it.
    world.shownErrors.clear();
    // The folder of the test program serves as the one that has the library.
    refs().lapLibraryFolder = QCoreApplication::applicationDirPath();
    facade.LoadLapFile(QStringLiteral("/tmp/none.lap"));
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("ラップファイル読み込み中にエラーが発生しました")));
    EXPECT_TRUE(world.fake->sent.isEmpty());
}

TEST_F(Facade, LapFileSaveReportsWhatStopsItsWriter)
{
    wire();
    connectLine();
    TestFiles::TempFolder empty;
    QStringList written;
    // Both writers call whatever outcome holds at that moment, so a row changes their result
    // without replacing them.
    std::function<Status()> outcome;
    // The prefix records which of the two writers was chosen as well as the file name passed on.
    refs().lapTextFileWriter = [&](const QString& fileName) {
        written << QStringLiteral("text ") + fileName;
        return outcome();
    };
    refs().libraryLapFileWriter = [&](const QString& fileName) {
        written << QStringLiteral("library ") + fileName;
        return outcome();
    };
    struct Row {
        const char* name;
        QString folder;
        std::function<Status()> outcome;
        QString writer;
        bool reported;
    };
    // The folder decides the writer: with the library in it the library's writer is used, and with
    // an empty folder the facade's own text writer.
    const QString own = QCoreApplication::applicationDirPath();
    const Row rows[] = {
        {"own text writer, written", empty.path(), [] { return Status::success(); }, "text", false},
        {"own text writer, failed", empty.path(), [] { return Status::failure(LapFileWriteFailed); }, "text", true},
        {"own text writer, thrown", empty.path(),
         []() -> Status { throw std::runtime_error("disk full"); }, "text", true},
        {"library writer, written", own, [] { return Status::success(); }, "library", false},
        {"library writer, thrown", own, []() -> Status { throw std::out_of_range("leg 0"); }, "library", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        written.clear();
        world.shownErrors.clear();
        refs().lapLibraryFolder = row.folder;
        outcome = row.outcome;
        facade.SaveLapFile(QStringLiteral("/tmp/event.lap"));
        // Exactly one call is expected, so a failed or throwing writer is neither tried again nor
        // followed by the other one.
        EXPECT_EQ(written, QStringList{row.writer + QStringLiteral(" /tmp/event.lap")});
        // A failure status and a thrown exception end in the same report. An exception must not
        // leave SaveLapFile, or this test would stop here.
        if (row.reported) {
            ASSERT_EQ(world.shownErrors.size(), 1);
            EXPECT_TRUE(world.shownErrors.at(0).contains(LapFileWriteFailed));
        } else {
            EXPECT_TRUE(world.shownErrors.isEmpty());
        }
    }
}

TEST_F(Facade, MainFormThatIsNoWidgetIsIgnored)
{
    QObject notAForm;
    facade.MainFormObject(QVariant::fromValue<QObject*>(&notAForm));
    // A variant that holds no object at all is turned away like an object that is no widget;
    // neither sets a bit in the mask.
    facade.MainFormObject(QVariant(42));
    EXPECT_EQ(facade.SetMask(), 0);
    EXPECT_EQ(refs().mainForm, nullptr);
    set(Setter::MainForm);
    // A wrong object after a good one must not clear the form already held.
    facade.MainFormObject(QVariant::fromValue<QObject*>(&notAForm));
    EXPECT_EQ(refs().mainForm, &mainForm);
}

TEST_F(Facade, NamesHandedOverReplaceTheFacadesOwn)
{
    // The facade's own name data came first, so the names made after it are
    // the process's database.
    set(Setter::Name);
    // Both the name system and its database have to change over; replacing only the first would
    // leave lookups on the facade's own data.
    EXPECT_EQ(refs().nameSystem, &names);
    EXPECT_EQ(refs().nameDatabase, names.NameDataBaseObject());
}

TEST_F(Facade, KeepsTheLastConnectionValue)
{
    wire();
    // Being wired is not enough: the value stays empty until a connection is reported.
    EXPECT_TRUE(refs().hostValue.isEmpty());
    connectLine();
    EXPECT_EQ(refs().hostValue, MainLine::hostValue(QStringLiteral("pc1"), QStringLiteral("secret")));
    world.drop();
    // The drop took the connection away, so the flag is set again by hand; connectLine() would
    // bring back the first host and password.
    world.fake->connected = true;
    world.line.setConnection(QStringLiteral("pc2"), QString());
    world.line.RaiseNetworkConnect();
    // Without a password the value is the host name alone, and nothing of the previous connection
    // remains in it.
    EXPECT_EQ(refs().hostValue, QStringLiteral("pc2"));
}

TEST_F(Facade, ConnectionRuleMembersDoNothingWhileTheLineIsDown)
{
    // Wired but not connected, so that the missing line is the only thing that can stop the
    // members below.
    wire();
    int beeps = 0;
    refs().beep = [&beeps] { ++beeps; };
    QTableView grid;
    auto& f = facade;
    // What must be nothing while disconnected, whatever a member returns.
    const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
        {"ShowOpenEntry", [&] { f.ShowOpenEntry(); return true; }},
        {"ShowNetworkInfomation", [&] { f.ShowNetworkInfomation(); return true; }},
        {"ShowLapAnalisisView", [&] { f.ShowLapAnalisisView(); return true; }},
        {"ShowEcardCaution", [&] { f.ShowEcardCaution(); return true; }},
        {"ShowSportIdentStartCheck", [&] { f.ShowSportIdentStartCheck(); return true; }},
        {"ShowGsysEdit", [&] { f.ShowGsysEdit(); return true; }},
        {"ShowLabelPrint", [&] { f.ShowLabelPrint(); return true; }},
        {"ShowSyncClock", [&] { f.ShowSyncClock(); return true; }},
        {"ShowSportIdentAutoLoad", [&] { f.ShowSportIdentAutoLoad(); return true; }},
        {"GetScreenClient", [&] { return !f.GetScreenClient().has_value(); }},
        {"ShowRunnerOption", [&] { f.ShowRunnerOption(1, QStringLiteral("K")); return true; }},
        {"ShowRunnerInfomation", [&] { f.ShowRunnerInfomation(1); return true; }},
        {"ShowRunnerEdit", [&] { f.ShowRunnerEdit(1); return true; }},
        {"ShowRunnerLapEdit", [&] { f.ShowRunnerLapEdit(1); return true; }},
        {"RunnerAbsent", [&] { f.RunnerAbsent(1); return true; }},
        {"ShowRunnerEntryEdit", [&] { f.ShowRunnerEntryEdit(1); return true; }},
        {"ShowEcardInfomation", [&] { f.ShowEcardInfomation(1); return true; }},
        {"ShowRunnerIDEdit", [&] { f.ShowRunnerIDEdit(1); return true; }},
        {"ShowRunnerClassEdit", [&] { f.ShowRunnerClassEdit(1); return true; }},
        {"ShowAbsentInput", [&] { f.ShowAbsentInput(); return true; }},
        {"ShowResultEdit", [&] { f.ShowResultEdit(); return true; }},
        {"ShowDeleteID", [&] { f.ShowDeleteID(1); return true; }},
        {"ShowEcardPreRunInfomation", [&] { f.ShowEcardPreRunInfomation(); return true; }},
        {"ShowPrintOpenSheet", [&] { f.ShowPrintOpenSheet(); return true; }},
        {"PrintPersonalLap", [&] { f.PrintPersonalLap(1); return true; }},
        {"PrintPenaReport", [&] { f.PrintPenaReport(1); return true; }},
        {"ShowSaveResultChtml", [&] { f.ShowSaveResultChtml(); return true; }},
        {"ShowSaveResultHtml", [&] { f.ShowSaveResultHtml(); return true; }},
        {"ShowSaveStartListChtml", [&] { f.ShowSaveStartListChtml(); return true; }},
        {"ShowSaveStartListHtml", [&] { f.ShowSaveStartListHtml(); return true; }},
        {"ShowScreenController", [&] { f.ShowScreenController(QString()); return true; }},
        {"ShowEcard250Reader", [&] { f.ShowEcard250Reader(); return true; }},
        {"ShowEcard250PreRunReader", [&] { f.ShowEcard250PreRunReader(); return true; }},
        {"ShowBuildinScreenController", [&] { f.ShowBuildinScreenController(QString()); return true; }},
        {"ShowBuildinEcard250Reader", [&] { f.ShowBuildinEcard250Reader(); return true; }},
        {"ShowBuildinEcard250PreRunReader", [&] { f.ShowBuildinEcard250PreRunReader(); return true; }},
        {"ShowSetPenaCheckStatus", [&] { f.ShowSetPenaCheckStatus(-1, -1); return true; }},
        {"ShowInputPinchRunner", [&] { f.ShowInputPinchRunner(); return true; }},
        {"ShowEventProperty", [&] { f.ShowEventProperty(); return true; }},
        {"ShowPrintResult", [&] { f.ShowPrintResult(); return true; }},
        {"ShowPrintNoReturnList", [&] { f.ShowPrintNoReturnList(); return true; }},
        {"ShowPrintPrizeList", [&] { f.ShowPrintPrizeList(); return true; }},
        {"ShowPrintLapList", [&] { f.ShowPrintLapList(); return true; }},
        {"ShowPrintLapAnalysis", [&] { f.ShowPrintLapAnalysis(); return true; }},
        {"ShowLapSelect", [&] { f.ShowLapSelect(); return true; }},
        {"SearchRunner", [&] { return f.SearchRunner(QStringLiteral("*")).isEmpty(); }},
        {"ShowDetailedDialog", [&] { f.ShowDetailedDialog(QStringLiteral(" ")); return true; }},
        {"MakeDataGrid", [&] { return !f.MakeDataGrid(grid, VEZUVU_GRID_CLASS, QString()).has_value(); }},
        {"RefreshDataGrid", [&] { return !f.RefreshDataGrid(grid, VEZUVU_GRID_CLASS, QString()).has_value(); }},
        {"ShowClassInfo", [&] { f.ShowClassInfo(1); return true; }},
        {"ShowClassEdit", [&] { f.ShowClassEdit(1); return true; }},
        {"LoadSportIdentLap", [&] { f.LoadSportIdentLap(QString()); return true; }},
        {"LoadGsysGoalData", [&] { f.LoadGsysGoalData(QString()); return true; }},
        {"LoadLapFile", [&] { f.LoadLapFile(QString()); return true; }},
        {"SaveGsysStartList", [&] { f.SaveGsysStartList(QString()); return true; }},
        {"SaveResultText", [&] { f.SaveResultText(QString()); return true; }},
        {"SaveResultCsv", [&] { f.SaveResultCsv(QString()); return true; }},
        {"SaveNoReturnText", [&] { f.SaveNoReturnText(QString()); return true; }},
        {"SaveLapFile", [&] { f.SaveLapFile(QString()); return true; }},
        {"ShowBroadcast", [&] { f.ShowBroadcast(); return true; }},
    };
    // Taken once before the loop, so a window opened by one member and left standing fails its own
    // row and the rows after it.
    const auto before = QApplication::topLevelWidgets();
    for (const auto& [name, call] : rows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call());
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
        EXPECT_TRUE(world.shownErrors.isEmpty());
        EXPECT_TRUE(world.fake->sent.isEmpty());
        EXPECT_TRUE(world.raised.isEmpty());
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(Facade, ScreenClientsAreTheProgramsMarkedAsScreens)
{
    wire();
    connectLine();
    // An empty list means that the line is up without any screens, while a missing value means
    // that the line is down.
    EXPECT_EQ(facade.GetScreenClient(), QStringList());
    // The position in the list is the client's index, so the first entry is the server and the
    // last Pc3. The marker may stand beside others but must be in capitals, so index 2 is not a
    // screen.
    world.fake->programTypes = {QStringLiteral("<SERVER><SCREEN>"), QString(), QStringLiteral("<screen>"),
                                QStringLiteral("<CLIENT><SCREEN>")};
    EXPECT_EQ(facade.GetScreenClient(), QStringList({QStringLiteral("Server"), QStringLiteral("Pc3")}));
}

TEST_F(Facade, ABlankDetailRequestBeeps)
{
    wire();
    connectLine();
    int beeps = 0;
    refs().beep = [&beeps] { ++beeps; };
    facade.ShowDetailedDialog(QStringLiteral(" \u3000"));
    EXPECT_EQ(beeps, 0) << "a full-width blank is not trimmed away";
    // Three ASCII blanks and a null string each count as blank, which makes two beeps.
    facade.ShowDetailedDialog(QStringLiteral("   "));
    facade.ShowDetailedDialog(QString());
    EXPECT_EQ(beeps, 2);
}

namespace {

// Answers from two sets of class numbers: a class in the set has the setting, and any other does
// not. The test changes the sets between its rows.
class FakeSettings : public EcardSettingsRead {
public:
    bool IsLiftUpStart(qint32 classIndex) const override { return liftUp.contains(classIndex); }
    bool IsPunchingFinish(qint32 classIndex) const override { return punching.contains(classIndex); }
    QSet<qint32> liftUp;
    QSet<qint32> punching;
};

} // namespace

TEST_F(Facade, EcardSettingSummaryCountsOnlyEcardClasses)
{
    wire();
    // The first line only names the columns, so M21A is class 1, W21A class 2 and OPEN class 3.
    // Only the first two use the e-card.
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                                 QStringLiteral("W21A,Ｅカード"), QStringLiteral("OPEN,ＣＣ")});
    FakeSettings settings;
    refs().ecardSettings = &settings;
    struct Row {
        const char* name;
        QSet<qint32> liftUp;
        QSet<qint32> punching;
        // The results are two pairs: whether some e-card class has a lift-up start, whether some
        // has not, and the same two questions for the punching finish. With lift-up for class 1
        // and punching for class 2, both answers of each pair are true.
        bool expected[4];
    };
    const Row rows[] = {
        {"both e-card classes start on a unit, no punching finish", {}, {}, {false, true, false, true}},
        {"one lift-up, one punching", {1}, {2}, {true, true, true, true}},
        {"the non e-card class counts for nothing", {1, 2, 3}, {1, 2, 3}, {true, false, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.liftUp = row.liftUp;
        settings.punching = row.punching;
        // Starts as true so that a result the call never writes shows up wherever false is
        // expected.
        bool got[4] = {true, true, true, true};
        facade.CheckEcardSetting(got[0], got[1], got[2], got[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], row.expected[i]) << "result " << i;
    }

    // The reset takes the earlier classes away before a list without e-card classes arrives. With
    // none to count, all four results are false, even those that ask for a class without the
    // setting.
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式"), QStringLiteral("OPEN,ＣＣ")});
    bool got[4] = {true, true, true, true};
    facade.CheckEcardSetting(got[0], got[1], got[2], got[3]);
    EXPECT_FALSE(got[0] || got[1] || got[2] || got[3]);
}

TEST_F(Facade, CompanionProgramsStartBesideThisOneWithThePasswordOnlyInTheEnvironment)
{
    wire();
    QList<ProgramLaunch> started;
    bool fail = false;
    refs().programFolder = QStringLiteral("/opt/vezuvu");
    // Records each launch, so no program is really started. It reads fail at every call, which
    // lets the end of the test turn success into failure.
    refs().starter = [&](const ProgramLaunch& launch) {
        started << launch;
        return fail ? Status::failure(QStringLiteral("no such file")) : Status::success();
    };
    // Builds the expected launch, with the program's path put together from the folder set above.
    auto launch = [](const char* program, QStringList arguments, const QString& password) {
        return ProgramLaunch{QStringLiteral("/opt/vezuvu/") + QString::fromLatin1(program), arguments, 1, password};
    };
    // The built-in screen controller tries the named screen, which is not
    // there; its message must not wait for an operator.
    refs().messageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    };
    auto tool = [&](const char* item) { return config.Value(QStringLiteral("TOOL"), QString::fromLatin1(item)); };
    auto setTool = [&](const char* item, const QString& value) {
        config.setValue(QStringLiteral("TOOL"), QString::fromLatin1(item), value);
    };

    facade.ShowBroadcast();
    EXPECT_TRUE(started.isEmpty()) << "not before the line is up";
    connectLine();

    struct Row {
        const char* name;
        std::function<void()> call;
        QList<ProgramLaunch> expected;
        const char* item;
        // What the setting holds after the call: an empty one has been filled with its default,
        // and any other value stays as it was.
        QString storedAfter;
    };
    const QString secret = QStringLiteral("secret");
    // Only the exact spelling True selects the built-in tool; TRUE still starts the companion
    // program. The two defaults differ in spelling, False for the e-card setting and FALSE for the
    // screen setting, and the second is stored even when an empty name starts nothing.
    const QList<Row> rows = {
        {"broadcast", [&] { facade.ShowBroadcast(); }, {launch("VezuvuBroadcast", {"pc1"}, secret)}, nullptr, {}},
        {"e-card reader", [&] { facade.ShowEcard250Reader(); }, {launch("VezuvuEcardReader", {"pc1"}, secret)},
         nullptr, {}},
        {"pre-run, setting empty", [&] { setTool("EMIT_250", {}); facade.ShowEcard250PreRunReader(); },
         {launch("VezuvuEmit", {"-p", "pc1"}, secret)}, "EMIT_250", "False"},
        {"pre-run, TRUE in capitals", [&] { setTool("EMIT_250", "TRUE"); facade.ShowEcard250PreRunReader(); },
         {launch("VezuvuEmit", {"-p", "pc1"}, secret)}, "EMIT_250", "TRUE"},
        {"pre-run, built-in",
         [&] {
             // Set inside the call, so each row states its own starting value and does not depend
             // on what the row before it left in the configuration.
             setTool("EMIT_250", "True");
             // A port that opens nothing: the reader shows its error instead of asking.
             config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QStringLiteral("99"));
             facade.ShowEcard250PreRunReader();
         },
         {}, "EMIT_250", "True"},
        {"screen, no name, setting empty",
         [&] { setTool("SCREEN_CONTROL", {}); facade.ShowScreenController(QString()); }, {}, "SCREEN_CONTROL",
         "FALSE"},
        {"screen, named, setting empty",
         [&] { setTool("SCREEN_CONTROL", {}); facade.ShowScreenController(QStringLiteral("Hall")); },
         {launch("VezuvuProducer", {"Hall"}, secret)}, "SCREEN_CONTROL", "FALSE"},
        {"screen, named, TRUE in capitals",
         [&] { setTool("SCREEN_CONTROL", "TRUE"); facade.ShowScreenController(QStringLiteral("Hall")); },
         {launch("VezuvuProducer", {"Hall"}, secret)}, "SCREEN_CONTROL", "TRUE"},
        {"screen, named, built-in",
         [&] { setTool("SCREEN_CONTROL", "True"); facade.ShowScreenController(QStringLiteral("Hall")); }, {},
         "SCREEN_CONTROL", "True"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        started.clear();
        row.call();
        EXPECT_EQ(started, row.expected);
        // Arguments can be read in the system's process list, so the password must not appear
        // among them; it travels in a field of its own.
        for (const ProgramLaunch& l : started)
            EXPECT_FALSE(l.arguments.join(u' ').contains(secret));
        if (row.item) {
            EXPECT_EQ(tool(row.item), row.storedAfter);
        }
    }

    // The errors are not cleared before this, so a count of one also shows that no row above
    // reported a failure.
    fail = true;
    facade.ShowBroadcast();
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("VezuvuBroadcast を実行できません")));
}
