#pragma once

#include "DataTestSupport.h"

#include <data/main/basDataSet_p.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/FakeMainLine.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QPlainTextEdit>
#include <QWidget>

#include <memory>
#include <ostream>
#include <tests/support/QtPrinters.h>

// The main line as the applier sees it: up unless the test says otherwise.
struct FakeNetwork : FakeMainLine {
    FakeNetwork() { connected = true; }
};

// One event in a data system of its own, wired to an error object and a
// main line, with everything the data library tells the programs recorded:
// status changes, extra change data, the change marks as the data sort
// found them, notes and errors. The event has the classes M21 and W21.
class ChangeWorld {
public:
    explicit ChangeWorld(bool connected = true)
    {
        m_errors.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_windowText = box ? box->toPlainText() : QString();
            delete window;
        });
        m_networkSystem.setNetworkEndFactory([this](VezuvuNetworkConst, clsVezuvuNetworkSystem&) {
            auto network = std::make_unique<FakeNetwork>();
            m_network = network.get();
            return network;
        });
        m_networkSystem.NetworkMode(VEZUVU_CLIENT_MODE);
        m_network->connected = connected;
        system().setErrorSystem(&m_errors);
        system().setNetworkSystem(&m_networkSystem);

        m_receiver = dataSystem.NewReceiver(QStringLiteral("test"));
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::MainDataStatusChange,
                         [this](const QString& item, const QString& value) {
                             if (item == u"データソート" && value == u"0%")
                                 sortMarks << marks();
                             statusChanges << item + u'=' + value;
                         });
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::ExtraChangeDataArrival,
                         [this](const QString& key, const QString& value) { extras << key + u'|' + value; });

        mainData.AddClass(QStringLiteral("M21"));
        mainData.AddClass(QStringLiteral("W21"));
    }
    ~ChangeWorld() { system().setNetworkSystem(nullptr); }
    ChangeWorld(const ChangeWorld&) = delete;
    ChangeWorld& operator=(const ChangeWorld&) = delete;

    clsVezuvuDataSystemPrivate& system() { return *mainData.dataSystem(); }
    FakeNetwork& network() { return *m_network; }
    clsVezuvuNetworkSystem& networkSystem() { return m_networkSystem; }

    clsRunnerDataPrivate& addRunner(qint32 id, const QString& className = QStringLiteral("M21"),
                                    TimeValue start = hms(10, 0, 0), qint32 ecard = 0)
    {
        mainData.AddRunner(id, className, start, ecard, QStringLiteral("名前%1").arg(id), QStringLiteral("なまえ"),
                           30, QStringLiteral("クラブ"), mdePreEntry);
        mainData.SetRunnerLane(id, className);
        return *mainData.runner(id);
    }
    clsRunnerDataPrivate& runner(qint32 id) { return *mainData.runner(id); }
    clsClassDataPrivate& classNamed(const QString& name) { return *mainData.classAt(mainData.ClassIndex(name)); }

    // Forgets the marks and events of the set-up, so a test sees only what
    // the records did.
    void settle()
    {
        mainData.SetStartOrderChanged(false);
        mainData.SetStatusChanged(false);
        mainData.SetRankChanged(false);
        for (int c = 1; c <= mainData.ClassCount(); ++c) {
            clsClassDataPrivate* classData = mainData.classAt(c);
            classData->SetStartOrderChanged(false);
            classData->SetStatusChanged(false);
            classData->SetRankChanged(false);
        }
        statusChanges.clear();
        extras.clear();
        sortMarks.clear();
    }

    void apply(const QStringList& records) { basDataSet::ApplyChangeData(system(), records); }

    // The marks set on the event ("SO" start order, "ST" status, "RK" rank)
    // and on each class ("M21.RK").
    QString marks() const
    {
        QStringList set;
        auto add = [&set](const QString& prefix, bool so, bool st, bool rk) {
            if (so)
                set << prefix + QStringLiteral("SO");
            if (st)
                set << prefix + QStringLiteral("ST");
            if (rk)
                set << prefix + QStringLiteral("RK");
        };
        add(QString(), mainData.StartOrderChanged(), mainData.StatusChanged(), mainData.RankChanged());
        for (int c = 1; c <= mainData.ClassCount(); ++c) {
            const clsClassDataPrivate* classData = mainData.classAt(c);
            add(classData->ClassName() + u'.', classData->StartOrderChanged(), classData->StatusChanged(),
                classData->RankChanged());
        }
        return set.join(u' ');
    }

    // The goal events the programs heard, as "item=ID".
    QStringList goalEvents() const
    {
        QStringList events;
        for (const QString& change : statusChanges)
            if (change.startsWith(u"ゴール=") || change.startsWith(u"確定=") || change.startsWith(u"自動計時変更=")
                || change.startsWith(u"手動計時変更="))
                events << change;
        return events;
    }

    // The notes collected so far, and then none.
    QStringList takeNotes()
    {
        if (m_errors.NoteCount() == 0)
            return {};
        m_errors.ShowNote();
        m_errors.ClearNote();
        return windowItems();
    }

    // The errors collected so far, and then none. The applier's error for a
    // record comes back as the record alone.
    QStringList takeErrors()
    {
        m_windowText.clear();
        if (m_errors.ErrorCheck() == VEZUVU_ERROR_NONE)
            return {};
        QStringList errors;
        const QString prefix = QStringLiteral("セーブデータ読込中にエラーが発生しました\n  (");
        for (const QString& item : windowItems())
            errors << (item.startsWith(prefix) && item.endsWith(u')') ? item.mid(prefix.size()).chopped(1) : item);
        return errors;
    }

    clsVezuvuDataSystem dataSystem;
    clsMainDataPrivate& mainData = clsMainDataPrivate::get(dataSystem.MainDataObject());
    QStringList statusChanges;
    QStringList extras;
    // The marks at the start of each data sort.
    QStringList sortMarks;

private:
    // The items of the last window: each begins with "・ " and may run over
    // several lines.
    QStringList windowItems() const
    {
        QStringList items;
        for (const QString& line : m_windowText.split(u'\n')) {
            if (line.startsWith(u"・ "))
                items << line.mid(2);
            else if (!items.isEmpty() && !line.isEmpty())
                items.last() += u'\n' + line;
        }
        return items;
    }

    clsVezuvuErrorSystem m_errors;
    clsVezuvuNetworkSystem m_networkSystem;
    FakeNetwork* m_network = nullptr;
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    QString m_windowText;
};
