/*
 * Drives card reads through a complete station on a fake main line and compares what leaves on the
 * line, what the operator sees and hears, and the state the processing ends in.
 * ProcessCardReadStation wires the real listener, selector, registrar and entry list together, and
 * the recording view answers questions with preset values. Nothing sent comes back by itself, so a
 * test calls relay where the server's echo matters. Expected messages are built by the real sender
 * on a separate line, so the tests check content and order, not framing.
 */
#include "StationWorld.h"

#include "ProcessCardRead.h"
#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "clsEcardRegister.h"
#include "clsEntryCodeList.h"

#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcardTagData.h>
#include <devices/zovodirivavu/clsEmitCardData.h>
#include <ecardreader/readers/clsSportIdentTipData.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/Emit250Frames.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Card 500 started at 10:00:00 and punched course 1 whole; 501 missed its
// second control; 600 and 601 ran course 4 (finish unit 200, lift-up),
// 600 without its third control, 601 without its finish.
const QString Good500 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");
// The same card read an hour earlier with each punch after the start a minute later, so it counts
// as a different read of card 500.
const QString Earlier500 = QStringLiteral(
    "26/11/15 09:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00, 31, 00:11:00, 32, 00:21:00, 250, 00:41:00");
const QString Missing501 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (501), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:40:00");
const QString Full501 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (501), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");
// The read at 10:22:00 with 00:22:00 on the reading unit puts the card's zero at 10:00:00, so unit
// 200 at 00:20:00 means a finish at 10:20:00.
const QString Finish600 = QStringLiteral(
    "26/11/15 10:22:00, Card No. (600), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 200, 00:20:00, "
    "250, 00:22:00");
const QString NoFinish601 = QStringLiteral(
    "26/11/15 10:22:00, Card No. (601), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 33, 00:15:00, "
    "250, 00:22:00");
// In neither the start list nor the entry-code table, so every lookup for it comes up empty.
const QString Unknown700 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (700), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");
// Has no runner until a test hands the card to one.
const QString Given800 = QStringLiteral(
    "26/11/15 10:40:00, Card No. (800), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 32, 00:20:00, 250, 00:40:00");

// The face of the reads, recording what the operator would see and hear.
class ProcessCardReadView : public CardReadView {
public:
    CardReadChoices choices() const override { return chosen; }
    void showLatestTag(const QString& text) override { latest = text; }
    void showInfo(const QString& text, CardReadColour colour) override
    {
        info = text;
        infoColour = colour;
    }
    void addHistory(const QString& line) override { history << line; }
    void showEcardInfo(const QString& value) override { ecardInfo = value; }
    void hideUnknownPanel() override { unknownPanel = false; }
    void showUnknownCard(qint32 cardNumber, bool showPanel) override
    {
        unknownCard = cardNumber;
        unknownPanel = showPanel;
    }
    void playSound(SoundKind kind) override { sounds << kind; }
    QString chooseRead(const QStringList& texts) override
    {
        // What was offered is kept before answering, so a test can check the order of the reads;
        // the preset answer is empty by default, which counts as a cancelled choice.
        offered << texts;
        return choice;
    }
    bool confirmOverwrite() override
    {
        // Counted, so a test can tell a question that was never asked from one answered with yes.
        ++overwriteQuestions;
        return overwrite;
    }
    void message(const QString& text) override { messages << text; }
    bool idLocked() const override { return locked; }
    QString typedId() const override { return typed; }
    void askForId() override { ++askedForId; }
    void releaseId() override
    {
        // Lock and text are both dropped, as the operator's field would be, so a following read
        // cannot pick up the ID of the one before.
        locked = false;
        typed.clear();
        ++released;
    }

    // These five are the answers a test sets beforehand; the fields after them record what the
    // processing did to the view.
    CardReadChoices chosen;
    QString choice;
    bool overwrite = true;
    bool locked = false;
    QString typed;

