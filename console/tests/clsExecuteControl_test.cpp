/*
 * Checks the dispatcher that turns a numeric command code into calls on the console's function
 * facade, its connection, or its error and event objects. The fixture routes the fake facade, the
 * recording connection, the error presenter and the event receiver into one list,
 * m_function.calls, so a single comparison covers both which calls are made and their order. The
 * table test runs the codes one after another against that list. The two codes that open the
 * console's own windows, 1045 and 1060, are checked through the child widgets of the main form
 * instead.
 */
#include "FakeConsoleFunction.h"

#include <console/commands/ConsoleVersion.h>
#include <console/commands/clsExecuteControl.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

const QString Unavailable = QStringLiteral("この機能は使用できません");

// The login flow and the message window, recorded into the same list as
// the facade's calls, so the order of all of them shows.
class RecordingConnection : public ConsoleConnection {
public:
    // Keeps a reference and not a copy, so the list must outlive this object.
    explicit RecordingConnection(QStringList& calls) : m_calls(calls) {}
    void ShowLogin() override { m_calls << QStringLiteral("ShowLogin()"); }
    void NetworkDisconnect() override { m_calls << QStringLiteral("NetworkDisconnect()"); }
    void ShowMessageWindow() override { m_calls << QStringLiteral("ShowMessageWindow()"); }

private:
    QStringList& m_calls;
};

// The dispatcher on a recording facade and connection, with a real error
// and event object whose windows and events land in the same record.
class clsExecuteControlTest : public ::testing::Test {
protected:
    clsExecuteControlTest()
    {
        // Takes the place of showing the window. The class name and texts are read before the
        // delete, because the presenter disposes of the window itself and nothing can be read from
        // it afterwards.
        m_error.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            QStringList texts;
            for (auto* box : window->findChildren<QPlainTextEdit*>())
                texts << box->toPlainText();
            m_function.calls << QStringLiteral("window:") + QString::fromLatin1(window->metaObject()->className());
            // Text from several boxes is joined into one string, so a contains check finds the
            // message whichever box holds it.
            m_windowText = texts.join(u'/');
            delete window;
        });
        m_receiver = m_events.NewReceiver(QStringLiteral("test"));
        QObject::connect(m_receiver.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) {
                             // Key and value are filled in by one arg call, so a percent sign in
                             // the key cannot be taken for the second place marker. An empty value
                             // leaves a bare "event:SHOW_SYSTEM_NOTE=", as row 1059 expects.
                             m_function.calls << QStringLiteral("event:%1=%2").arg(key, value);
                         });
        // Holds plain pointers to fixture members, so the dispatcher must not be used after those
        // members are gone.
        clsExecuteControl::Objects objects;
        objects.function = &m_function;
        objects.connection = &m_connection;
        objects.error = &m_error;
        objects.events = &m_events;
        objects.mainForm = &m_mainForm;
        // Stands in for the real editor and counts how often one is made. Qt::Window keeps the
        // widget a separate window although it has a parent, and the object name lets the test
        // find it among the main form's children.
        m_execute = std::make_unique<clsExecuteControl>(objects, [this](QWidget* owner) -> QWidget* {
            ++m_editorsMade;
            auto* editor = new QWidget(owner, Qt::Window);
            editor->setObjectName(QStringLiteral("frmCustomShortCut"));
            return editor;
        });
    }
    ~clsExecuteControlTest() override
    {
        // The dispatcher goes first, while the objects it points to are still alive; the receiver
        // is released after it.
        m_execute.reset();
        m_receiver->Release();
    }

    ConfigDirScope m_config;
    QWidget m_mainForm;
    // Must stay declared before m_connection, whose initialiser takes a reference to the call list
    // in here.
    FakeConsoleFunction m_function;
    RecordingConnection m_connection{m_function.calls};
    clsVezuvuErrorSystem m_error;
    clsVezuvuEventSystem m_events;
    std::shared_ptr<clsPrivateEventReceiver> m_receiver;
    std::unique_ptr<clsExecuteControl> m_execute;
    int m_editorsMade = 0;
    QString m_windowText;
};

// One command code with the complete, ordered list of records it has to leave.
struct CommandRow {
    int code;
    QStringList calls;
};

