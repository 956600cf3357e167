/*
 * Follows a class setting from the window to a joined client. The test edits a copy of the sample
 * event in frmClassSetting and saves it, reads the folder back with ClassSettingFolder, then
 * starts the server on it and compares the client's main data and clsEcardControl with the records
 * read back. The order matters: the folder has to be saved before the server starts, and join()
 * needs a running server. TearDown() takes the client side apart.
 */
#include <tests/support/ModalSteps.h>

#include <launcher/ClassSettingFolder.h>
#include <launcher/frmClassSetting.h>
#include <launcher/frmEditUnit.h>
#include <launcher/frmReadingUnit.h>

#include <controls/EditableMatrix/EditableMatrix.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/timing/clsEcardControl.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// The class setting saved into an event folder that the real server then
// serves: a joined client and its e-card settings read what the window
// shows.
class ClassSettingEndToEnd : public ::testing::Test {
protected:
    void TearDown() override
    {
        // clsEcardControl was built on references into the receivers and the client, so it goes
        // first; the receivers are released while the client still exists.
        m_control.reset();
        if (m_networkEvents)
            m_networkEvents->Release();
        if (m_dataEvents)
            m_dataEvents->Release();
        if (m_client)
            m_client->Disconnect();
        m_client.reset();
        // Error windows were handed to deleteLater(), which waits for an event loop; the posted
        // deletions are carried out here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool join()
    {
        m_client = std::make_unique<clsVezuvuClientSystem>();
        m_client->setProgramName(QStringLiteral("ClassSettingTest"));
        m_client->setMainDataType(VEZUVU_MAINDATA);
        // Error windows are not shown: their text is kept and they are deleted later. One without
        // a Text1 adds an empty string, which still makes m_errors non-empty and fails the test.
        m_client->ErrorSystemObject()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
            window->deleteLater();
        });
        m_networkEvents = m_client->NetworkSystemObject()->NewReceiver(QStringLiteral("VezuvuFunction"));
        m_dataEvents = m_client->DataSystemObject()->NewReceiver(QStringLiteral("VezuvuFunction"));
        QObject::connect(m_dataEvents.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { ++m_connects; });
        m_control = std::make_unique<clsEcardControl>(*m_networkEvents, *m_dataEvents, *m_client->MainDataObject(),
                                                      m_client->ErrorSystemObject(), m_client->EventSystemObject());
        // The receivers, the counter and the control are in place before connecting, so that the
        // first events find them.
        m_client->Connect(QStringLiteral("127.0.0.1"), false);
        // A connected network is not enough: the data side must have raised NetworkConnect as
        // well.
        return ServerProcess::waitFor([&] { return m_client->NetworkObject()->Connected() && m_connects > 0; });
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    std::unique_ptr<clsVezuvuClientSystem> m_client;
    std::shared_ptr<clsNetworkEventReceiver> m_networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents;
    std::unique_ptr<clsEcardControl> m_control;
    int m_connects = 0;
    QStringList m_errors;
};

TEST_F(ClassSettingEndToEnd, TheServedFolderReadsAsTheWindowSavedIt)
{
    m_server.copySampleEvent();
    {
        // Turns null if saving deletes the window, which keeps it from being deleted twice below.
        QPointer<frmClassSetting> window = new frmClassSetting;
        window->DataSet(m_server.folder());
        EditableMatrix* grid = window->grid();
        // A new order for the first class's course, typed in the unit
        // editor, with two alternatives at the first control.
        ModalSteps steps;
        // Queued before the click below, which opens the editor. Split at the arrows, the text is
        // an empty start (no lift-up), 31 or 131, then 32, and the finish 100.
        steps.then<frmEditUnit>([&](frmEditUnit* editor) {
            window->setProperty("EditValue", QStringLiteral("→31,131→32→100"));
            editor->accept();
        });
        grid->ChangeSelection(1, frmClassSetting::fUnitText);
        emit grid->Click(1, frmClassSetting::fUnitText);
        // A new class without a course, its order learned from a card.
        const int last = grid->RecordCount();
        grid->ChangeSelection(last, 1);
        auto* edit = grid->findChild<QLineEdit*>(QStringLiteral("txtEdit"));
        QTest::keyClicks(edit, QStringLiteral("Extra"));
        QTest::keyClick(edit, Qt::Key_Return);
        window->findChild<QAction*>(QStringLiteral("mnuReadingUnit"))->trigger();
        // The row is selected again so that the learned text goes to the new class.
        grid->ChangeSelection(last, 1);
        emit window->learningWindow()->ReadData(QStringLiteral("0→45→46"));
        ASSERT_TRUE(window->mnuSave_Click());
        if (window)
            delete window.data();
    }

    ClassSettingFolder saved;
    saved.Read(m_server.folder(), {});
    ASSERT_TRUE(saved.mClassList.find(QStringLiteral("Extra")));
    EXPECT_EQ((*saved.mClassList.find(QStringLiteral("Extra")))->UnitSettingText(), QStringLiteral("0→45→46"));

    ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    ASSERT_TRUE(join());
    const clsMainData& mainData = *m_client->MainDataObject();
    int compared = 0;
    for (const auto& record : saved.mClassList) {
        SCOPED_TRACE(record->ClassName.toStdString());
        const qint32 c = mainData.ClassIndex(record->ClassName);
        ASSERT_NE(c, 0);
        EXPECT_EQ(mainData.ClassData(c)->ControlCount(), ClassSettingFolder::NumericValue(record->ControlCount));
        EXPECT_EQ(mainData.ClassData(c)->CourseNo(), ClassSettingFolder::NumericValue(record->CourseNo));
        const QString text = record->UnitSettingText();
        if (text.isEmpty())
            continue;
        const QStringList elements = text.split(u'→');
        // The first element is the start and the last the finish. "0→45→46" splits into three, so
        // one control is left.
        const int controls = int(elements.size()) - 2;
        EXPECT_EQ(m_control->EcardControlCount(c), controls);
        EXPECT_EQ(m_control->IsLiftUpStart(c), elements.first() == u"0");
        EXPECT_EQ(m_control->IsPunchingFinish(c), !elements.last().isEmpty());
        auto expectUnits = [&](int post, const QString& element) {
            // Splitting an empty text gives one empty string, not none, which would count as a
            // unit.
            const QStringList units = element.isEmpty() ? QStringList() : element.split(u',');
            // A failed ASSERT leaves just this lambda; the caller goes on with the next post.
            ASSERT_EQ(m_control->EcardUnitCountValue(c, post), units.size()) << post;
            for (int k = 1; k <= units.size(); ++k)
                EXPECT_EQ(m_control->EcardUnitNumberValue(c, post, k), units.at(k - 1).toInt()) << post;
        };
        for (int i = 1; i <= controls; ++i)
            expectUnits(i, elements.at(i));
        expectUnits(EcardCourseSettings::FinishPost, elements.last());
        ++compared;
    }
    // Classes without a unit text are skipped above, so the count proves that the comparison took
    // place.
    EXPECT_GT(compared, 3);
    const qint32 first = mainData.ClassIndex(saved.mClassList.item(1)->ClassName);
    EXPECT_FALSE(m_control->IsLiftUpStart(first));
    // 31 and 131, as entered in the editor.
    EXPECT_EQ(m_control->EcardUnitCountValue(first, 1), 2);
    EXPECT_EQ(m_control->SpareCardNumDataSet().count(), saved.mSpareCards.count());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

} // namespace