    QString latest;
    QString info;
    CardReadColour infoColour = CardReadColour::Good;
    QStringList history;
    QString ecardInfo;
    bool unknownPanel = false;
    qint32 unknownCard = 0;
    QList<SoundKind> sounds;
    QList<QStringList> offered;
    int overwriteQuestions = 0;
    QStringList messages;
    int askedForId = 0;
    int released = 0;
};

// A station on a fake main line with courses 1 and 4, runners 1001 (card
// 500), 1002 (501), 1003 (600), 1004 (601), and an entry-code table.
struct ProcessCardReadStation {
    ProcessCardReadStation()
    {
        // Class M21A runs course 1 and PL course 4. In the lines that follow, "**:4" opens course
        // 4, "01:31" to "03:33" are its controls and "99:200" is its finish unit; course 1 has two
        // controls and no such line, so its finish is at the reading unit.
        world.classes({"M21A,1", "PL,4"});
        world.line.RaiseEmitDataArrival(
            QStringList{"**:1", "01:31", "02:32", "", "**:4", "01:31", "02:32", "03:33", "99:200"});
        world.startList({"1001,M21A,10:00:00,500", "1002,M21A,10:00:00,501", "1003,PL,10:01:00,600",
                         "1004,PL,10:01:00,601", "1005,M21A,04:00:00,0", "1006,M21A,10:00:00,0"});
        world.fake->finishHandshake();
        // Drops the handshake's own messages, so that sent() holds only what the test caused.
        world.fake->sent.clear();
        // Card 500 has one entry, 501 has two and 700 has none: the three outcomes of the entry
        // lookup.
        entryCodes.LoadEntryCodeSection({"コード,氏名,ふりがな,Ｅカード,年齢,シード,色",
                                         "1,山田　花子,やまだ　はなこ,500,25,2,赤", "2,田中　一郎,たなか　いちろう,501,40,,",
                                         "3,佐藤　次郎,さとう　じろう,501,41,,"});
    }
    void lay(const QString& text) { process.EmitCardRead(text); }
    // What the server would relay back, applied by the data library.
    void relay(const QStringList& records) { world.journal(records); }
    QStringList sent() const { return world.fake->sentTexts(); }

    // Must stay the first member: the ones below take pointers into it while they are built, and
    // members are destroyed in reverse order, so it also outlives them.
    StationWorld world;
    clsEcardDataListener listener{{world.networkEvents.get(), world.dataEvents.get(), &world.mainData(),
                                   &world.errors, &world.events}};
    clsEcardIDSelector selector{world.mainData(), listener};
    clsEcardRegister registrar{world.fake, listener};
    // Needs no receivers, since the constructor hands it its section directly.
    clsEntryCodeList entryCodes{nullptr, nullptr, nullptr};
    ProcessCardReadView view;
    // After everything it borrows, the view included.
    ProcessCardRead process{{&world.mainData(), &listener, &selector, &registrar, &entryCodes, world.fake,
                             world.dataEvents.get()},
                            view};
};

// The messages a sender puts on the line for an operation-log entry and
// for one change message of records "key,fields".
QString logMessage(const QString& relative, const QString& comment)
{
    FakeMainLine line;
    clsNetworkSend(&line).SendOperationLog(relative, comment);
    return line.sentTexts().value(0);
}

QString changeMessage(const QStringList& records)
{
    FakeMainLine line;
    clsNetworkSend sender(&line);
    // Splits at the first comma only: "ラップ,1001,10:10:00,-2" gives the key "ラップ" and the fields
    // "1001,10:10:00,-2".
    for (const QString& record : records)
        sender.AddKeyData(record.section(u',', 0, 0), record.section(u',', 1));
    // All records added so far leave as one message, which is why value(0) is the whole
    // expectation; it is an empty text if nothing was sent.
    sender.SendStock();
    return line.sentTexts().value(0);
}

// A record sent on its own, at once.
QString recordMessage(const QString& record)
{
    FakeMainLine line;
    clsNetworkSend(&line).SendKeyData(record.section(u',', 0, 0), record.section(u',', 1));
    return line.sentTexts().value(0);
}

QString readerLog(const QString& text)
{
    return QStringLiteral("Ｅカードリーダー,ログ,") + text;
}

