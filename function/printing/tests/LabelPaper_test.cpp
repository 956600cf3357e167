/*
 * Checks the label paper presets from the text line up to the paper's geometry: parsing and
 * formatting one line, reading, appending to and rewriting the preset file, choosing the folder it
 * is read from, and judging whether the labels fit the sheet. The file tests work on real files in
 * temporary folders and compare raw bytes where line ends or encoding matter. No test relies on
 * what another one left behind.
 */
#include <common/Cp932.h>
#include <function/printing/LabelPaper.h>
#include <tests/support/ConfigDirScope.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tests/support/TestFiles.h>

namespace {

// Replaces whatever the file held. The file is closed when the helper returns, so the caller can
// read the bytes back at once. A failed ASSERT leaves only this helper, not the test that called
// it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(LabelPaperFile, LinesReadAsTheFileLaysThemDown)
{
    struct Row {
        const char* name;
        const char* line;
        const char* presetName;
        std::array<float, 8> values;
    };
    // In a name "$c" stands for a comma and "$d" for a dollar sign, as a bare comma would end the
    // field. A value is read as far as it is a number, so "12mm" gives 12 and "abc" gives 0;
    // absent fields are 0 too.
    const Row rows[] = {
        {"escaped name", "A$cB$dC,3,7,64,33.9,20.5,7,36.4,11", "A,B$C", {3, 7, 64, 33.9f, 20.5f, 7, 36.4f, 11}},
        {"a name without comma", "名前だけ", "名前だけ", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"extra fields ignored", "X,1,2,3,4,5,6,7,8,9,10", "X", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"non-numeric and missing values", "Y,2,abc,12mm", "Y", {2, 0, 12, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LabelPreset preset = LabelPresetFile::ParseLine(QString::fromUtf8(row.line));
        EXPECT_EQ(preset.name, QString::fromUtf8(row.presetName));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(preset.paper.values[i], row.values[i]) << i;
    }

    LabelPreset escaped{QStringLiteral("A,B$C"), LabelPaper()};
    // A default LabelPaper supplies the eight numbers. They are written in their shortest form, 64
    // and not 64.0.
    EXPECT_EQ(LabelPresetFile::FormatLine(escaped), QStringLiteral("A$cB$dC,3,7,64,33.9,20.5,7,36.4,11"));
    EXPECT_EQ(LabelPresetFile::ParseLine(LabelPresetFile::FormatLine(escaped)).name, escaped.name);

    // Blank lines are skipped; the file is code page 932 with either line end.
    const LabelPresetFile::Contents contents =
        LabelPresetFile::Parse(Cp932::encode(QStringLiteral("\r\n  用紙,2,5 \r\n\r\n\nB,1,1,10,10,0,0,0,0\n")));
    // Asserted, not just expected, because at() below needs both entries. The blanks around the
    // first line are not part of its name, and its "5 " still reads as 5.
    ASSERT_EQ(contents.presets.size(), 2);
    EXPECT_EQ(contents.presets.at(0).name, QStringLiteral("用紙"));
    EXPECT_EQ(contents.presets.at(0).paper.values[1], 5.0f);
    EXPECT_TRUE(contents.beyond.isEmpty());
}

TEST(LabelPaperFile, AppendingAndRewritingKeepEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Label.dat"));
    // The first call has to create the file. The text goes in as given, so "64.0" keeps its
    // decimal, unlike a line made by FormatLine().
    ASSERT_TRUE(LabelPresetFile::Append(path, QStringLiteral("一,3,7,64.0,33.9,20.5,7.0,36.4,11.0")).ok());
    ASSERT_TRUE(LabelPresetFile::Append(path, QStringLiteral("二,1,1,1.0,1.0,0.0,0.0,0.0,0.0")).ok());
    EXPECT_EQ(TestFiles::readBytes(path), Cp932::encode(QStringLiteral("一,3,7,64.0,33.9,20.5,7.0,36.4,11.0\r\n"
                                                            "二,1,1,1.0,1.0,0.0,0.0,0.0,0.0\r\n")));

    QByteArray many;
    for (int i = 1; i <= 120; ++i)
        many += QStringLiteral("P%1,3,7,64,33.9,20.5,7,36.4,11\r\n").arg(i).toLatin1();
    writeBytes(path, many);
    LabelPresetFile::Contents contents = LabelPresetFile::Read(path);
    // Only the first 100 lines become presets; P101 to P120 are kept apart in beyond so that a
    // rewrite can put them back.
    ASSERT_EQ(contents.presets.size(), 100);
    ASSERT_EQ(contents.beyond.size(), 20);
    // Index 4 is P5, which leaves 99 presets and the 20 lines beyond them.
    contents.presets.removeAt(4);
    ASSERT_TRUE(LabelPresetFile::Rewrite(path, contents.presets, contents.beyond).ok());
    const QList<QByteArray> lines = TestFiles::readBytes(path).split('\n');
    ASSERT_EQ(lines.size(), 120); // 119 lines and the empty rest after the last line end
    // The comma keeps P50 to P59 from matching.
    EXPECT_FALSE(TestFiles::readBytes(path).contains("P5,"));
    EXPECT_EQ(lines.at(0), "P1,3,7,64,33.9,20.5,7,36.4,11\r");
    // The lines beyond the limit follow the presets, so P120 is still last. The "\r" remains
    // because the split was made at "\n" alone.
    EXPECT_EQ(lines.at(118), "P120,3,7,64,33.9,20.5,7,36.4,11\r");
}

TEST(LabelPaperFile, AFailedWriteIsReportedAndLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    // A folder that cannot be made: its parent is a file.
    writeBytes(dir.filePath(QStringLiteral("blocker")), "x");
    const QString blocked = dir.filePath(QStringLiteral("blocker/Label.dat"));
    const Status appended = LabelPresetFile::Append(blocked, QStringLiteral("B,2"));
    EXPECT_FALSE(appended.ok());
    EXPECT_TRUE(appended.error().contains(QStringLiteral("Label.dat")));
    // Even with nothing to write, a path that cannot be created is a failure.
    EXPECT_FALSE(LabelPresetFile::Rewrite(blocked, {}, {}).ok());

    // A file that is a folder cannot be replaced; it stays.
    const QString folder = dir.filePath(QStringLiteral("Label.dat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(LabelPresetFile::Rewrite(folder, {LabelPreset{QStringLiteral("A"), LabelPaper()}}, {}).ok());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The steps build on each other: with neither file present the writable path is returned, with
// only the program folder's file that one is, and once both exist the writable one wins.
TEST(LabelPaperFile, TheWritableFileIsInTheConfigurationFolderAndTheProgramFolderIsReadWithoutOne)
{
    ConfigDirScope config;
    QTemporaryDir program;
    const QString writable = LabelPresetFile::WritablePath();
    EXPECT_EQ(QFileInfo(writable).absolutePath(), QFileInfo(qEnvironmentVariable("VEZUVU_CONFIG_DIR")).absoluteFilePath());
    EXPECT_EQ(LabelPresetFile::ReadablePath(program.path()), writable);
    writeBytes(program.filePath(QStringLiteral("Label.dat")), "A,1\r\n");
    EXPECT_EQ(LabelPresetFile::ReadablePath(program.path()), program.filePath(QStringLiteral("Label.dat")));
    writeBytes(writable, "B,1\r\n");
    EXPECT_EQ(LabelPresetFile::ReadablePath(program.path()), writable);
}

TEST(LabelPaperCheck, CountsSizesAndOverlaps)
{
    struct Row {
        const char* name;
        std::array<float, 8> values;
        bool valid;
        QStringList messages;
    };
    // The values are columns, rows, label width and height, then the margins: the fifth and
    // seventh lie along the 297 mm height, the sixth and eighth along the 210 mm width. A message
    // gives the whole excess, not the single gap: three 72 mm columns need 216 mm, so each of the
    // two gaps is -3 and the text says 6 mm.
    const Row rows[] = {
        {"default paper", {3, 7, 64, 33.9f, 20.5f, 7, 36.4f, 11}, true, {}},
        {"gap of -1 passes", {2, 1, 105.5f, 10, 0, 0, 0, 0}, true, {}},
        {"gap of -1.01 fails", {2, 1, 105.505f, 10, 0, 0, 0, 0}, true, {"横幅が 1.01mm オーバーしています"}},
        {"three 72 mm columns", {3, 1, 72, 10, 0, 0, 0, 0}, true, {"横幅が 6mm オーバーしています"}},
        {"both directions",
         {3, 2, 72, 150, 0, 0, 0, 0},
         true,
         {"横幅が 6mm オーバーしています", "縦幅が 3mm オーバーしています"}},
        {"one column never overlaps", {1, 1, 300, 400, 50, 50, 50, 50}, true, {}},
        {"0.4 columns", {0.4f, 7, 64, 33.9f, 20.5f, 7, 36.4f, 11}, false, {}},
        {"no rows", {3, 0, 64, 33.9f, 20.5f, 7, 36.4f, 11}, false, {}},
        {"no width", {3, 7, 0, 33.9f, 20.5f, 7, 36.4f, 11}, false, {}},
        {"negative height", {3, 7, 64, -1, 20.5f, 7, 36.4f, 11}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelPaper paper;
        paper.values = row.values;
        EXPECT_EQ(paper.isValid(), row.valid);
        // Overlapping labels still count as valid paper; isValid() turns down only counts and
        // sizes that are too small. For such paper the messages are not checked.
        if (row.valid) {
            EXPECT_EQ(paper.overlapMessages(), row.messages);
        }
    }
    LabelPaper standard;
    EXPECT_EQ(standard.horizontalGap(), 0);
    // About 0.467 mm. The tolerance is tighter than float precision: 33.9f widened to double is
    // some 1.5e-6 too large and would put the gap about 2e-6 off, so the values must enter the sum
    // as their decimals.
    EXPECT_NEAR(standard.verticalGap(), (297 - 20.5 - 36.4 - 7 * 33.9) / 6, 1e-9);
}

} // namespace
