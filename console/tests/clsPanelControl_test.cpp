/*
 * Feeds a client's data model through a fake main line and checks what the information panel
 * shows: counts, times, and the notices for cautions and system notes. Records raised on the line
 * change the model, the panel controller hears of it through its receivers, and the tests read the
 * labels. Each notice keeps a count of what the operator has seen, and only more than that is
 * highlighted. The count is -1 while the line is down, and the first refresh after joining takes
 * whatever is there as seen.
 */
#include <console/screen/clsPanelControl.h>

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A client's model of a ten-runner event on a fake main line, and the panel
// controller with the information panel on the right. Runners 101 to 110
// start at 10:00; a caution is a finish whose record disagrees with the
// start and goal times.
class clsPanelControlInfo : public ::testing::Test {
protected:
    clsPanelControlInfo()
    {
        m_fake = FakeMainLine::install(m_line);
        m_data.setNetworkSystem(&m_line);
        m_data.setErrorSystemObject(&m_errors);
        m_dataReceiver = m_data.NewReceiver(QStringLiteral("test"));
        m_networkReceiver = m_line.NewReceiver(QStringLiteral("test"));
        m_privateReceiver = m_events.NewReceiver(QStringLiteral("test"));

        m_widgets.client = &m_client;
        m_widgets.picPanelInfo = new QWidget(&m_client);
        for (auto& value : m_widgets.values)
            value = new QLabel(m_widgets.picPanelInfo);
        m_widgets.lblEcardCaution = new QLabel(m_widgets.picPanelInfo);
        m_widgets.imgEcardCaution = new QLabel(m_widgets.picPanelInfo);
        m_widgets.lblSystemNote = new QLabel(m_widgets.picPanelInfo);
        m_widgets.imgSystemNote = new QLabel(m_widgets.picPanelInfo);
        clsPanelControl::Sources sources;
        sources.mainData = &m_data.MainDataObject();
        sources.error = &m_errors;
        sources.dataReceiver = m_dataReceiver.get();
        sources.networkReceiver = m_networkReceiver.get();
        sources.privateReceiver = m_privateReceiver.get();
        // Read anew at each call, so a test must set the fake's flag before it raises the connect
        // or disconnect event.
        sources.connected = [this] { return m_fake->connected; };
        m_panels = std::make_unique<clsPanelControl>(m_widgets, sources);
        m_panels->setRightPanel(1);
    }
    ~clsPanelControlInfo() override
    {
        // The controller goes first, since it was given bare pointers to the receivers and the
        // model. The model is taken off the line last, while both still exist.
        m_panels.reset();
        m_dataReceiver->Release();
        m_networkReceiver->Release();
        m_privateReceiver->Release();
        m_data.setNetworkSystem(nullptr);
    }

    // Joins with the given runners finished irregularly.
    void join(const QList<int>& irregular)
    {
        QStringList start{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前")};
        // Runner 101 becomes "101,M21,10:00:00,500101,走者101"; the first arg() fills both places of
        // %1. All ten are in M21, so W21 has no runners.
        for (int id = 101; id <= 110; ++id)
            start << QStringLiteral("%1,M21,10:00:00,%2,走者%1").arg(id).arg(500000 + id);
        QStringList journal{QStringLiteral("Version,1")};
        for (int id : irregular)
            journal << finish(id, true);
        // The reset comes first and the connection last, with the lists and the journal between,
        // so the model is filled when the connect event is raised.
        m_line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        m_line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,パンチ方式,コース番号"),
                                                 QStringLiteral("M21,Ｅカード,1"), QStringLiteral("W21,ＣＣ,2")});
        m_line.RaiseStartListArrival(start);
        m_line.RaiseChangeDataArrival(journal, 0);
        m_fake->connected = true;
        m_line.RaiseNetworkConnect();
    }
    static QString finish(int id, bool irregular)
    {
        // From a 10:00:00 start to an 11:00:00 goal is 1:00:00, so a record of 1:02:00 is two
        // minutes off and counts as a caution. Sending the regular line for the same runner later
        // takes the caution away.
        return QStringLiteral("自動計時データ,%1,,%2,11:00:00").arg(id).arg(irregular ? u"1:02:00" : u"1:00:00");
    }
    void send(const QStringList& records) { m_line.RaiseChangeDataArrival(records, 1); }
    int cautions() const { return clsPanelControl::CautionCount(m_data.MainDataObject()); }
    QString value(int row) const { return m_widgets.values[size_t(row)]->text(); }
    // isHidden() rather than isVisible(): the tests never show m_client, and isVisible() is false
    // for a child of a window that is not shown.
    bool cautionShown() const { return !m_widgets.lblEcardCaution->isHidden(); }

    QWidget m_client;
    clsVezuvuErrorSystem m_errors;
    clsVezuvuNetworkSystem m_line;
    FakeMainLine* m_fake = nullptr;
    clsVezuvuDataSystem m_data;
    clsVezuvuEventSystem m_events;
    std::shared_ptr<clsMainDataEventReceiver> m_dataReceiver;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    std::shared_ptr<clsPrivateEventReceiver> m_privateReceiver;
    clsPanelControl::Widgets m_widgets;
    std::unique_ptr<clsPanelControl> m_panels;
};

