#pragma once

#include "PrintWorld.h"

#include <data/main/clsOpenDatabase.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QApplication>
#include <QWidget>

// The print jobs' world with same-day slots and a facade wired to it: the
// reception desk's forms and labels. Classes M21A (e-cards) and B (control
// cards).
class PrintDeskWorld : public PrintWorld {
public:
    PrintDeskWorld()
    {
        facade.references().messageBox = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                                 const QString& text, QMessageBox::StandardButtons) {
            questions << title + u'|' + text;
            return answer;
        };
        facade.references().inputBox = [this](QWidget*, const QString& prompt,
                                               const QString&) -> std::optional<QString> {
            prompts << prompt;
            return typedName;
        };
    }
    ~PrintDeskWorld() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The event with its runners, then the slots ("ID,class,start,e-card").
    void desk(const QStringList& startLines, const QStringList& slotLines,
              const QStringList& classLines = {QStringLiteral("クラス名,パンチ方式"), QStringLiteral("M21A,Ｅカード"),
                                               QStringLiteral("B,ＣＣ")})
    {
        wire(facade, mainForm, config);
        event(classLines, startLines);
        QStringList open{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号")};
        open << slotLines;
        line.RaiseOpenDataArrival(open);
    }
    const clsOpenDatabase& openData() { return dataSystem.OpenDataObject(); }

    // The one open window of a kind.
    template <typename Window>
    Window* window()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Window*> open = mainForm.findChildren<Window*>();
        return open.size() == 1 ? open.constFirst() : nullptr;
    }
    // The recorded texts of one sheet, in drawing order.
    QStringList sheetTexts(int sheet) const
    {
        QStringList out;
        for (const PrintTest::DrawnText& t : printer.texts)
            if (t.sheet == sheet)
                out << t.text;
        return out;
    }

    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QStringList prompts;
    std::optional<QString> typedName;
};
