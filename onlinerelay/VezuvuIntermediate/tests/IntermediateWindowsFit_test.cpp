#include "IntermediateWindowWorld.h"

#include <tests/support/WindowFit.h>

namespace {

// The uploader's window at both screen densities, before the line stands
// and with its panel shown.
class IntermediateWindowsFit : public IntermediateWindowTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, IntermediateWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(IntermediateWindowsFit, EveryTextOfTheWindowShowsWhole)
{
    WindowFit::ScreenDpi screen(GetParam());
    ASSERT_TRUE(start({}, {QStringLiteral("会場回線")}));
    window().show();
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "disconnected";
    // A server named as a venue's machine often is: its "V" sets its first
    // stroke at the very start of the line, where an "S" keeps a margin.
    m_line->names[0] = QStringLiteral("Vm-results");
    join();
    EXPECT_EQ(child<QLineEdit>("txtInterval")->text(), QStringLiteral("00:00:10"));
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "connected";
}

} // namespace
