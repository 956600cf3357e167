// The library as programs meet it: only the interface header, the library
// loaded by name from the program folder, never linked.
#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QLibrary>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Loaded once and never unloaded: the roots' code lives in the library.
QLibrary& library()
{
    static QLibrary loaded;
    return loaded;
}

TEST(Vantrel2Load, ARootMadeByNameWorksThroughTheInterfaces)
{
    QString error;
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    EXPECT_EQ(root->Version(false), "2.13");
    EXPECT_NE(root->FileControl(), nullptr);
    EXPECT_NE(root->ConfigControl(), nullptr);

    auto classData = root->AddClass("M21E");
    classData->SetControlCount(1);
    auto lap = classData->AddLap();
    lap->SetRunnerName("Yamada Taro");
    lap->SetID(101);
    lap->StartTime()->SetValue(10.0 / 24);
    lap->Lap(1)->SetValue(65.0 / 86400);
    lap->Lap(2)->SetValue(VN_TIME_SKIP);
    lap->SetResult("12:34");

    auto found = root->ClassData("m21e");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->LapCount(), 1);
    auto back = found->LapData(1);
    EXPECT_EQ(back->RunnerName(), "Yamada Taro");
    EXPECT_EQ(back->ClassName(), "M21E");
    EXPECT_EQ(back->Result(), "0:12:34");
    EXPECT_EQ(back->LegCount(), 2);
    EXPECT_EQ(back->Lap(1)->ToString("n:ss", false, "", "", ""), "1:05");
    EXPECT_EQ(back->Lap(2)->ToString("n:ss", false, "", "skip", ""), "skip");
    EXPECT_EQ(back->StartTime()->ToString("hh:nn:ss", false, "", "", ""), "10:00:00");
    EXPECT_EQ(root->ClassAndCourseList(), QStringList{"1,,M21E,m21e,1"});

    // A failing member reaches a caller that does not link the library.
    EXPECT_THROW(back->Lap(51), std::out_of_range);
    EXPECT_EQ(root->ClassData(2), nullptr);
}

TEST(Vantrel2Load, TheCFunctionMakesTheCurrentRoot)
{
    QString error;
    auto first = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    first->AddClass("A");
    auto create = reinterpret_cast<CreateRootFunction>(library().resolve(CreateRootSymbol));
    ASSERT_NE(create, nullptr);
    std::shared_ptr<_clsVantrel2> second;
    create(&second);
    ASSERT_NE(second, nullptr);
    second->AddClass("B");
    EXPECT_EQ(first->ClassAndCourseList(), QStringList{"1,,B,b,0"});
}

TEST(Vantrel2Load, AMissingLibraryFailsCleanly)
{
    TestFiles::TempFolder empty;
    QLibrary missing;
    QString error;
    EXPECT_EQ(CreateRootByName(missing, empty.path(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(CreateRootByName(missing, empty.path()), nullptr);

    // A library that is there but is not this one has no root to give.
    QLibrary other(QCoreApplication::applicationDirPath() + "/VezuvuCommon");
    ASSERT_TRUE(other.load()) << other.errorString().toStdString();
    EXPECT_EQ(other.resolve(CreateRootSymbol), nullptr);
}

} // namespace