TEST_F(clsExecuteControlTest, EveryCodeMakesExactlyItsCall)
{
    const QString refused = QStringLiteral("window:frmErrorView");
    // Where a call shows arguments, the row also fixes what the dispatcher fills in: 1033 passes
    // -1 twice and 1046 to 1049 pass 0. Code 1053 has to search before it opens the dialog, while
    // 1054 hands the text straight to the dialog.
    QList<CommandRow> rows{
        {1000, {"ShowLabelPrint()"}},
        {1001, {"SaveGsysStartList()"}},
        {1002, {"ShowEcard250PreRunReader()"}},
        {1003, {"ShowEcardPreRunInfomation()"}},
        {1004, {"ShowOpenEntry()"}},
        {1005, {"ShowInputPinchRunner()"}},
        {1008, {"LoadGsysGoalData()"}},
        {1009, {"ShowEcard250Reader()"}},
        {1010, {"ShowGsysEdit()"}},
        {1011, {"ShowResultEdit()"}},
        {1012, {"ShowAbsentInput()"}},
        {1013, {"ShowPrintResult()"}},
        {1014, {"ShowPrintLapList()"}},
        {1015, {"ShowPrintLapAnalysis()"}},
        {1016, {"ShowPrintPrizeList()"}},
        {1017, {"ShowPrintNoReturnList()"}},
        {1018, {"ShowSaveResultChtml()"}},
        {1019, {"ShowSaveResultHtml()"}},
        {1020, {"SaveResultText()"}},
        {1021, {"SaveNoReturnText()"}},
        {1022, {"SaveLapFile()"}},
        {1024, {"ShowSyncClock()"}},
        {1026, {"ShowSetClock()"}},
        {1027, {"ShowLogin()"}},
        {1028, {"NetworkDisconnect()"}},
        {1029, {"ShowMessageWindow()"}},
        {1030, {"ShowNetworkInfomation()"}},
        {1031, {"ShowPrintOpenSheet()"}},
        {1032, {"ShowScreenController()"}},
        {1033, {"ShowSetPenaCheckStatus(-1,-1)"}},
        {1034, {"ShowLapAnalisisView()"}},
        {1038, {"ShowLapSelect()"}},
        {1039, {"LoadSportIdentLap()"}},
        {1042, {"ShowSaveStartListHtml()"}},
        {1043, {"ShowSaveStartListChtml()"}},
        {1044, {"ShowEventProperty()"}},
        {1046, {"ShowDeleteID(0)"}},
        {1047, {"ShowRunnerIDEdit(0)"}},
        {1048, {"ShowRunnerClassEdit(0)"}},
        {1049, {"ShowRunnerEntryEdit(0)"}},
        {1050, {"ShowBroadcast()"}},
        {1051, {"ShowEcardCaution()"}},
        {1053, {"SearchRunner(山田)", "ShowDetailedDialog(12,15)"}},
        {1054, {"ShowDetailedDialog(山田)"}},
        {1055, {"ShowVezuvuStatus()"}},
        {1056, {"ShowSportIdentStartCheck()"}},
        {1057, {"SaveResultCsv()"}},
        {1058, {"ShowPrintOption()"}},
        {1059, {"event:SHOW_SYSTEM_NOTE=", "window:frmNoteView"}},
        {1061, {"LoadLapFile()"}},
        {1062, {"ShowSportIdentAutoLoad()"}},
    };
    // Covers the gaps inside the range, such as 1006 and 1023, and values outside it: 999 and 1063
    // sit directly beside the first and last codes. The one record expected is the error window.
    for (int code : {999, 1006, 1007, 1023, 1025, 1035, 1036, 1037, 1040, 1041, 1052, 1063, 2000, -1, 0})
        rows.append({code, {refused}});
    // Every code from 1000 to 1062 is in the table, apart from the two that
    // open the console's own windows.
    for (int code = 1000; code <= 1062; ++code) {
        const bool listed = std::any_of(rows.begin(), rows.end(), [code](const CommandRow& row) { return row.code == code; });
        EXPECT_TRUE(listed || code == 1045 || code == 1060) << code;
    }

    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.code);
        // One dispatcher serves the whole table, so records left from the previous row would be
        // counted against this one.
        m_function.calls.clear();
        m_windowText.clear();
        // The same text goes to every code. Since it appears only in the expected calls of 1053
        // and 1054, it must leave no trace in the other rows.
        m_execute->Execute(row.code, QStringLiteral("山田"));
        // Compares the whole list, so an extra call or a changed order fails as well as a missing
        // one.
        EXPECT_EQ(m_function.calls, row.calls);
        if (row.calls == QStringList{refused}) {
            EXPECT_TRUE(m_windowText.contains(Unavailable)) << m_windowText.toStdString();
        }
    }
}

TEST_F(clsExecuteControlTest, TheVersionWindowOpensOwnedByTheMainWindow)
{
    m_execute->Execute(1045);
    // findChildren walks the children of the main form, so a window made without that parent would
    // not be found.
    const QList<QDialog*> windows = m_mainForm.findChildren<QDialog*>(QStringLiteral("frmVersion"));
    // Stops the test here on a wrong count, because first() on an empty list is not allowed.
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_TRUE(windows.first()->isVisible());
    // Not modal, so Execute comes back while the window is still open.
    EXPECT_FALSE(windows.first()->isModal());
    const QString text = windows.first()->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Ver.") + ConsoleVersion::versionText())) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(ConsoleVersion::build())));
    // The error presenter and the event receiver write to this list too, so an empty list also
    // rules out an error window or an event.
    EXPECT_TRUE(m_function.calls.isEmpty());
}

TEST_F(clsExecuteControlTest, TheCustomEditorIsOneWindowShownAgain)
{
    // The count is 1 before any command runs: the constructor calls the factory, and command 1060
    // merely shows the result.
    EXPECT_EQ(m_editorsMade, 1) << "made with the dispatcher";
    m_execute->Execute(1060);
    QWidget* editor = m_execute->customShortCutWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // close() hides the widget here and does not destroy it, so the pointer stays valid for the
    // comparison after the second command.
    editor->close();
    m_execute->Execute(1060);
    EXPECT_EQ(m_execute->customShortCutWindow(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(m_editorsMade, 1);
    EXPECT_EQ(m_mainForm.findChildren<QWidget*>(QStringLiteral("frmCustomShortCut")).size(), 1);
}

} // namespace
