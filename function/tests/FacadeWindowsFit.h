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
        // What each test saw, for its log.
        RecordProperty("windows_checked", m_checked);
        for (QWidget* window : openWindows())
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs what opens windows and checks every window it opened: those
    // left open after it, and a modal one while it waits. All are closed.
    // It opens at least `windows` of them, or the check has seen nothing.
    void check(const char* name, const std::function<void()>& opening, int windows = 1)
    {
        SCOPED_TRACE(name);
        const QList<QWidget*> before = openWindows();
        int checked = 0;
        QTimer modal;
        modal.setInterval(0);
        QObject::connect(&modal, &QTimer::timeout, &modal, [&] {
            // A modal window counts once it shows, not while it loads.
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown || !shown->isVisible())
                return;
            ++checked;
            EXPECT_EQ(faults(*shown), "") << "modal";
            shown->close();
        });
        modal.start();
        opening();
        modal.stop();
        for (QWidget* window : openWindows()) {
            // One that closed meanwhile (a modal one checked above) is gone.
            if (before.contains(window) || !window->isVisible())
                continue;
            ++checked;
            SCOPED_TRACE(window->metaObject()->className());
            EXPECT_EQ(faults(*window), "");
        }
        for (QWidget* window : openWindows())
            if (!before.contains(window))
                window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_GE(checked, windows) << name << " opened " << checked << " of the " << windows
                                    << " windows it is to check";
        m_checked += checked;
    }
    // Checks a window a test opened and keeps it open.
    void checkOpen(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        ++m_checked;
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_EQ(faults(*window), "");
    }
    static std::string faults(QWidget& window)
    {
        static const QStringList backgrounds{QStringLiteral("Shape1"), QStringLiteral("picBack"),
                                             QStringLiteral("shpBack")};
        return WindowFit::Faults(window, backgrounds).join(u'\n').toStdString();
    }
    int m_checked = 0;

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
