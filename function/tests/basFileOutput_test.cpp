/*
 * Checks the bytes of the exported event files, then the way they reach the disk. The first tests
 * call the byte-making functions directly and compare the results with golden files or take the
 * CSV apart again. The later ones call the facade's save methods, mostly from one table of
 * writers, and expect those same bytes in the file, along with the kept path, the log and the
 * operator's messages. A dialog answer is queued before the save that opens the dialog, as the
 * save waits for it.
 */
#include "FileOutputWorld.h"

#include <common/Cp932.h>
#include <function/timing/basFileOutput.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QFileDialog>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Compares a file's bytes with its golden file, kept as UTF-8 text with
// plain line ends for reading: the bytes must be that text in code page 932
// with CR LF, exactly. VEZUVU_UPDATE_GOLDEN=1 writes the golden file instead
// (to be read through before it is committed).
void expectGolden(const QByteArray& bytes, const char* golden)
{
    const QString path = SourceTree::path(QStringLiteral(VEZUVU_FILE_OUTPUT_GOLDEN "/")) + QString::fromLatin1(golden);
    const QString text = Cp932::decode(bytes);
    if (qEnvironmentVariableIsSet("VEZUVU_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    // The exact check is on the raw bytes, so a lone line feed or a character that decodes alike
    // still fails. The second one compares the text line by line, so that a failure is readable.
    EXPECT_EQ(bytes, Cp932::encode(QString(expected).replace(u'\n', QStringLiteral("\r\n")))) << golden;
    EXPECT_EQ(text.split(QStringLiteral("\r\n")), expected.split(u'\n')) << golden;
}

// The fields of a CSV line as RFC 4180 reads them.
QStringList csvFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes a pair of quotes is one character: "a""b" is read as a"b, with the
            // second quote of the pair skipped. The length is checked first because a closing
            // quote may be the last character of the line.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here; a line ending in a comma gives an
    // empty last field, and an empty line gives one empty field.
    fields << field;
    return fields;
}

// Splits before quotes are looked at, so a field must not hold CR LF. A final CR LF leaves one
// empty piece, which is dropped: "a\r\nb\r\n" gives a and b, while an empty line in the middle
// still counts.
QStringList csvLines(const QByteArray& bytes)
{
    QStringList lines = Cp932::decode(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class FileOutputFiles : public FileOutputWorld {};

TEST_F(FileOutputFiles, GoldenFilesOfTheFixtureEvent)
{
    expectGolden(basFileOutput::ResultCsvBytes(mainData()), "Result.csv");
    expectGolden(basFileOutput::ResultTextBytes(mainData()), "Result.txt");
    expectGolden(basFileOutput::NoReturnTextBytes(mainData()), "NoReturn.txt");
    expectGolden(basFileOutput::LapTextBytes(mainData()), "event.lap");

    // Without option fields only the option columns go.
    clsMainDataPrivate::get(mainData()).SetRunnerOptionList({});
    expectGolden(basFileOutput::ResultCsvBytes(mainData()), "Result-no-options.csv");
}

TEST_F(FileOutputFiles, CsvLinesHoldTheFieldsTheirHeaderNames)
{
    struct Row {
        const char* name;
        bool options;
        int fields;
    };
    // Both rows share one event and the second one clears its option fields, so the row with
    // options has to run first.
    for (const Row& row : {Row{"two option fields", true, 127}, Row{"no option fields", false, 125}}) {
        SCOPED_TRACE(row.name);
        if (!row.options)
            clsMainDataPrivate::get(mainData()).SetRunnerOptionList({});
        const QStringList lines = csvLines(basFileOutput::ResultCsvBytes(mainData()));
        // A header and every runner of every class, absent and missing ones too.
        ASSERT_EQ(lines.size(), 1 + 12);
        for (const QString& line : lines)
            EXPECT_EQ(csvFields(line).size(), row.fields) << line.toStdString();
        const QStringList header = csvFields(lines.at(0));
        // The number of option columns, 2 or 0. They start at column 22 and push all that follows
        // along: the card number is at 22 + k, two times of the read come next, 50 controls start
        // at 25 + k and 50 passing times at 75 + k, ending at 124 + k.
        const int k = row.fields - 125;
        EXPECT_EQ(header.at(22 + k), QStringLiteral("Ｅカード番号"));
        EXPECT_EQ(header.at(25 + k), QStringLiteral("通過コントロール1"));
        EXPECT_EQ(header.at(75 + k + 49), QStringLiteral("通過時刻50"));
        if (row.options) {
            EXPECT_EQ(header.mid(22, 2), (QStringList{QStringLiteral("性別"), QStringLiteral("都道府県")}));
        }

        auto lineOf = [&](const QString& id) {
            for (const QString& line : lines)
                if (csvFields(line).at(0) == id)
                    return csvFields(line);
            return QStringList();
        };
        // The valid read: code 0 at position 1 is written with its time;
        // from position 2 on an empty position leaves both fields empty.
        const QStringList read = lineOf(QStringLiteral("101"));
        EXPECT_EQ(read.mid(22 + k, 5), (QStringList{"501", "10:00:00", "10:22:00", "0", "31"}));
        EXPECT_EQ(read.at(75 + k), QStringLiteral("0:00:00"));
        EXPECT_EQ(read.at(76 + k), QStringLiteral("0:05:00"));
        EXPECT_EQ(read.at(25 + k + 5), QString());
        EXPECT_EQ(read.at(75 + k + 5), QString());
        // A log that is no read, and no log: the card number alone.
        for (const char* id : {"102", "103"}) {
            SCOPED_TRACE(id);
            const QStringList line = lineOf(QString::fromLatin1(id));
            EXPECT_EQ(line.at(22 + k), id == QByteArray("102") ? QStringLiteral("502") : QString());
            // From 23 + k to the end there are 125 + k - (23 + k) = 102 columns.
            EXPECT_EQ(line.mid(23 + k), QStringList(102, QString()));
        }
        // Zero start, goal and race times show as such; the empty result
        // sources are left empty.
        const QStringList free = lineOf(QStringLiteral("108"));
        EXPECT_EQ(free.mid(7, 3), (QStringList{"00:00:00", "00:00:00", "00:00:00"}));
        EXPECT_EQ(free.mid(12, 10), QStringList(10, QString()));
    }
}

TEST_F(FileOutputFiles, AFieldWithAQuoteIsQuotedAndTheRestKeepTheirBytes)
{
    const QByteArray bytes = basFileOutput::ResultCsvBytes(mainData());
    const QStringList lines = csvLines(bytes);
    bool seen = false;
    for (const QString& line : lines) {
        // The comma belongs to the prefix: without it an id such as 1020 would match too.
        if (!line.startsWith(QStringLiteral("102,")))
            continue;
        seen = true;
        EXPECT_TRUE(line.startsWith(QStringLiteral("102,男子Ａ,\"代理 \"\"走者\"\"\",代理クラブ,")));
        EXPECT_EQ(csvFields(line).at(2), QStringLiteral("代理 \"走者\""));
    }
    EXPECT_TRUE(seen);
    // Two quotes around the field and two doubled ones inside make 2 + 4 = 6, so no other field in
    // the file is quoted.
    EXPECT_EQ(bytes.count('"'), 6);
}

TEST_F(FileOutputFiles, NoCellOfTheResultCsvIsReadAsAFormula)
{
    // Substitute records bring in names and clubs that begin with =, @ and -, and one name in
    // quotes that is no formula.
    world.live(QStringLiteral("代走,103,True,=1+2,@SUM(A1)"));
    world.live(QStringLiteral("代走,105,True,\"x\",-2+3"));
    const QStringList lines = csvLines(basFileOutput::ResultCsvBytes(mainData()));
    ASSERT_FALSE(lines.isEmpty());
    const qsizetype width = csvFields(lines.at(0)).size();
    // Tells a number or time from a formula: -5 or +0:05:00 matches and may keep its sign, while
    // -2+3 does not match because of the second sign.
    static const QRegularExpression value(QStringLiteral("^[+-]?[0-9.:]+$"));
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = csvFields(line);
        EXPECT_EQ(fields.size(), width);
        for (const QString& field : fields) {
            const bool formula = !field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.front())
                                 && !value.match(field).hasMatch();
            EXPECT_FALSE(formula) << field.toStdString();
        }
        if (line.startsWith(QStringLiteral("103,"))) {
            EXPECT_EQ(fields.mid(2, 2), (QStringList{QStringLiteral("'=1+2"), QStringLiteral("'@SUM(A1)")}));
        }
        if (line.startsWith(QStringLiteral("105,"))) {
            // A leading quote starts no formula, so this name gets no apostrophe; its quotes are
            // only doubled in the file, and csvFields undoes that.
            EXPECT_EQ(fields.mid(2, 2), (QStringList{QStringLiteral("\"x\""), QStringLiteral("'-2+3")}));
        }
    }
}

TEST_F(FileOutputFiles, TheOwnLapTextOfAnEventWithoutLapsHasItsHeadLines)
{
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.line.RaiseClassListArrival(QStringList{QStringLiteral("クラス名,ポスト数"), QStringLiteral("長距離,12")});
    world.startList({QStringLiteral("1,長距離,10:00:00,0,走者,,20,")});
    world.journal({QStringLiteral("自動計時データ,1,,1:00:00,11:00:00")});
    clsMainDataPrivate::get(mainData()).SetTaikaiName(QStringLiteral("大会"));
    // After the reset the event is given a name but no date, place or remarks. The missing date
    // shows as 1899/12/30, day zero of OLE dates, and the empty last entry is what the final CR LF
    // leaves after the split.
    const QStringList head{"$LAPFILE Ver=2", "$LAPFILE Rev=2", "$名称=大会", "$日時=1899/12/30", "$場所=",
                           "$備考=", ""};
    EXPECT_EQ(Cp932::decode(basFileOutput::LapTextBytes(mainData())).split(QStringLiteral("\r\n")), head);

    // Twelve controls: thirteen legs, two-digit numbers from 10 on.
    world.live(QStringLiteral("ラップ,1,0:05:00,0:05:00,0:05:00,0:05:00,0:05:00,0:05:00,0:05:00,0:05:00,0:05:00,"
                              "0:05:00,0:05:00,0:05:00,0:00:00"));
    const QStringList lines = Cp932::decode(basFileOutput::LapTextBytes(mainData())).split(QStringLiteral("\r\n"));
    // Six head lines, four lines for the class and the empty piece after the last CR LF. The class
    // appears only now that a runner has laps.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.at(6), QStringLiteral("$コントロール数:長距離=12"));
    EXPECT_EQ(lines.at(8), QStringLiteral("クラス,名前,所属,スタート時刻,総タイム,△→１,１→２,２→３,３→４,４→５,"
                                          "５→６,６→７,７→８,８→９,９→10,10→11,11→12,12→◎"));
    EXPECT_TRUE(lines.at(9).startsWith(QStringLiteral("長距離,走者,,10:00:00,01:00:00,0:05:00,")));
}

// The writers as a program calls them through the facade.
class FileOutputWriters : public FileOutputWorld {
protected:
    // One row of the export table: save is the facade method a program calls, bytes makes the
    // content the file must then hold, and the chosen path is kept in the configuration under
    // configKey and configItem. failure, dialogTitle and defaultName are texts the operator sees.
    struct Writer {
        const char* name;
        void (clsVezuvuStandardFunction::*save)(const QString&);
        QByteArray (*bytes)(const clsMainData&);
        QString configKey;
        QString configItem;
        QString failure;
        QString dialogTitle;
        QString defaultName;
    };
    static std::vector<Writer> writers()
    {
        const QString resultFailure = QStringLiteral("成績ファイル出力中にエラーが発生しました");
        // The two result exports share their failure text and the item RESULT, but under different
        // keys, so neither overwrites the other's kept path. The CSV proposes the event's file
        // name, the text exports a fixed one.
        return {
            {"result CSV", &clsVezuvuStandardFunction::SaveResultCsv, &basFileOutput::ResultCsvBytes, "CSV", "RESULT",
             resultFailure, "参加者データ一覧ＣＳＶ出力", "test2026"},
            {"result text", &clsVezuvuStandardFunction::SaveResultText, &basFileOutput::ResultTextBytes, "TEXT",
             "RESULT", resultFailure, "成績テキストファイル出力", "Result.txt"},
            {"no-return text", &clsVezuvuStandardFunction::SaveNoReturnText, &basFileOutput::NoReturnTextBytes,
             "TEXT", "NORETURN", QStringLiteral("未帰還者リスト出力中にエラーが発生しました"),
             "未帰還者テキストファイル出力", "NoReturn.txt"},
        };
    }
    // Answers the shared dialog: notes its title and proposed file, then
    // accepts the answer given or cancels.
    void answerDialog(const QString& answer)
    {
        QFileDialog& dialog = refs().dialogHost->Dialog();
        // Fires when the save has opened the dialog and its event loop runs. Each call answers one
        // dialog, so every save that asks needs its own call beforehand.
        QTimer::singleShot(0, &dialog, [&dialog, answer, this] {
            dialogTitle = dialog.windowTitle();
            proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            if (answer.isEmpty()) {
                dialog.reject();
                return;
            }
            // The name box has the focus, so the name is typed there.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(answer);
            static_cast<QDialog&>(dialog).accept();
        });
    }
    bool csvLogged() const
    {
        return sentLogs().contains(QStringLiteral(",【参加者データ一覧ＣＳＶ出力】"));
    }

    TestFiles::TempFolder folder;
    QString dialogTitle;
    QString proposed;
};

TEST_F(FileOutputWriters, AGivenFileIsWrittenAsChosenAndKept)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // The operator's own name is used as typed, odd characters and all.
        const QString path = folder.file(QStringLiteral("it's <") + QString::fromLatin1(writer.name) + u'>');
        (facade.*writer.save)(path);
        EXPECT_EQ(fileBytes(path), writer.bytes(mainData()));
        EXPECT_EQ(config.Value(writer.configKey, writer.configItem), path);
        EXPECT_TRUE(world.shownErrors.isEmpty());
    }
    // Only the CSV export is logged.
    EXPECT_EQ(sentLogs(), QStringList{QStringLiteral(",【参加者データ一覧ＣＳＶ出力】")});
}

