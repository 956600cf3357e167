#pragma once

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <QPlainTextEdit>
#include <QWidget>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The system objects of a reading station whose main line is a fake: the
// test raises the line's events as the client end raises them on arrival,
// and the real data library applies what arrives. Errors shown and private
// events raised are recorded.
class StationWorld {
public:
    StationWorld()
    {
        errors.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            // The window lists each error on a line of its own, marked "・ ".
            for (QString line : (text ? text->toPlainText() : QString()).split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(QStringLiteral("・ ")))
                    line.remove(0, 2);
                shownErrors << line;
            }
            delete window;
        });
        fake = FakeMainLine::install(line);
        dataSystem.setNetworkSystem(&line);
        dataSystem.setErrorSystemObject(&errors);
        networkEvents = line.NewReceiver(QStringLiteral("VezuvuEcardReader"));
        dataEvents = dataSystem.NewReceiver(QStringLiteral("VezuvuEcardReader"));
        privateEvents = events.NewReceiver(QStringLiteral("test"));
        QObject::connect(privateEvents.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { raised << key + u'=' + value; });
    }
    ~StationWorld()
    {
        networkEvents->Release();
        dataEvents->Release();
        privateEvents->Release();
        dataSystem.setNetworkSystem(nullptr);
    }
    StationWorld(const StationWorld&) = delete;
    StationWorld& operator=(const StationWorld&) = delete;

    // Rows "name,course".
    void classes(const QStringList& rows)
    {
        QStringList lines{QStringLiteral("クラス名,コース番号")};
        lines << rows;
        line.RaiseClassListArrival(lines);
    }
    // Rows "ID,class,start,card".
    void startList(const QStringList& rows)
    {
        QStringList lines{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        for (const QString& row : rows)
            lines << row + QStringLiteral(",選手,せんしゅ,30,ＯＬＣ");
        line.RaiseStartListArrival(lines);
    }
    // One batch of the journal, as the data library applies it.
    void journal(const QStringList& records)
    {
        QStringList lines{QStringLiteral("Version,1")};
        lines << records;
        line.RaiseChangeDataArrival(lines, 0);
    }
    // The errors the operator would see now, the collected ones included.
    QStringList errorsShown()
    {
        errors.ErrorCheck();
        return shownErrors;
    }

    clsMainData& mainData() { return dataSystem.MainDataObject(); }

    clsVezuvuErrorSystem errors;
    clsVezuvuEventSystem events;
    clsVezuvuNetworkSystem line;
    FakeMainLine* fake = nullptr;
    clsVezuvuDataSystem dataSystem;
    std::shared_ptr<clsNetworkEventReceiver> networkEvents;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    std::shared_ptr<clsPrivateEventReceiver> privateEvents;
    QStringList shownErrors;
    QStringList raised;
};
