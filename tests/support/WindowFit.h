#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLayout>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

// Whether a window shows what it holds: every control it shows lies wholly
// inside its window and inside each widget it sits in, no two controls side
// by side cover each other, and no button is narrower than its caption. A window is judged at the size it opens
// at, in the font in use.
namespace WindowFit {

// Makes the application font as large as it is on a screen of dpi dots per
// inch (the tests' screen has 96), for the life of the object. Windows made
// meanwhile take the larger font, as they would on such a screen.
class ScreenDpi {
public:
    explicit ScreenDpi(int dpi) : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(m_saved.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);
    }
    ~ScreenDpi() { QApplication::setFont(m_saved); }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    QFont m_saved;
};

// The screen densities every window is checked at.
inline const int Dpis[] = {96, 120};

namespace Detail {

// Parts that Qt's composite widgets make for themselves (a list's viewport
// and scroll bars, a combo's line edit) are theirs to arrange.
inline bool isPart(const QWidget* widget, const QWidget* window)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up))
            return true;
    }
    return false;
}

inline QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

inline QString text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace Detail

// Lays the window out as showing it does and lists what does not fit, one
// line a fault; empty when everything shows. Widgets named in underlays lie
// under others on purpose (a row's click area) and may be covered.
inline QStringList Faults(QWidget& window, const QStringList& underlays = {})
{
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();

    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(&window) || Detail::isPart(widget, &window))
            continue;
        shown << widget;
        // Inside the widget it sits in; that one is checked in its own
        // turn, up to the window.
        const QWidget* parent = widget->parentWidget();
        const QRect room(QPoint(0, 0), parent->size());
        if (!room.contains(widget->geometry()))
            faults << Detail::nameOf(widget) + QStringLiteral(" ") + Detail::text(widget->geometry()) +
                          QStringLiteral(" lies outside ") + Detail::nameOf(parent) + QStringLiteral(" ") +
                          Detail::text(room);
        // A button narrower than its caption shows it cut.
        if (qobject_cast<const QAbstractButton*>(widget) && widget->width() < widget->minimumSizeHint().width())
            faults << Detail::nameOf(widget) + QStringLiteral(" is ") + QString::number(widget->width()) +
                          QStringLiteral(" wide, its caption needs ") +
                          QString::number(widget->minimumSizeHint().width());
    }
    for (qsizetype a = 0; a < shown.size(); ++a) {
        for (qsizetype b = a + 1; b < shown.size(); ++b) {
            const QWidget* one = shown[a];
            const QWidget* other = shown[b];
            if (one->parentWidget() != other->parentWidget() || !one->geometry().intersects(other->geometry()) ||
                underlays.contains(one->objectName()) || underlays.contains(other->objectName()))
                continue;
            faults << Detail::nameOf(one) + QStringLiteral(" ") + Detail::text(one->geometry()) +
                          QStringLiteral(" covers ") + Detail::nameOf(other) + QStringLiteral(" ") +
                          Detail::text(other->geometry());
        }
    }
    return faults;
}

} // namespace WindowFit