// The records of a registered read of course 1 (finish at the reading unit).
QStringList course1(const QString& id, const QString& text, const QString& result, const QString& laps)
{
    // The two empty fields at the end of the timing record are where the course 4 rows carry their
    // times. The laps of course 1 are times of day: a read at 10:40:00 with 00:40:00 on the card
    // puts its zero at 10:00:00, so control 31 at 00:10:00 gives 10:10:00. The value -2 stands
    // where there is no time, here for the finish.
    return {QStringLiteral("Ｅカードログ,") + id + QStringLiteral(",REGNLY,") + text,
            QStringLiteral("自動計時データ,") + id + u',' + result + QStringLiteral(",,"),
            QStringLiteral("ラップ,") + id + u',' + laps};
}

const QString Read = QStringLiteral("【Ｅカード読取】 ");

// Each row acts on a station of its own and lists everything that must leave after the last
// clearing of the line, in order: the operation log entry, then one change message with all
// records of the read. Text, colour and sounds are checked with it, and every row must end in Idle
// without an error shown.
TEST(ProcessCardReadTable, EachReadSendsItsLogEntryThenOneChangeMessage)
{
    struct Row {
        const char* name;
        std::function<void(ProcessCardReadStation&)> act;
        QStringList sent;
        QString info;
        CardReadColour colour;
        // Despite the name this is the full list of sounds since the station was built, so a row
        // that lays two cards expects two.
        QList<SoundKind> lastSounds;
    };
    const QString ok1001 = QStringLiteral("1001 選手 ＯＬＣ OK");
    const QList<Row> rows{
        {"a good read",
         [](ProcessCardReadStation& s) { s.lay(Good500); },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"the same card again is read already and sends no second reader log",
         [](ProcessCardReadStation& s) {
             s.lay(Good500);
             // Only the relayed records make the card known as read; without this step the second
             // lay would have nothing to be recognised by.
             s.relay(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"));
             s.world.fake->sent.clear();
             s.lay(Good500);
         },
         {logMessage("1001", Read + "【読込済】 " + ok1001),
          changeMessage(course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         "【読込済】 " + ok1001, CardReadColour::Good, {SoundKind::Beep, SoundKind::Beep}},
        {"a card of no runner, then 登録 for a runner another holder would outscore",
         [](ProcessCardReadStation& s) {
             s.lay(Given800);
             EXPECT_EQ(s.view.info, "未登録Ｅカード 800");
             EXPECT_TRUE(s.view.unknownPanel);
             EXPECT_EQ(s.view.unknownCard, 800);
             // The lay has already sounded the error and sent its log. Registering sends the class
             // change at once, then waits for the relay. Runner 1005 starts at 04:00:00 and 1006
             // at 10:00:00, and the card's zero is 10:00:00, so a plain search by fit would favour
             // 1006; the read must still go to the ID that was registered.
             s.process.RegisterUnknown("1005");
             EXPECT_EQ(s.process.state(), ProcessCardRead::State::WaitingForRegistration);
             // The relay gives the card to 1005 and, in the same batch, to
             // 1006, whose start fits the read far better.
             s.relay({"クラス・Ｅカード変更,1005,M21A,800", "クラス・Ｅカード変更,1006,M21A,800"});
         },
         {logMessage("", Read), changeMessage({readerLog(Given800)}),
          recordMessage("クラス・Ｅカード変更,1005,M21A,800"),
          logMessage("1005", "【クラス・Ｅカード変更】 (1005) 選手 M21A 800"),
          logMessage("1005", Read + "【読込済】 1005 選手 ＯＬＣ OK"),
          changeMessage(course1("1005", Given800, "OK", "10:10:00,10:20:00,-2"))},
         "【読込済】 1005 選手 ＯＬＣ OK", CardReadColour::Good, {SoundKind::Error, SoundKind::Beep}},
        {"the overwrite question answered Cancel sends nothing; the next lay is a fresh read",
         [](ProcessCardReadStation& s) {
             // Only the runner's own card log is relayed, not the reader log, so the overwrite
             // question comes up without a choice of reads before it.
             s.relay({"Ｅカードログ,1001,REGNLY," + Earlier500});
             s.view.overwrite = false;
             s.lay(Good500);
             EXPECT_EQ(s.view.overwriteQuestions, 1);
             EXPECT_TRUE(s.world.fake->sent.isEmpty());
             s.view.overwrite = true;
             s.lay(Good500);
         },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"the choice of reads cancelled sends nothing; the next lay is a fresh read",
         [](ProcessCardReadStation& s) {
             // With the earlier read in the reader log as well, the choice of reads is offered,
             // older read first. The view's answer is still empty, so this first lay is cancelled.
             s.relay({readerLog(Earlier500), "Ｅカードログ,1001,REGNLY," + Earlier500});
             s.lay(Good500);
             EXPECT_EQ(s.view.offered, QList<QStringList>{(QStringList{Earlier500, Good500})});
             EXPECT_TRUE(s.world.fake->sent.isEmpty());
             // The cancelled read must not stay in the card's log, or the next lay would not count
             // as fresh.
             EXPECT_EQ(*s.listener.EcardTagLog().EcardDataSet(500), QStringList{Earlier500});
             s.view.choice = Good500;
             s.lay(Good500);
         },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"DISQ for a penalty",
         [](ProcessCardReadStation& s) {
             s.view.chosen.disq = true;
             // Control 32 is missing, so its lap is -2 beside the -2 of the finish.
             s.lay(Missing501);
         },
         {logMessage("1002", Read + "1002 選手 ＯＬＣ DISQ"),
          changeMessage(QStringList{readerLog(Missing501)} + course1("1002", Missing501, "DISQ", "10:10:00,-2,-2"))},
         "1002 選手 ＯＬＣ DISQ", CardReadColour::Bad, {SoundKind::Error}},
        {"DISQ for DNF",
         [](ProcessCardReadStation& s) {
             s.view.chosen.disq = true;
             // Course 4 gives laps as the time since the punch before: 31 at 5:00, 32 at 12:30
             // less 5:00 is 7:30, the missing 33 is -2, and the finish at 20:00 is counted from
             // the last punch present, again 7:30.
             s.lay(Finish600);
         },
         {logMessage("1003", Read + "1003 選手 ＯＬＣ DISQ"),
          changeMessage({readerLog(Finish600), "Ｅカードログ,1003,REGNLY," + Finish600,
                         "自動計時データ,1003,DISQ,00:20:00,10:20:00", "ラップ,1003,0:05:00,0:07:30,-2,0:07:30"})},
         "1003 選手 ＯＬＣ DISQ", CardReadColour::Bad, {SoundKind::Error}},
        {"DISQ for DNQ",
         [](ProcessCardReadStation& s) {
             s.view.chosen.disq = true;
             // Control 33 at 15:00 less 12:30 gives 2:30. Without a finish punch the last lap is
             // -2 and both timing fields are zero.
             s.lay(NoFinish601);
         },
         {logMessage("1004", Read + "1004 選手 ＯＬＣ DISQ"),
          changeMessage({readerLog(NoFinish601), "Ｅカードログ,1004,REGNLY," + NoFinish601,
                         "自動計時データ,1004,DISQ,00:00:00,00:00:00", "ラップ,1004,0:05:00,0:07:30,0:02:30,-2"})},
         "1004 選手 ＯＬＣ DISQ", CardReadColour::Bad, {SoundKind::Error}},
        {"DISQ leaves OK as it is",
         [](ProcessCardReadStation& s) {
             s.view.chosen.disq = true;
             s.lay(Good500);
         },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"not-send mode still sends the reader log",
         [](ProcessCardReadStation& s) {
             // The change message shrinks to the reader log; the card log, timing and lap records
             // of the runner are held back, and the operation log carries the test wording.
             s.view.chosen.notSend = true;
             s.lay(Good500);
         },
         {logMessage("1001", "【Ｅカード読取テスト】 " + ok1001), changeMessage({readerLog(Good500)})},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"ID entry, entry lookup finds one entry",
         [](ProcessCardReadStation& s) {
             // The ID is locked before the card is laid, so the read goes through without a wait.
             // The single entry of card 500 then supplies name, reading, age, seed and colour,
             // each sent as a change to runner 1001 ahead of the result records.
             s.view.chosen.inputId = s.view.chosen.inputEntry = true;
             s.view.locked = true;
             s.view.typed = "1001";
             s.lay(Good500);
         },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500), "クラス・Ｅカード変更,1001,M21A,500",
                                    "エントリー変更,1001,10:00:00,山田　花子,やまだ　はなこ,25,ＯＬＣ",
                                    "参加者オプションデータ,1001,SEED,,,2", "参加者オプションデータ,1001,OPTION,色,色,赤"}
                        + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Beep}},
        {"ID entry, entry lookup finds none",
         [](ProcessCardReadStation& s) {
             s.view.chosen.inputId = s.view.chosen.inputEntry = true;
             s.view.locked = true;
             s.view.typed = "1001";
             // The read is still registered to the typed ID and its result is OK, but the unknown
             // user turns colour and sound to the bad ones and adds a system note.
             s.lay(Unknown700);
         },
         {logMessage("1001", Read + "【未登録】 " + ok1001),
          changeMessage(QStringList{readerLog(Unknown700), "クラス・Ｅカード変更,1001,M21A,700",
                                    "システム注意情報,Ｅカード700(ＩＤ1001)の使用者を特定できませんでした"}
                        + course1("1001", Unknown700, "OK", "10:10:00,10:20:00,-2"))},
         "【未登録】 " + ok1001, CardReadColour::Bad, {SoundKind::Error}},
        {"ID entry, entry lookup finds two",
         [](ProcessCardReadStation& s) {
             s.view.chosen.inputId = s.view.chosen.inputEntry = true;
             s.view.locked = true;
             s.view.typed = "1002";
             // Two entries are treated as none: no entry data is taken over, since the number
             // alone cannot say who carries the card.
             s.lay(Full501);
         },
         {logMessage("1002", Read + "【未登録】 1002 選手 ＯＬＣ OK"),
          changeMessage(QStringList{readerLog(Full501), "クラス・Ｅカード変更,1002,M21A,501",
                                    "システム注意情報,Ｅカード501(ＩＤ1002)の使用者を特定できませんでした"}
                        + course1("1002", Full501, "OK", "10:10:00,10:20:00,-2"))},
         "【未登録】 1002 選手 ＯＬＣ OK", CardReadColour::Bad, {SoundKind::Error}},
        {"a management value sounds the chosen sound",
         [](ProcessCardReadStation& s) {
             s.relay({"参加者オプションデータ,1001,Ｅカード管理,レンタル"});
             // The chosen sound takes the place of the usual beep; the expected list holds one
             // sound, not two.
             s.view.chosen.ecardBeep = SoundKind::Exclamation;
             s.lay(Good500);
             EXPECT_EQ(s.view.ecardInfo, "レンタル");
         },
         {logMessage("1001", Read + ok1001),
          changeMessage(QStringList{readerLog(Good500)} + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2"))},
         ok1001, CardReadColour::Good, {SoundKind::Exclamation}},
        {"a record that is not valid is never card 0",
         [](ProcessCardReadStation& s) {
             // Cut off before the number: the read is reported with its raw text, and it reaches
             // neither the reader log nor the line.
             s.lay("26/11/15 10:40:00, Card No. (");
             EXPECT_EQ(s.view.history, QStringList{"【データ異常】 26/11/15 10:40:00, Card No. ("});
             EXPECT_TRUE(s.listener.EcardReaderLog().isEmpty());
         },
         {}, "【データ異常】 26/11/15 10:40:00, Card No. (", CardReadColour::Bad, {SoundKind::Error}},
        {"a SPORTident card of no holder",
         [](ProcessCardReadStation& s) {
             auto tip = std::make_shared<clsSportIdentTipData>();
             tip->SINumber = 900;
             s.process.SportIdentRead(tip);
             EXPECT_EQ(s.view.history, QStringList{"未登録ＳＩカード 900"});
         },
         {}, "未登録ＳＩカード 900", CardReadColour::Bad, {SoundKind::Error}},
        {"a SPORTident card of two holders",
         [](ProcessCardReadStation& s) {
             // Both runners hold card 901, so the read is refused and the message names both IDs;
             // nothing is sent.
             s.relay({"クラス・Ｅカード変更,1005,M21A,901", "クラス・Ｅカード変更,1006,M21A,901"});
             auto tip = std::make_shared<clsSportIdentTipData>();
             tip->SINumber = 901;
             s.process.SportIdentRead(tip);
         },
         {}, "ＳＩカード 901 の使用者が複数います (ＩＤ 1005,1006)", CardReadColour::Bad, {SoundKind::Error}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProcessCardReadStation station;
        row.act(station);
        // Joined into one std::string each, so a mismatch prints as readable lines.
        EXPECT_EQ(station.sent().join(u'\n').toStdString(), row.sent.join(u'\n').toStdString());
        EXPECT_EQ(station.view.info, row.info);
        EXPECT_EQ(station.view.infoColour, row.colour);
        EXPECT_EQ(station.view.sounds, row.lastSounds);
        EXPECT_EQ(station.process.state(), ProcessCardRead::State::Idle);
        EXPECT_TRUE(station.world.errorsShown().isEmpty()) << station.world.errorsShown().join(u'\n').toStdString();
    }
}

// The first read waits for its ID and the second queues behind it. Locking an ID finishes the
// waiting read, releases the ID and takes the next read from the queue, which must ask again.
TEST(ProcessCardReadWaits, AReadDuringTheIdWaitIsQueuedAndGetsItsOwnId)
{
    ProcessCardReadStation s;
    s.view.chosen.inputId = true;
    s.lay(Good500);
    EXPECT_EQ(s.process.state(), ProcessCardRead::State::WaitingForId);
    EXPECT_EQ(s.view.askedForId, 1);
    s.lay(Full501);
    EXPECT_EQ(s.process.queuedReads(), 1);
    EXPECT_TRUE(s.sent().isEmpty()) << "nothing leaves before the ID is known";

    // The ID typed for the first read never goes to the second.
    s.view.typed = "1001";
    s.view.locked = true;
    // One call does both: 1001 is registered, and the queued read of 501 becomes the waiting one.
    // Hence the state is unchanged while the queue is empty and the second request for an ID is
    // counted.
    s.process.IdLocked();
    EXPECT_EQ(s.process.state(), ProcessCardRead::State::WaitingForId);
    EXPECT_EQ(s.view.askedForId, 2);
    EXPECT_EQ(s.process.queuedReads(), 0);
    s.view.typed = "1002";
    s.view.locked = true;
    s.process.IdLocked();
    EXPECT_EQ(s.process.state(), ProcessCardRead::State::Idle);
    // Two messages for each read, with the reads in the order they were laid.
    EXPECT_EQ(s.sent(),
              (QStringList{logMessage("1001", Read + "1001 選手 ＯＬＣ OK"),
                           changeMessage(QStringList{readerLog(Good500), "クラス・Ｅカード変更,1001,M21A,500"}
                                         + course1("1001", Good500, "OK", "10:10:00,10:20:00,-2")),
                           logMessage("1002", Read + "1002 選手 ＯＬＣ OK"),
                           changeMessage(QStringList{readerLog(Full501), "クラス・Ｅカード変更,1002,M21A,501"}
                                         + course1("1002", Full501, "OK", "10:10:00,10:20:00,-2"))}));
    EXPECT_EQ(s.view.released, 2);
}

// Checks that a dropped line returns the processing to Idle from either wait, empties the queue
// and leaves one history line with the card numbers of the reads that were given up.
TEST(ProcessCardReadWaits, ALostLineEndsBothWaitsAndNamesTheReadsDropped)
{
    {
        SCOPED_TRACE("the ID wait");
        ProcessCardReadStation s;
        s.view.chosen.inputId = true;
        s.lay(Good500);
        s.lay(Full501);
        s.world.fake->dropLine();
        EXPECT_EQ(s.process.state(), ProcessCardRead::State::Idle);
        EXPECT_EQ(s.process.queuedReads(), 0);
        // Names the waiting read first, then the queued one.
        EXPECT_EQ(s.view.history.value(0), "【未処理】 回線が切れたため処理しなかった読取 500 501");
        EXPECT_TRUE(s.sent().isEmpty());
    }
    {
        SCOPED_TRACE("the wait after 登録");
        ProcessCardReadStation s;
        s.lay(Given800);
        s.process.RegisterUnknown("1005");
        s.lay(Good500);
        EXPECT_EQ(s.process.queuedReads(), 1);
        s.world.fake->dropLine();
        EXPECT_EQ(s.process.state(), ProcessCardRead::State::Idle);
        // Only the queued card 500 is named: the read of 800 was logged and shown when it was
        // laid, and just its registration was pending.
        EXPECT_EQ(s.view.history.last(), "【未処理】 回線が切れたため処理しなかった読取 500");
        // A relay that never came cannot register the card afterwards.
        s.world.fake->sent.clear();
        s.relay({"クラス・Ｅカード変更,1005,M21A,800"});
        EXPECT_TRUE(s.sent().isEmpty());
    }
}

// Runner 4242 is not on the start list, so registering must stop at a message, before the class
// change is sent or a wait begins.
TEST(ProcessCardReadWaits, RegistrationRefusesAnIdThatDoesNotExist)
{
    ProcessCardReadStation s;
    s.lay(Given800);
    // Removes what the lay itself sent, so that the check for an empty line speaks of
    // RegisterUnknown alone.
    s.world.fake->sent.clear();
    s.process.RegisterUnknown("4242");
    EXPECT_EQ(s.view.messages, QStringList{"4242は存在しません"});
    EXPECT_EQ(s.process.state(), ProcessCardRead::State::Idle);
    EXPECT_TRUE(s.sent().isEmpty());
}

// The label a display text travels as, from its rule: printable ASCII
// stays, and so does every bracket; any other byte, and ",", ";" and "|",
// which would split the text or its record, is a blank.
QString labelOf(const QByteArray& display)
{
    QString label;
    for (const char c : display) {
        // char may be signed, which would make bytes from 0x80 up negative; as uchar they compare
        // as 128 to 255 and become blanks. One byte gives one character, so a display of 24 bytes
        // has a label of 24.
        const uchar byte = uchar(c);
        const bool kept = byte >= 0x20 && byte <= 0x7E && byte != ',' && byte != ';' && byte != '|';
        label += kept ? QChar(byte) : QChar(u' ');
    }
    return label;
}

QString hms(int seconds)
{
    // Good for less than a day, as QTime wraps at midnight: 36300 gives "10:05:00".
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

// Card 500 laid with display texts of any byte, brackets and parentheses
// most of all (a "]" before the label's own with a "(" or ")" beside it
// made the card number unreadable): every read is registered to its runner
// with its punches, and the label reads back as it was written, by the
// station's record and by the reading service's alike.
TEST(ProcessCardReadDisplayTexts, AnyDisplayTextComesBackWithItsRegisteredRead)
{
    // A fixed seed, so a text that fails comes up again on the next run.
    std::mt19937 random(503592);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Hand-picked cases come first: a bracket beside a parenthesis, nothing but one bracket, and a
    // display that imitates the card number part which follows the label.
    QList<QByteArray> displays{"]ABC(DEF", "(]", ")]", "ab]cd)ef(gh]ij[kl]mn(op", "]]]]]]]]]]]]]]]]]]]]]]]]",
                               "((((((((((((((((((((((((", "[[[[[[[[[[[[[[[[[[[[[[[]", "] Card No. (12), (2019,W"};
    const QByteArray brackets = "[]()";
    const QByteArray splitters = " ,;|";
    while (displays.size() < 400) {
        QByteArray display;
        for (int i = 0; i < 24; ++i) {
            // Of ten draws on average, five are brackets, two are characters that split a text or
            // record, one is a digit and two are any byte at all.
            const int kind = pick(0, 9);
            display += kind < 5   ? brackets[pick(0, 3)]
                       : kind < 7 ? splitters[pick(0, 3)]
                       : kind < 8 ? char(pick('0', '9'))
                                  : char(pick(0, 255));
        }
        displays << display;
    }

    for (QByteArray& display : displays)
        display = display.leftJustified(24, ' ', true);

    // One station serves all the texts. Nothing is relayed to it, so no read is taken for one
    // already registered.
    ProcessCardReadStation s;
    const TimeValue readTime = EcardText::fromDateTime(QDateTime(QDate(2026, 11, 15), QTime(10, 40)));
    const QString ok1001 = QStringLiteral("1001 選手 ＯＬＣ OK");
    for (int i = 0; i < displays.size(); ++i) {
        const QByteArray& display = displays[i];
        SCOPED_TRACE(QString::fromLatin1(display.toHex(' ')).toStdString());
        Emit250FrameBuilder frame;
        frame.card(500).week(12).year(19).display(display);
        // The shift by i makes each read different. With 400 texts i ends at 399, so the punches
        // reach 699 and 1599 seconds at most and stay in order before the 2400 of the reading
        // unit.
        frame.slot(1, 0, 0).slot(2, 31, 300 + i).slot(3, 32, 1200 + i).slot(4, 250, 2400);
        clsEmitCardData card;
        card.SetBinaryData(frame.build(), readTime);
        const QString text = card.RegnlyFormat();

        const QString label = labelOf(display);
        const QString plain = QStringLiteral("26/11/15 10:40:00, Card No. (500), (2019,Week 12), 0, 00:00:00, 31, ")
            + hms(300 + i) + QStringLiteral(", 32, ") + hms(1200 + i) + QStringLiteral(", 250, 00:40:00");
        // The zero of the card is 10:40:00 less 2400 seconds, that is 10:00:00 or 36000 seconds;
        // for i = 0 the laps are 10:05:00 and 10:20:00.
        const QString laps = hms(36000 + 300 + i) + u',' + hms(36000 + 1200 + i) + QStringLiteral(",-2");
        // The first 19 characters are the date, the time and the ", " behind them, so the label
        // sits between those and the rest. An assertion, because every later check builds on this
        // text.
        ASSERT_EQ(text, QStringLiteral("26/11/15 10:40:00, [") + label + QStringLiteral("] ") + plain.mid(19));

        clsEcardTagData record;
        record.SetRegnlyFormat(text);
        EXPECT_TRUE(record.IsValid());
        EXPECT_EQ(record.EcardNo, 500);
        EXPECT_EQ(record.Display(1) + record.Display(2) + record.Display(3), label);
        // The station's record gives its text back without the label, while clsEmitCardData below
        // keeps it. That is why the messages expected further down carry the plain text although
        // the labelled one was laid.
        EXPECT_EQ(record.RegnlyFormat(), plain);
        clsEmitCardData again;
        again.SetRegnlyFormat(text);
        EXPECT_TRUE(again.IsValid());
        EXPECT_EQ(again.CardNumber(), 500);
        EXPECT_EQ(again.AllDisplay(), label);
        EXPECT_EQ(again.RegnlyFormat(), text);

        // The station is shared between the rounds, so each has to start with an empty line.
        s.world.fake->sent.clear();
        s.lay(text);
        EXPECT_EQ(s.sent().join(u'\n').toStdString(),
                  (QStringList{logMessage("1001", Read + ok1001),
                               changeMessage(QStringList{readerLog(plain)} + course1("1001", plain, "OK", laps))})
                      .join(u'\n')
                      .toStdString());
        EXPECT_EQ(s.view.info, ok1001);
        EXPECT_EQ(s.process.state(), ProcessCardRead::State::Idle);
        // Stops at the first text that fails instead of repeating much the same report for
        // hundreds more.
        if (HasFailure())
            break;
    }
}

} // namespace
