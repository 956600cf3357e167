#include "ProgramInstance.h"

#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

namespace {

TEST(ProgramInstanceTest, OneCopyAtATime)
{
    TestFiles::TempFolder locks;
    auto first = std::make_unique<ProgramInstance>(QStringLiteral("VezuvuHistory"), locks.path());
    ASSERT_TRUE(first->takeLock());

    ProgramInstance second(QStringLiteral("VezuvuHistory"), locks.path());
    EXPECT_FALSE(second.takeLock());
    // Another program has a lock of its own.
    ProgramInstance other(QStringLiteral("VezuvuBackupAgent"), locks.path());
    EXPECT_TRUE(other.takeLock());

    first.reset();
    ProgramInstance third(QStringLiteral("VezuvuHistory"), locks.path());
    EXPECT_TRUE(third.takeLock());
}

} // namespace
