#include <system/network/StationJoin.h>

#include <system/network/MainLineMessage.h>
#include <system/network/clsFileData.h>

#include <gtest/gtest.h>

namespace {

// The command words a joining station receives, in order, as the
// handshake lists them for each kind of mask.
TEST(StationJoin, AStationGetsWhatItsMaskAsksForInTheHandshakesOrder)
{
    clsFileData files;
    files.setClassList(QStringList{"M21,5.0"});
    files.setOpenData(QStringList{"5001"});
    files.setChangeData(QStringList{"Version,1", "r1"});
    struct Row {
        const char* name;
        qint32 mask;
        QStringList words;
    } const rows[] = {
        {"messages only", 16384, {"MachineNum", "InitDataFinish"}},
        {"network data", 32768, {"MachineNum", "Network", "InitDataFinish"}},
        {"main data",
         4096,
         {"MachineNum", "ClassData", "ControlData", "StartList", "SpareData", "OptionData", "ChangeData", "InitDataFinish"}},
        {"same-day entries", 8192, {"MachineNum", "OpenData", "InitDataFinish"}},
        {"a console",
         61440,
         {"MachineNum", "Network", "ClassData", "ControlData", "StartList", "SpareData", "OptionData", "OpenData",
          "ChangeData", "InitDataFinish"}},
    };
    StationJoin join;
    join.setFiles(&files);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList words;
        for (const StationJoin::Part& part : join.parts(7, row.mask, QStringLiteral("-1,host,addr,P,1;")))
            words << part.text.left(part.text.indexOf(u':'));
        EXPECT_EQ(words, row.words);
        const QList<StationJoin::Part> parts = join.parts(7, row.mask, QString());
        EXPECT_EQ(parts.front().text, QStringLiteral("MachineNum:7"));
    }
}

TEST(StationJoin, StationsJoiningBetweenTwoChangesShareOneJournalMessage)
{
    clsFileData files;
    files.setChangeData(QStringList{"Version,1", "r1"});
    StationJoin join;
    join.setFiles(&files);
    const auto journal = [&] {
        for (const StationJoin::Part& part : join.parts(1, 4096, QString()))
            if (part.framed)
                return part.text;
        return QString();
    };
    const QString first = journal();
    EXPECT_EQ(first, QStringLiteral("ChangeData:0;Version,1;r1;|"));
    EXPECT_EQ(journal().constData(), first.constData()) << "one buffer for both";
    EXPECT_EQ(join.journalMessagesMade(), 1);

    files.AddChangeData(QStringLiteral("r2"));
    join.journalChanged();
    EXPECT_EQ(journal(), QStringLiteral("ChangeData:0;Version,1;r1;r2;|"));
    EXPECT_EQ(join.journalMessagesMade(), 2);
}

} // namespace
