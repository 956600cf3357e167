#pragma once

#include <data/relay/clsRelayData_p.h>
#include <data/relay/clsVezuvuRelaySystem.h>

#include <data/main/clsMainDataEventReceiver_p.h>
#include <data/main/clsMainData_p.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/main/clsVezuvuDataSystem_p.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <common/CbasGeneral.h>
#include <common/TimeValue.h>

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Failing comparisons of times print as clock texts.
inline void PrintTo(const TimeValue& value, std::ostream* os)
{
    *os << CbasGeneral::FormatTime(value, "h:nn:ss").toStdString() << " (" << value.milliseconds() << " ms)";
}

inline TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

// A relay system wired to data, network, event and error objects of its own,
// with an event containing the classes M21 and W21 of the main data. The
// operator's messages, the notes and the RELAY_REFRESH values are recorded.
class RelayFixture : public ::testing::Test {
protected:
    RelayFixture()
    {
        mainData.AddClass("M21");
        mainData.AddClass("W21");
        errorSystem.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_windows.emplace_back(window);
            auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            const QString text = box ? box->toPlainText() : QString();
            QStringList& into = m_readingNotes ? m_noteLines : errors;
            for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
                into << (line.startsWith(QStringLiteral("・ ")) ? line.mid(2) : line);
        });
        relaySystem.setNetworkSystemObject(&networkSystem);
        relaySystem.setDataSystemObject(&dataSystem);
        relaySystem.setEventSystemObject(&eventSystem);
        relaySystem.setErrorSystemObject(&errorSystem);
        relaySystem.Init();
        m_privateEvents = eventSystem.NewReceiver(QStringLiteral("test"));
        QObject::connect(m_privateEvents.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) {
                             if (key == RelayRefreshEvent)
                                 refreshes << value;
                         });
    }
    ~RelayFixture() override
    {
        for (const auto& window : m_windows)
            delete window.data();
    }

    clsRelayData& relay() { return *relaySystem.RelayDataObject(); }
    clsRelayDataPrivate& model() { return clsRelayDataPrivate::get(relay()); }

    // The section's lines as the main line hands them over: one empty
    // element closes the list.
    static QStringList section(QStringList lines)
    {
        lines << QString();
        return lines;
    }

    // Every note collected so far.
    QStringList notes()
    {
        m_noteLines.clear();
        if (errorSystem.NoteCount() == 0)
            return {};
        m_readingNotes = true;
        errorSystem.ShowNote();
        m_readingNotes = false;
        return m_noteLines;
    }

    clsRunnerDataPrivate& addRunner(qint32 id, const QString& className = "M21")
    {
        mainData.AddRunner(id, className, hms(10, 0, 0), 0, QStringLiteral("名前%1").arg(id), "なまえ", 30,
                           "クラブ", mdePreEntry);
        return *mainData.runner(id);
    }
    // A runner with a time, or with a result code.
    void addRunnerWith(qint32 id, TimeValue record) { addRunner(id).matrix().SetKsenRecordTime(record); }
    void addRunnerWith(qint32 id, const QString& resultCode) { addRunner(id).matrix().SetKsenResult(resultCode); }

    // The data library's events, as its applier and data sort raise them.
    clsVezuvuDataSystemPrivate& dataSystemPrivate() { return *mainData.dataSystem(); }
    void relayRecord(const QString& value) { dataSystemPrivate().RaiseExtraChangeDataArrival("リレー", value); }
    void endOfBatch() { dataSystemPrivate().RaiseMainDataStatusChange("セーブデータ読込", "100%"); }
    void mainDataRefresh()
    {
        dataSystemPrivate().raise([](clsMainDataEventReceiverPrivate& r) { r.RaiseMainDataRefresh(); });
    }

    clsVezuvuNetworkSystem networkSystem;
    clsVezuvuDataSystem dataSystem;
    clsMainDataPrivate& mainData = clsMainDataPrivate::get(dataSystem.MainDataObject());
    clsVezuvuEventSystem eventSystem;
    clsVezuvuErrorSystem errorSystem;
    clsVezuvuRelaySystem relaySystem;
    // The operator's messages, in order.
    QStringList errors;
    // The RELAY_REFRESH values, in order.
    QStringList refreshes;

private:
    std::shared_ptr<clsPrivateEventReceiver> m_privateEvents;
    std::vector<QPointer<QWidget>> m_windows;
    QStringList m_noteLines;
    bool m_readingNotes = false;
};