TEST_F(clsPanelControlInfo, NewCautionsAreHighlightedUntilTheOperatorLooks)
{
    join({101, 102, 103});
    ASSERT_EQ(cautions(), 3);
    EXPECT_TRUE(cautionShown());
    EXPECT_FALSE(m_panels->cautionHighlighted()) << "the first refresh takes what is there as seen";
    EXPECT_EQ(m_panels->seenCautionCount(), 3);

    struct Step {
        const char* name;
        QStringList records;
        int count;
        bool shown;
        bool highlighted;
    };
    // The steps build on one another. Three are seen after joining, so 4 is highlighted, and
    // opening the window makes the seen count 4. At 2 and then 3 that count still holds and
    // nothing lights up; had it followed down to 2, the third would. At 0 the notice disappears
    // and the count must start afresh, because the single caution after it is highlighted again.
    const Step steps[] = {
        {"a fourth caution", {finish(104, true)}, 4, true, true},
        {"down to 2", {finish(103, false), finish(104, false)}, 2, true, false},
        {"up to 3 again", {finish(104, true)}, 3, true, false},
        {"down to 0", {finish(101, false), finish(102, false), finish(104, false)}, 0, false, false},
        {"up to 1", {finish(105, true)}, 1, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        send(step.records);
        ASSERT_EQ(cautions(), step.count);
        EXPECT_EQ(cautionShown(), step.shown);
        EXPECT_EQ(m_panels->cautionHighlighted(), step.highlighted);
        if (step.count == 4) {
            // Opening the caution window turns the notice back to normal.
            m_events.RaisePrivateEvent(QStringLiteral("SHOW_ECARD_CAUTION"), QString());
            EXPECT_FALSE(m_panels->cautionHighlighted());
            EXPECT_TRUE(cautionShown());
            EXPECT_EQ(m_panels->seenCautionCount(), 4);
        }
    }
}

TEST_F(clsPanelControlInfo, NotesAreHighlightedUntilShownAndNothingAfterAReconnection)
{
    m_errors.AddNote(QStringLiteral("注意1"));
    join({101});
    EXPECT_FALSE(m_panels->noteHighlighted());
    EXPECT_FALSE(m_widgets.lblSystemNote->isHidden());
    m_errors.AddNote(QStringLiteral("注意2"));
    // A regular finish adds no caution; it brings a change over the line after the note was added,
    // and the panel must then show the note as new.
    send({finish(102, false)});
    EXPECT_TRUE(m_panels->noteHighlighted());
    m_events.RaisePrivateEvent(QStringLiteral("SHOW_SYSTEM_NOTE"), QString());
    EXPECT_FALSE(m_panels->noteHighlighted());

    // Down the line: zeros, no times, no notices; then the first refresh
    // after the reconnection highlights nothing, however much came in.
    m_line.RaiseStatusChange(QStringLiteral("PrintTime"), QStringLiteral("2026/12/14 10:23:45"));
    // Of the date and time received only the time is shown.
    EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("10:23:45"));
    m_fake->connected = false;
    m_line.RaiseNetworkDisconnect();
    // -1 marks that nothing has been compared yet; a 0 kept here would make the four cautions
    // after the reconnection look new.
    EXPECT_EQ(m_panels->seenCautionCount(), -1);
    EXPECT_EQ(m_panels->seenNoteCount(), -1);
    // The rows from ClassCountRow to the end are the counts; the two time rows lie before them and
    // show dashes instead.
    for (int row = clsPanelControl::ClassCountRow; row < clsPanelControl::InfoRowCount; ++row)
        EXPECT_EQ(value(row), QStringLiteral("0")) << clsPanelControl::InfoRowTitle(row).toStdString();
    EXPECT_EQ(value(clsPanelControl::KakuteiTimeRow), QStringLiteral("--:--:--"));
    EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("--:--:--"));
    EXPECT_FALSE(cautionShown());
    EXPECT_TRUE(m_widgets.lblSystemNote->isHidden());

    m_errors.AddNote(QStringLiteral("注意3"));
    join({101, 102, 103, 104});
    EXPECT_TRUE(cautionShown());
    EXPECT_FALSE(m_panels->cautionHighlighted());
    EXPECT_FALSE(m_panels->noteHighlighted());
    EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("10:23:45")) << "kept across the line's loss";
}

TEST_F(clsPanelControlInfo, CountsArePlainNumbersAndAPrintTimeMustBeATime)
{
    join({101});
    EXPECT_EQ(value(clsPanelControl::ClassCountRow), QStringLiteral("2"));
    EXPECT_EQ(value(clsPanelControl::EcardClassRow), QStringLiteral("1"));
    EXPECT_EQ(value(clsPanelControl::CCClassRow), QStringLiteral("1"));
    EXPECT_EQ(value(clsPanelControl::RunnerRow), QStringLiteral("10"));
    EXPECT_EQ(value(clsPanelControl::ReturnRow), QStringLiteral("1"));
    EXPECT_EQ(value(clsPanelControl::NoRetRow), QStringLiteral("9"));
    EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("--:--:--"));
    const std::pair<const char*, QString> printTimes[] = {
        {"a time", QStringLiteral("9:05:00")},
        {"no time: ignored", QStringLiteral("速報")},
        {"empty: ignored", QString()},
    };
    for (const auto& [name, text] : printTimes) {
        SCOPED_TRACE(name);
        m_line.RaiseStatusChange(QStringLiteral("PrintTime"), text);
        // The rows run on one panel, so the two ignored texts must leave the first row's time in
        // place. It is shown as sent, with no leading zero added.
        EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("9:05:00"));
    }
    // A valid time under another status name must not reach the print time row.
    m_line.RaiseStatusChange(QStringLiteral("その他"), QStringLiteral("10:00:00"));
    EXPECT_EQ(value(clsPanelControl::PrintTimeRow), QStringLiteral("9:05:00"));
}

} // namespace
