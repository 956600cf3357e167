#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

// Screens of other sizes than the tests' ordinary one, as operators' laptops
// and old desktops have them. A screen's size is fixed when the application
// starts, so a test meant for one runs in a process of its own: the same
// test program, asked for that one test, on an offscreen screen of the size
// at the ordinary density, its windows framed as a window manager frames
// them.
namespace ScreenSize {

// Set, to the screen's name, in the environment of the process on such a
// screen.
inline constexpr char Variable[] = "VEZUVU_TEST_SCREEN_SIZE";

// A screen of a size in the pixels windows are laid out in, and the
// desktop's scaling: at 150 % (an ordinary laptop setting) Qt scales every
// window by one and a half to the screen's own pixels.
struct Screen {
    QSize size;
    int percent = 100;
};

inline QString NameOf(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// "1366x768", or "1366x768_150" at 150 %.
inline QString NameOf(const Screen& screen)
{
    return NameOf(screen.size) + (screen.percent == 100 ? QString() : QStringLiteral("_%1").arg(screen.percent));
}

inline void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << NameOf(screen).toStdString();
}

// A parameterised test's name for its screen.
inline std::string ParamName(const ::testing::TestParamInfo<Screen>& info)
{
    return NameOf(info.param).toStdString();
}

// True in the process whose screen has the size: the test goes on there.
// Elsewhere the running test is run again in a process on that screen, its
// failures become this one's, and the answer is false.
bool OnScreen(const Screen& screen);
inline bool OnScreen(const QSize& size)
{
    return OnScreen(Screen{size});
}

// Whether a maximised window's frame fills the work area: at a fractional
// desktop scale the window system rounds the maximised size to its own
// pixels, which may leave the frame a pixel short of the area's far edges.
inline bool FillsMaximised(const QRect& frame, const QRect& area)
{
    return frame.topLeft() == area.topLeft() && area.contains(frame) && area.width() - frame.width() <= 1 &&
           area.height() - frame.height() <= 1;
}

// Waits until the window has the place its window system gave it: a
// window manager answers a move, a size or a state after the call.
bool Settled(const QWidget& window);

// A window manager as it meets each window shown while it lives (once a
// window): the window maps unframed, the manager answers the geometry it
// asked for with one of its own (see Answer), and only then draws the frame
// round it, the frame's corner where the window's stood, and tells the
// frame. Dialogs and menus are left as the offscreen screen frames them.
class WindowManager : public QObject {
public:
    // The geometry the manager gives a window that asked for the one given,
    // on the work area given: one rounded a pixel off at a fractional
    // scale, or one cut to the work area.
    using Answer = std::function<QRect(const QRect& asked, const QRect& workArea)>;

    explicit WindowManager(Answer answer);
    ~WindowManager() override;

    // Whether the manager has framed the window and told its frame.
    bool framed(const QWidget& window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QWidget* window);
    void frame(QWidget* window);

    Answer m_answer;
    std::vector<QPointer<QWidget>> m_met;
    std::vector<QPointer<QWidget>> m_framed;
};

} // namespace ScreenSize
