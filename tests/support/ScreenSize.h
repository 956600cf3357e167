#pragma once

#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <string>

class QWidget;

// Screens of other sizes than the tests' ordinary one, as operators' laptops
// and old desktops have them. A screen's size is fixed when the application
// starts, so a test meant for one runs in a process of its own: the same
// test program, asked for that one test, on an offscreen screen of the size
// at the ordinary density, its windows framed as a window manager frames
// them.
namespace ScreenSize {

// Set, to "<width>x<height>", in the environment of the process on such a
// screen.
inline constexpr char Variable[] = "VEZUVU_TEST_SCREEN_SIZE";

inline QString NameOf(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// A parameterised test's name for its screen.
inline std::string ParamName(const ::testing::TestParamInfo<QSize>& info)
{
    return NameOf(info.param).toStdString();
}

// True in the process whose screen has the size: the test goes on there.
// Elsewhere the running test is run again in a process on that screen, its
// failures become this one's, and the answer is false.
bool OnScreen(const QSize& size);

// Waits until the window has the place its window system gave it: a
// window manager answers a move, a size or a state after the call.
bool Settled(const QWidget& window);

} // namespace ScreenSize
