#include "TextWindowFit.h"

#include "CaptionFit.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace TextWindowFit {

namespace {

// The frame round the window: the window system's once it has told it;
// before, a title bar and borders as window managers draw them (icewm's,
// xfwm's, mutter's are two lines of the title's text high with the
// borders, at most).
QMargins frameOf(const QDialog& window)
{
    const QWindow* handle = window.windowHandle();
    const QMargins told = handle ? handle->frameMargins() : QMargins();
    if (!told.isNull())
        return told;
    const int line = QFontMetrics(window.font()).height();
    const int border = std::max(2, line / 4);
    return QMargins(border, 2 * line, border, border);
}

// Fits the window again whenever its frame, once it shows, turns out other
// than the one it was fitted for.
class Refit : public QObject {
public:
    static constexpr char Name[] = "TextWindowRefit";

    Refit(QDialog& window, QPlainTextEdit& text) : QObject(&window), m_window(window), m_text(&text)
    {
        setObjectName(QLatin1String(Name));
        window.installEventFilter(this);
    }

    void fit()
    {
        if (!m_text)
            return;
        m_frame = frameOf(m_window);
        QLayout* layout = m_window.layout();
        layout->activate();
        QRect room(0, 0, INT_MAX / 4, INT_MAX / 4);
        if (const QScreen* screen = m_window.screen())
            room = screen->availableGeometry();
        const QMargins margins = layout->contentsMargins();
        const int inner = m_window.width() - margins.left() - margins.right();
        const int widest = std::max(inner, room.width() / 2);
        QSize need = CaptionFit::TextBoxSize(*m_text, m_text->toPlainText(), widest);
        // What lies round the box in the window: the controls under and
        // over it, the margins, and the window's frame round all.
        const int around = std::max(0, m_window.height() - m_text->height());
        const int aroundAcross = std::max(0, m_window.width() - m_text->width());
        need.setHeight(std::min(need.height(), room.height() - around - m_frame.top() - m_frame.bottom()));
        need.setWidth(std::min(need.width(), room.width() - aroundAcross - m_frame.left() - m_frame.right()));
        m_text->setMinimumSize(need.expandedTo(QSize(0, 0)));
        layout->activate();
        QSize size = m_window.size().expandedTo(layout->totalMinimumSize());
        size = size.boundedTo(room.size() - QSize(m_frame.left() + m_frame.right(), m_frame.top() + m_frame.bottom()));
        m_window.setFixedSize(size);
        keepOnArea(room);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && (event->type() == QEvent::Show || event->type() == QEvent::Move) &&
            m_window.isVisible()) {
            const QWindow* handle = m_window.windowHandle();
            const QMargins told = handle ? handle->frameMargins() : QMargins();
            if (!told.isNull() && told != m_frame)
                fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A window placed before its frame was known may stand with its frame
    // past the area's foot or right edge: moved back in, never off its top.
    void keepOnArea(const QRect& room)
    {
        const QRect frame(m_window.pos(), m_window.size().grownBy(m_frame));
        QPoint shift;
        if (frame.bottom() > room.bottom())
            shift.ry() = std::max(room.bottom() - frame.bottom(), room.top() - frame.top());
        if (frame.right() > room.right())
            shift.rx() = std::max(room.right() - frame.right(), room.left() - frame.left());
        if (frame.top() < room.top())
            shift.ry() = room.top() - frame.top();
        if (frame.left() < room.left())
            shift.rx() = room.left() - frame.left();
        if (!shift.isNull() && m_window.isVisible())
            m_window.move(m_window.pos() + shift);
    }

    QDialog& m_window;
    QPointer<QPlainTextEdit> m_text;
    QMargins m_frame;
};

} // namespace

void Fit(QDialog& window, QPlainTextEdit& text)
{
    auto* refit = static_cast<Refit*>(window.findChild<QObject*>(QLatin1String(Refit::Name), Qt::FindDirectChildrenOnly));
    if (!refit)
        refit = new Refit(window, text);
    refit->fit();
}

} // namespace TextWindowFit
