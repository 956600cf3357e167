/*
 * Checks how a station's byte stream is cut into frames and what the link makes of those frames.
 * The framer tests feed chunks through append, call takeFrame until it has nothing more, and look
 * at what is still waiting. The link tests push chunks straight into receive and compare the log
 * file, the signals and the messages with the row's expectation. One link serves a whole table, so
 * its connection state passes from row to row unless the loop disconnects it. Frames appear as hex
 * text with their escapes still in place.
 */
#include "SportIdentFramer.h"
#include "SportIdentLink.h"
#include "clsSportIdentTipData.h"

#include <common/Cp932.h>
#include <tests/support/SportIdentStation.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex passes over characters that are no hex digits, so a typing slip in a row
// gives shorter bytes, not an error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The log is CP932 text with CRLF line ends; skipping empty parts drops the piece after the last
// one. A file that does not exist gives an empty list, which is what rows expecting no log lines
// compare with.
QStringList logLines(const SiDebugLog& log)
{
    QFile file(log.path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TEST(SportIdentFramerCut, CutsFramesOnBytesWithTheEscapeState)
{
    // Frames are expected in the order they are taken, as hex, with " cut" added where a new STX
    // ended the frame instead of an ETX. The field waiting is what the framer still holds once the
    // last chunk is used up.
    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        QStringList frames;
        QString waiting;
    };
    const QList<Row> rows{
        {"two frames in one chunk", {hex("027010024D0302464903")}, {"027010024D03", "02464903"}, ""},
        {"frame split over reads", {hex("0270"), hex("1002"), hex("4D03")}, {"027010024D03"}, ""},
        {"data byte 0x03 escaped", {hex("02311003AA03")}, {"02311003AA03"}, ""},
        {"escaped 0x10 right before ETX, then card inserted",
         {hex("0231AA101003"), hex("02464903")},
         {"0231AA101003", "02464903"},
         ""},
        {"escape across reads", {hex("0231AA10"), hex("03BB03")}, {"0231AA1003BB03"}, ""},
        // The pair 30 3x holds the text "03" across a byte boundary.
        {"no cut inside two bytes", {hex("0230310302")}, {"02303103"}, "02"},
        {"ETX as first byte does not end a frame", {hex("0302464903")}, {"02464903"}, ""},
        // The tail of a frame cut by a lost line belongs to no frame.
        {"bytes before an STX are passed over", {hex("AA1003"), hex("4D0302464903")}, {"02464903"}, ""},
        {"no STX yet", {hex("31AA03")}, {}, ""},
        {"no end yet", {hex("024649")}, {}, "024649"},
        // Inside a frame every byte below 0x20 is escaped: a bare STX starts
        // the next frame, and the frame before it was cut.
        {"bare STX cuts the frame before it", {hex("0231AA10"), hex("03BB"), hex("02464F03")},
         {"0231AA1003BB cut", "02464F03"}, ""},
        {"cut right after the STX", {hex("02"), hex("02464903")}, {"02 cut", "02464903"}, ""},
        {"cut frame before a frame still coming", {hex("0231AA0246")}, {"0231AA cut"}, "0246"},
        {"escaped STX is data", {hex("0231AA1002BB03")}, {"0231AA1002BB03"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new framer for each row: an open frame or a pending escape left by one row would
        // change how the next row's first byte is read.
        SportIdentFramer framer;
        QStringList frames;
        for (const QByteArray& chunk : row.chunks) {
            framer.append(chunk);
            // Drained after each chunk, since one chunk can finish several frames. For 0231AA0246
            // the first call gives 0231AA as cut, the second gives nothing, and 0246 stays waiting
            // for its ETX.
            while (const auto f = framer.takeFrame())
                frames << SportIdentFramer::toHex(f->bytes) + (f->cut ? " cut" : "");
        }
        EXPECT_EQ(frames, row.frames);
        EXPECT_EQ(SportIdentFramer::toHex(framer.waiting()), row.waiting);
    }
}

TEST(SportIdentFramerCut, RemovesEscapesAsTheFramerReadsThem)
{
    struct Row {
        const char* name;
        const char* in;
        const char* out;
    };
    // Pairs are resolved from left to right and a result is not looked at again: in 02 31 10 10 10
    // 03 AA 03 the pair 10 10 gives 10, then 10 03 gives 03, so the 10 just produced does not
    // swallow the 03 after it. A 10 before 41, or with nothing after it, is no escape pair and
    // stays.
    const QList<Row> rows{
        {"10 03 is data 03", "02311003AA03", "023103AA03"},
        {"10 10 leaves one 10", "0231101003", "02311003"},
        {"10 41 is kept", "0231104103", "0231104103"},
        {"escaped 10 then escaped 03", "023110101003AA03", "02311003AA03"},
        {"DLE as last byte stays", "023110", "023110"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SportIdentFramer::toHex(SportIdentFramer::unescape(hex(row.in))), QString::fromLatin1(row.out));
    }
}

// The link fed bytes as its port would hand them over, without a port:
// what it makes of each stream shows in SiDebug.log and its events.
class SportIdentLinkFrames : public ::testing::Test {
protected:
    // Messages are gathered as "title|text" instead of being shown, so a refused card cannot stop
    // the run at a message box.
    SportIdentLinkFrames()
    {
        link.setDebugLog(SiDebugLog(folder.path()));
        link.setMessagePresenter([this](const QString& text, const QString& title) { shown << title + u'|' + text; });
        QObject::connect(&link, &SportIdentLink::ReadTip,
                         [this](const std::shared_ptr<clsSportIdentTipData>& tip) { tips << tip; });
        QObject::connect(&link, &SportIdentLink::StationConnected, [this] { events << "connected"; });
        QObject::connect(&link, &SportIdentLink::StationDisconnected, [this] { events << "disconnected"; });
    }

    // Declared before the link, so the directory exists when the log is set and is removed only
    // after the link is gone.
    QTemporaryDir folder;
    SportIdentLink link;
    QStringList shown;
    QStringList events;
    QList<std::shared_ptr<clsSportIdentTipData>> tips;
};

TEST_F(SportIdentLinkFrames, HandlesEachStreamAsTheStationMeantIt)
{
    SportIdentCard card;
    card.number = 12345;
    card.finishSeconds = 36000 + 600;
    card.punches = {{31, 36000 + 60}, {32, 36000 + 120}};
    const QByteArray contents = SportIdentStation::contents(card, 2);
    // The position just past the first DLE at or after byte 40, so left(afterDle) ends with that
    // DLE and the STX of whatever follows looks escaped. Were no DLE found, indexOf's -1 would
    // make this 0 and the prefix empty.
    const qsizetype afterDle = contents.indexOf(char(0x10), 40) + 1;
    const QString cutAfterDle = SportIdentFramer::toHex(contents.left(afterDle));

    struct Row {
        const char* name;
        QList<QByteArray> chunks;
        QStringList log;
        QStringList events;
        int tips;
    };
    // The order of the rows matters. The turn-off row needs the connection made by the first row,
    // and "an answer while connected" gives no event only because the split answer before it
    // connected the link. A "Buffer" line holds the bytes left after a frame was taken and is
    // logged before that frame is handled, so it stands ahead of the frame's own line.
    const QList<Row> rows{
        {"answer and card inserted in one chunk",
         {hex("027010024D0302464903")},
         {"Buffer: 02464903", "接続開始: 027010024D03", "Station 2", "ＳＩデータ受信開始: 02464903"},
         {"connected"},
         0},
        // A host hears each change once: the station that turned off
        // connects again.
        {"turn-off", {SportIdentStation::turnOffMessage()}, {"ターンオフ: 027810026003"}, {"disconnected"}, 0},
        {"answer split over reads",
         {hex("027010"), hex("044D03")},
         {"接続開始: 027010044D03", "Station 4"},
         {"connected"},
         0},
        {"card contents over reads, data 0x03 escaped inside",
         {SportIdentStation::cardInserted(), contents.left(40), contents.mid(40)},
         {"ＳＩデータ受信開始: 02464903", "ＳＩチップデータ: " + SportIdentFramer::toHex(contents)},
         {},
         1},
        {"escaped 0x10 before ETX, then card inserted",
         {SportIdentStation::cardInserted(), hex("0231AA1010030246"), hex("4903")},
         {"ＳＩデータ受信開始: 02464903", "Buffer: 0246", "ＳＩチップデータ: 0231AA101003",
          "ＳＩデータ受信開始: 02464903"},
         {},
         0},
        {"card inserted while receiving is the card's contents",
         {SportIdentStation::cardInserted(), SportIdentStation::cardInserted()},
         {"ＳＩデータ受信開始: 02464903", "ＳＩチップデータ: 02464903"},
         {},
         0},
        {"an answer while connected is no change", {hex("027010024D03")}, {"接続開始: 027010024D03", "Station 2"},
         {}, 0},
        {"unknown frame dropped", {hex("02414203")}, {}, {}, 0},
        // Contents that stop while the port stays open are no card, and what
        // the station sends next is itself.
        {"contents cut, then the card taken out",
         {SportIdentStation::cardInserted(), contents.left(50), SportIdentStation::cardRemoved()},
         {"ＳＩデータ受信開始: 02464903", "Buffer: 02464F03",
          "ＳＩチップデータ中断: " + SportIdentFramer::toHex(contents.left(50))},
         {},
         0},
        {"contents cut, then the next card in the same read",
         {SportIdentStation::cardInserted(), contents.left(60) + SportIdentStation::cardInserted()},
         {"ＳＩデータ受信開始: 02464903", "Buffer: 02464903",
          "ＳＩチップデータ中断: " + SportIdentFramer::toHex(contents.left(60)), "ＳＩデータ受信開始: 02464903"},
         {},
         0},
        // The STX after the cut looks escaped; the contents close short at
        // the next frame's ETX.
        {"contents cut right after an escaping DLE, then the next card",
         {SportIdentStation::cardInserted(), contents.left(afterDle), SportIdentStation::cardInserted()},
         {"ＳＩデータ受信開始: 02464903", "ＳＩチップデータ中断: " + cutAfterDle, "ＳＩデータ受信開始: 02464903"},
         {},
         0},
        {"contents cut right after an escaping DLE, then the card taken out",
         {SportIdentStation::cardInserted(), contents.left(afterDle) + SportIdentStation::cardRemoved()},
         {"ＳＩデータ受信開始: 02464903", "ＳＩチップデータ中断: " + cutAfterDle},
         {},
         0},
        {"contents cut right after an escaping DLE, then the turn-off",
         {SportIdentStation::cardInserted(), contents.left(afterDle), SportIdentStation::turnOffMessage()},
         {"ＳＩデータ受信開始: 02464903", "ＳＩチップデータ中断: " + cutAfterDle, "ターンオフ: 027810026003"},
         {"disconnected"},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Everything gathered is reset at the start of a row, not at its end, because the closing
        // frame 02FF03 of the row before can itself leave traces: after a row that ended with a
        // card inserted it counts as that card's contents, and is logged and refused.
        QFile::remove(link.debugLog().path());
        events.clear();
        tips.clear();
        shown.clear();
        for (const QByteArray& chunk : row.chunks)
            link.receive(chunk);
        QStringList log = logLines(link.debugLog());
        // The card parse's own lines follow its frame; only the link's are compared here.
        log.erase(std::remove_if(log.begin(), log.end(), [](const QString& line) {
                      // The link's own "Station 2" does not begin with "StNo", so it stays in the
                      // comparison.
                      return line.startsWith("SINo") || line.startsWith("StNo") || line.startsWith("Count")
                             || line.startsWith("Finish") || line.startsWith("Ctrl");
                  }),
                  log.end());
        EXPECT_EQ(log, row.log);
        EXPECT_EQ(events, row.events);
        // The number of messages expected below comes from the log: contents logged as received,
        // less those that became a tip. The escaped 0x10 row logs one and reads none, so one
        // message is due. Interrupted contents carry 中断 before the colon, do not match the filter
        // and call for no message.
        EXPECT_EQ(tips.size(), row.tips);
        // Frames that are no card end in the message, never in a read.
        EXPECT_EQ(shown.size(), row.log.filter("ＳＩチップデータ: ").size() - row.tips);
        for (const QString& message : std::as_const(shown))
            EXPECT_EQ(message, QStringLiteral("SPORTIdent Reader|不正データです"));
        // A partial frame left behind would swallow the next row's bytes.
        link.receive(hex("02FF03"));
    }
}

TEST_F(SportIdentLinkFrames, AcceptsEveryStationCodeInTheAnswer)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        bool connects;
        int code;
    };
    // The code is the single byte between 70 and 4D, after its escape is removed: 02 70 10 04 4D
    // 03 is station 4. Where the answer is refused the code column is not looked at.
    const QList<Row> rows{
        {"code 2", hex("027010024D03"), true, 2},
        {"code 4", hex("027010044D03"), true, 4},
        {"read-out station's own code 11", SportIdentStation::connectAnswer(11), true, 11},
        {"code 31, no escape needed", SportIdentStation::connectAnswer(31), true, 31},
        {"code 255", SportIdentStation::connectAnswer(255), true, 255},
        {"code 0 is no station", hex("027010004D03"), false, 0},
        {"slave answer", hex("027010025303"), false, 0},
        {"two code bytes", hex("02701002054D03"), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(link.debugLog().path());
        // Each answer has to meet a disconnected link, or Connected() would still be true from the
        // row before and the refused answers would seem to connect.
        link.Disconnect();
        link.receive(row.bytes);
        EXPECT_EQ(link.Connected(), row.connects);
        const QStringList log = logLines(link.debugLog());
        if (row.connects) {
            // The first line is the answer frame, the second the code. QStringList::value gives an
            // empty string when the line is absent, so a short log fails the comparison instead of
            // going out of range.
            EXPECT_EQ(log.value(1), QStringLiteral("Station %1").arg(row.code));
        } else {
            // A refused answer leaves no trace at all, not even its frame.
            EXPECT_TRUE(log.isEmpty());
        }
    }
}

} // namespace
