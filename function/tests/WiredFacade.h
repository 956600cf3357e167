#pragma once

#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

// A facade wired to a program's system objects on a fake line, and the
// event the line delivers: a class list and a start list as written (first
// line the header), then the change journal. Windows the facade opens are
// owned by mainForm.
class WiredFacade : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.wire(facade, mainForm, config);
    }
    void join(const QStringList& classes, const QStringList& start, const QStringList& records = {})
    {
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.line.RaiseClassListArrival(classes);
        world.line.RaiseStartListArrival(start);
        world.journal(records);
        world.fake->connected = true;
        world.line.RaiseNetworkConnect();
    }
    // The open windows of a kind; those closed and waiting to be deleted
    // are gone first.
    template <typename Window>
    QList<Window*> windows()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mainForm.findChildren<Window*>();
    }
    template <typename Window>
    Window* onlyWindow()
    {
        const QList<Window*> open = windows<Window>();
        return open.size() == 1 ? open.constFirst() : nullptr;
    }
    template <typename T>
    static T* child(QWidget* window, const QString& name)
    {
        return window->findChild<T*>(name);
    }
    // The messages sent, each as "target>text".
    QStringList sent() const { return world.fake->sentTexts(); }
    clsMainData& mainData() { return world.mainData(); }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};