TEST_F(FileOutputWriters, AFailedWriteLeavesTheOldFileAndSaysSoOnce)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        world.shownErrors.clear();
        const QString path = folder.file(QString::fromLatin1(writer.name));
        TestFiles::writeBytes(path, "old file\r\n");
        {
            TestFiles::FullDisk disk(64);
            (facade.*writer.save)(path);
        }
        EXPECT_EQ(fileBytes(path), QByteArray("old file\r\n"));
        ASSERT_EQ(world.shownErrors.size(), 1);
        EXPECT_TRUE(world.shownErrors.at(0).contains(writer.failure));

        // A folder that is not there: the choice is still kept.
        const QString missing = folder.file(QStringLiteral("no such folder/file"));
        (facade.*writer.save)(missing);
        // The message of the full disk is still in the list, so the missing folder adds the
        // second.
        EXPECT_EQ(world.shownErrors.size(), 2);
        EXPECT_EQ(config.Value(writer.configKey, writer.configItem), missing);
    }
    EXPECT_FALSE(csvLogged());
}

TEST_F(FileOutputWriters, WithoutAFileTheDialogAsksAndACancelDoesNothing)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        answerDialog(QString());
        (facade.*writer.save)(QString());
        EXPECT_EQ(dialogTitle, writer.dialogTitle);
        EXPECT_EQ(proposed, writer.defaultName);
        // Nothing was chosen before under this key, so an empty value shows that the cancel stored
        // nothing.
        EXPECT_EQ(config.Value(writer.configKey, writer.configItem), QString());

        const QString path = folder.file(QStringLiteral("chosen-") + writer.defaultName);
        answerDialog(path);
        (facade.*writer.save)(QString());
        EXPECT_EQ(fileBytes(path), writer.bytes(mainData()));
        EXPECT_EQ(config.Value(writer.configKey, writer.configItem), path);
    }
    // Of three cancelled and three accepted saves, only the accepted CSV is logged.
    EXPECT_EQ(sentLogs().size(), 1);
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // The text exports propose the file chosen last.
    answerDialog(QString());
    // The loop left the path of chosen-Result.txt in the configuration, and this cancelled call
    // proposes that name instead of Result.txt.
    facade.SaveResultText(QString());
    EXPECT_EQ(proposed, QStringLiteral("chosen-Result.txt"));
}

