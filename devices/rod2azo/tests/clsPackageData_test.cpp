/*
 * Feeds 22-character package lines to a clsPackageData and checks the fields they leave behind,
 * together with the returned status. The table runs one fresh object per row, optionally primed
 * with an earlier line, so that both reset and retained fields show. A last test pins the state
 * before any line is read.
 */
#include "clsPackageData.h"

#include <gtest/gtest.h>

namespace {

TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

// Every package type read into its fields. A line read first shows what a
// later line leaves as it was.
TEST(clsPackageData, ReadsEachTypeOfLine)
{
    struct Row {
        const char* name;
        QString before;
        QString line;
        bool ok;
        QString type;
        QString startNo;
        QString timeText;
        TimeValue time;
        int msec;
        int bunchNo;
        int totalNo;
    };
    // Minutes count from the start of the day, so 200:11 with 530 ms reads as 3 h 20 min 11 s.
    const QString a1 = QStringLiteral("A00000001200:11.530100");
    // B, C and D put dashes or asterisks where they carry no value and reset the milliseconds left
    // by a1; X keeps them. Fields are filled from left to right and a failure does not roll back:
    // a bad bunch number leaves both counts 0, while a bad total keeps bunch number 12.
    const Row rows[] = {
        {"type A", {}, a1, true, "A", "000001", "03:20:11", hms(3, 20, 11), 530, 0, 0},
        {"type A with a short minute field", {}, "A00001234  0:05.007300", true, "A", "001234", "00:00:05", hms(0, 0, 5), 7, 0, 0},
        {"type B", a1, "B00000002      .000200", true, "B", "000002", "--:--:--", TimeValue(), 0, 0, 0},
        {"type C", a1, "C00      206:12.960400", true, "C", "------", "03:26:12", hms(3, 26, 12), 960, 0, 0},
        {"type D", a1, "D000012 0034       500", true, "D", "******", "********", TimeValue(), 0, 12, 34},
        {"type X changes only the type", a1, "X00000009999:99.999900", true, "X", "000001", "03:20:11", hms(3, 20, 11), 530, 0, 0},
        {"type A whose time is no time", {}, "A00000001ab:cd .530100", false, "A", "000001", "ab:cd", TimeValue(), 0, 0, 0},
        {"type C cut short", {}, "C00   ", false, "C", "------", "", TimeValue(), 0, 0, 0},
        {"type D whose bunch number is no number", a1, "D0001x2 0034       500", false, "D", "******", "********", TimeValue(), 0, 0, 0},
        {"type D whose total is no number", a1, "D000012 00x4       500", false, "D", "******", "********", TimeValue(), 0, 12, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsPackageData package;
        package.setSerialNumber(17);
        if (!row.before.isEmpty()) {
            // A priming line that fails ends the whole test, since the later checks would have no
            // known starting state.
            ASSERT_TRUE(package.setPackageData(row.before).ok());
        }
        const Status status = package.setPackageData(row.line);
        EXPECT_EQ(status.ok(), row.ok) << qPrintable(status.error());
        if (!row.ok) {
            EXPECT_FALSE(status.error().isEmpty());
        }
        // The serial number is set apart from the line, so reading a line, even a failing one,
        // must not touch it.
        EXPECT_EQ(package.SerialNumber(), 17) << "the host's number stays";
        EXPECT_EQ(package.PackageType(), row.type);
        EXPECT_EQ(package.StartNo(), row.startNo);
        EXPECT_EQ(package.TimeDataString(), row.timeText);
        EXPECT_EQ(package.TimeDataValue(), row.time);
        EXPECT_EQ(package.Msec(), row.msec);
        EXPECT_EQ(package.BunchNo(), row.bunchNo);
        EXPECT_EQ(package.TotalNo(), row.totalNo);
    }
}

TEST(clsPackageData, ANewObjectIsEmpty)
{
    const clsPackageData package;
    EXPECT_EQ(package.SerialNumber(), 0);
    EXPECT_TRUE(package.PackageType().isEmpty());
    EXPECT_TRUE(package.StartNo().isEmpty());
    EXPECT_TRUE(package.TimeDataString().isEmpty());
    EXPECT_TRUE(package.TimeDataValue().isZero());
    EXPECT_EQ(package.Msec() + package.BunchNo() + package.TotalNo(), 0);
}

} // namespace
