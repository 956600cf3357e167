/*
 * Tests the regrouping of runners by an option and the filling of a lap data set from the result,
 * without a window. The fixture joins one event of twelve runners and gives it a name, terrain and
 * date. Regroup turns the main data into a collection of categories, and FillLapDataSet turns that
 * collection into lap classes, which are read back as text lines.
 */
#include "CategoryWorld.h"

#include <displays/VezuvuCategory/clsCategory.h>

#include <data/main/clsRunnerData.h>

#include <gtest/gtest.h>

namespace {

// One event whose "Team" option splits the runners of two classes into
// categories that hold every kind of result.
class CategoryRegroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.joinTeams();
        world.mainData().SetTaikaiName(QStringLiteral("春の大会"));
        world.mainData().SetTaikaiTerrain(QStringLiteral("北山"));
        world.mainData().SetTaikaiDate(TimeValue::fromDays(46127));
    }

    CategoryWorld world;
};

TEST_F(CategoryRegroupTest, CategoriesFollowTheOptionWithoutLetterCase)
{
    // The start list spells the option "Team", yet it is asked for in full-width capitals. The
    // values "Red", "red" and "RED" of runners 101 to 103 must also fall into one category.
    const CategoryCollection categories = CategoryData::Regroup(world.mainData(), QStringLiteral("ＴＥＡＭ"));
    QStringList names;
    for (const auto& category : categories) {
        QStringList ids;
        for (const auto& runner : category->DataSet)
            ids << QString::number(runner->ID());
        names << category->CategoryName + u'=' + ids.join(u',');
    }
    EXPECT_EQ(names, QStringList({"Red=101,102,103,104,105,106,107,108,109", "Blue=201,202", "=203"}))
        << "named by the first spelling, in the order first met, across classes";

    const CategoryCollection nobody = CategoryData::Regroup(world.mainData(), QStringLiteral("ＺＯＮＥ"));
    ASSERT_EQ(nobody.count(), 1) << "without the option every runner is in the empty-named category";
    EXPECT_EQ(nobody.item(1)->CategoryName, "");
    EXPECT_EQ(nobody.item(1)->DataSet.size(), 12u);

    // GetCategory adds a name it does not find to the collection it is given, so the calls work on
    // a copy. "bLUE" finds "Blue" and leaves the count at 3; "Green" raises it to 4.
    CategoryCollection again = categories;
    EXPECT_EQ(CategoryData::GetCategory(again, QStringLiteral("bLUE"))->CategoryName, "Blue");
    EXPECT_EQ(again.count(), 3);
    EXPECT_EQ(CategoryData::GetCategory(again, QStringLiteral("Green"))->CategoryName, "Green");
    EXPECT_EQ(again.count(), 4) << "a new name is filed at the end";
}

TEST_F(CategoryRegroupTest, TheLapDataSetHoldsOneRankedClassPerCategory)
{
    const auto lapDataSet = newLapDataSet();
    ASSERT_TRUE(lapDataSet);
    // Whatever the data set held before is gone.
    lapDataSet->AddClass(QStringLiteral("old"))->AddLap()->SetRunnerName(QStringLiteral("stale"));

    CategoryData::FillLapDataSet(CategoryData::Regroup(world.mainData(), QStringLiteral("ＴＥＡＭ")),
                                 world.mainData(), *lapDataSet);

    EXPECT_EQ(lapDataSet->EventData()->EventName(), "春の大会");
    EXPECT_EQ(lapDataSet->EventData()->Terrain(), "北山");
    EXPECT_DOUBLE_EQ(lapDataSet->EventData()->EventDate()->Value(), 46127);

    struct Row {
        const char* name;
        QString category;
        QStringList records;
    };
    // Runner 103 has 0:49:00 plus 0:01:00, which equals the 0:50:00 of 102, so both are ranked 2
    // and the next runner gets 4. Endo's 0:40:00 is the fastest time but takes no rank because it
    // is a reference record. Runner 107 is absent and 108 has no result, so neither appears.
    const Row rows[] = {
        {"disqualified and reference records first, then the ranks; equal final times share a rank, the later "
         "met first, and the next rank is skipped; absent and unfinished runners left out",
         "Red",
         {"|Doi|Tokyo|DISQ|104", "参考|Endo|Osaka|0:40:00|105", "参考|Ito|Kyoto|DNF|109", "1|Aoki|Tokyo|0:45:00|101",
          "2|Chiba|Kyoto|0:50:00|103", "2|Baba|Osaka|0:50:00|102", "4|Fujii|Kyoto|0:55:00|106"}},
        {"a category of unfinished runners is still a class", "Blue", {}},
        {"runners with an empty option share the empty-named category", "", {"1|Noda|Kyoto|1:00:00|203"}},
    };
    // The count must match before the loop pairs rows with classes. The stale class added above
    // would make it 4. Rows count from 0 and lap classes from 1, hence c + 1 below.
    ASSERT_EQ(lapDataSet->ClassCount(), int(std::size(rows)));
    for (int c = 0; c < int(std::size(rows)); ++c) {
        const Row& row = rows[c];
        SCOPED_TRACE(row.name);
        const auto lapClass = lapDataSet->ClassData(c + 1);
        ASSERT_TRUE(lapClass);
        EXPECT_EQ(lapClass->ClassName(), row.category);
        EXPECT_EQ(lapLines(*lapClass), row.records);
    }
}

} // namespace
