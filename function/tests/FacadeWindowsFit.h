#pragma once

#include "WiredFacade.h"

#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QTimer>

#include <functional>

// The function library's windows opened on a wired facade, at each screen
// density (instantiate over WindowFit::Dpis), and checked for cut text. The
// grey panels the windows draw under their controls on purpose are allowed.
class FacadeWindowsFit : public WindowFit::AtParamDpi, public WiredFacade, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        for (QWidget* window : openWindows())
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs what opens a window and checks every window it opened: those
    // left open after it, and a modal one while it waits. All are closed.
    void check(const char* name, const std::function<void()>& opening)
    {
        SCOPED_TRACE(name);
        const QList<QWidget*> before = openWindows();
        QTimer modal;
        modal.setInterval(0);
        QObject::connect(&modal, &QTimer::timeout, &modal, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            EXPECT_EQ(faults(*shown), "") << "modal";
            shown->close();
        });
        modal.start();
        opening();
        modal.stop();
        for (QWidget* window : openWindows()) {
            if (before.contains(window))
                continue;
            SCOPED_TRACE(window->metaObject()->className());
            EXPECT_EQ(faults(*window), "");
        }
        for (QWidget* window : openWindows())
            if (!before.contains(window))
                window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Checks a window a test opened and keeps it open.
    static void checkOpen(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(faults(*window), "");
    }
    static std::string faults(QWidget& window)
    {
        static const QStringList backgrounds{QStringLiteral("Shape1"), QStringLiteral("picBack"),
                                             QStringLiteral("shpBack")};
        return WindowFit::Faults(window, backgrounds).join(u'\n').toStdString();
    }
    QList<QWidget*> openWindows()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QWidget*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != &mainForm && widget->isVisible() && !widget->inherits("QMenu"))
                shown << widget;
        for (QWidget* widget : mainForm.findChildren<QWidget*>())
            if (widget->isWindow() && widget->isVisible() && !shown.contains(widget))
                shown << widget;
        return shown;
    }
};
