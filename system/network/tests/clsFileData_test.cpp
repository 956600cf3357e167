/*
 * Checks that the lists of a clsFileData read back both as lists and as text joined with
 * semicolons, that an empty last item adds nothing to the text, and that setting an absent list
 * leaves the earlier one.
 */
#include <system/network/clsFileData.h>

#include <gtest/gtest.h>

namespace {

TEST(clsFileData, StartsEmptyAndIgnoresAnAbsentList)
{
    clsFileData data;
    EXPECT_FALSE(data.ClassList());
    EXPECT_EQ(data.ChangeDataString(), "");

    data.setClassList(QStringList{"Name,Course", "M21,1", ""});
    data.setClassList(std::nullopt);
    ASSERT_TRUE(data.ClassList());
    EXPECT_EQ(data.ClassList()->size(), 3);
    EXPECT_EQ(data.ClassListString(), "Name,Course;M21,1");

    data.setOptionData(QStringList{});
    EXPECT_EQ(data.OptionDataString(), "");
    ASSERT_TRUE(data.OptionData());
}

TEST(clsFileData, JournalTextGrowsWithEveryChange)
{
    clsFileData data;
    data.setChangeData(QStringList{"Version,1", "r1", ""});
    EXPECT_EQ(data.ChangeDataString(), "Version,1;r1");
    data.AddChangeData("r2;r3;");
    EXPECT_EQ(data.ChangeDataString(), "Version,1;r1;r2;r3");
    // Added text reaches only the string; the list keeps the three items it was set with.
    EXPECT_EQ(data.ChangeData()->size(), 3);

    // A server started without a journal: the first change follows an
    // empty first item.
    clsFileData fresh;
    fresh.AddChangeData("r1");
    EXPECT_EQ(fresh.ChangeDataString(), ";r1");
}

} // namespace