TEST_F(FileOutputWriters, NothingIsWrittenOffTheLine)
{
    world.fake->dropLine();
    const QString path = folder.file(QStringLiteral("off.csv"));
    // All four exports aim at the same path, so a single check shows whether any of them wrote.
    for (const Writer& writer : writers())
        (facade.*writer.save)(path);
    facade.SaveLapFile(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(sentLogs().isEmpty());
}

TEST_F(FileOutputWriters, TheOwnLapTextWithoutTheLapLibrary)
{
    // This temporary folder holds no lap library, so SaveLapFile falls back to the program's own
    // lap text, without an error message.
    refs().lapLibraryFolder = folder.path();
    const QString path = folder.file(QStringLiteral("event.lap"));
    facade.SaveLapFile(path);
    EXPECT_EQ(fileBytes(path), basFileOutput::LapTextBytes(mainData()));
    EXPECT_TRUE(world.shownErrors.isEmpty());

    // The dialog offers the event's name; a cancel writes nothing.
    answerDialog(QString());
    facade.SaveLapFile(QString());
    EXPECT_EQ(dialogTitle, QStringLiteral("didivaファイル出力"));
    // The proposal is the event's name here, not the file name test2026 that a save through the
    // library proposes.
    EXPECT_EQ(proposed, QStringLiteral("テスト大会.lap"));
    EXPECT_TRUE(world.shownErrors.isEmpty());

    const QString blocked = folder.file(QStringLiteral("blocked.lap"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    facade.SaveLapFile(blocked);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(LapFileWriteFailed));
    // This covers the successful save at the top too: the program's own lap text is written
    // without a log line, unlike a save through the library.
    EXPECT_TRUE(sentLogs().isEmpty());
}
