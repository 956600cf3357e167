/*
 * Runs the whole load on real files: finding Name.dat, choosing between cache and parse, filling
 * the current database, writing the cache and reporting progress and errors. The fixture wires the
 * library to its own event and error objects, and restart() swaps in an empty database while the
 * files and those objects stay, so a second load shows what the first left on disk. The tests tell
 * cache from parse by the names found or by the percentages heard. Searching for a blank lists
 * everyone, which makes stray or doubled persons visible.
 */
#include "NameTesting.h"

#include <data/names/clsVezuvuNameDataSystem.h>
#include <data/names/clsVezuvuNameDataSystem_p.h>
#include <data/names/NameDataFile.h>

#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/TestFiles.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using NameTesting::find;

const QString Header = QStringLiteral("名前,ふりがな,所属");

// The first line of a cache that matches this file. With it, a hand-made cache can only be refused
// for what follows.
QString stampLine(const QFileInfo& nameFile)
{
    return NameDataFile::NameFileStamp(nameFile) + QStringLiteral("\r\n");
}

// A name library wired as a program wires it, with an event folder and a
// program folder of its own; it records the progress events it hears and
// the error windows it would show.
class NameDataLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_receiver = m_events.NewReceiver(QStringLiteral("test"));
        // Each event is kept as key=value, so both the event's name and its percentage are
        // compared, in the order they arrived.
        QObject::connect(m_receiver.get(), &clsPrivateEventReceiver::PrivateEvent,
                         [this](const QString& key, const QString& value) { m_heard << key + u'=' + value; });
        // Takes the place of showing the window, so no test waits for a click. The text is noted
        // and the window deleted; a window without the expected box leaves <no text>, which no
        // test expects.
        m_error.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* box = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_shown << (box ? box->toPlainText() : QStringLiteral("<no text>"));
            delete window;
        });
        // The library keeps these objects for the whole process, so each test puts in its own
        // before it loads anything.
        m_system.setEventSystemObject(&m_events);
        m_system.setErrorSystemObject(&m_error);
    }

    QString dataFile(const QString& name) const { return m_data.file(name); }
    // Writes into the data folder only and puts the header in front of the persons. Writing also
    // sets a new modification time, which is why tests that need a fixed time set it afterwards.
    void writeNameFile(const QStringList& persons)
    {
        TestFiles::writeBytes(dataFile(QStringLiteral("Name.dat")), TestFiles::cp932(NameTesting::nameFile(Header, persons)));
    }
    // Calls the inner load, so that the program folder is the fixture's own. The database is asked
    // for on each call, so a load after restart() fills the new one.
    Status load() { return NameDataLoad::LoadNameData(*m_system.NameDataBaseObject(), m_data.path(), m_program.path()); }
    // A new start of the program: a new, empty database, the same objects.
    void restart()
    {
        // Creating the temporary object is what starts the empty database. The event and error
        // objects belong to the library and stay set.
        m_system = clsVezuvuNameDataSystem();
        m_heard.clear();
    }
    QStringList findNow(const QString& typed) const { return find(*m_system.NameDataBaseObject(), typed); }
    QByteArray cacheBytes() const
    {
        QFile file(dataFile(QStringLiteral("NameCache.dat")));
        // A cache that does not exist gives no bytes, so a check for the mark then fails in the
        // ordinary way.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The time is set exactly, so two loads can see equal or barely different stamps without
    // waiting for the clock. A failed ASSERT ends this helper, not the test that called it.
    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    static QString event(const char* percent) { return NameDataLoadEvent.toString() + u'=' + QString::fromUtf8(percent); }

    // The library only borrows this and m_error. Being declared ahead of m_system and m_receiver,
    // they are destroyed after them.
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    clsVezuvuNameDataSystem m_system;
    std::shared_ptr<clsPrivateEventReceiver> m_receiver;
    TestFiles::TempFolder m_data;
    TestFiles::TempFolder m_program;
    QStringList m_heard;
    QStringList m_shown;
};

TEST_F(NameDataLoading, WithoutANameFileNothingHappens)
{
    EXPECT_TRUE(load().ok());
    EXPECT_TRUE(m_system.LoadData(m_data.path()).ok()) << "the real program folder holds no Name.dat either";
    // Not even the opening 0% is sent when there is no file to load.
    EXPECT_TRUE(m_heard.isEmpty());
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(findNow(QStringLiteral(" ")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("NameCache.dat"))));
}

TEST_F(NameDataLoading, TheDataFolderComesBeforeTheProgramFolder)
{
    TestFiles::writeBytes(m_program.file(QStringLiteral("Name.dat")),
                          TestFiles::cp932(NameTesting::nameFile(Header, {QStringLiteral("本部,ほんぶ,")})));
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral("ほんぶ")), QStringList{QStringLiteral("本部")});
    EXPECT_TRUE(QFileInfo::exists(m_program.file(QStringLiteral("NameCache.dat")))) << "the cache goes beside the file used";

    restart();
    writeNameFile({QStringLiteral("会場,かいじょう,")});
    // Both folders now hold a Name.dat, yet only 会場 is found: the files are not merged, the first
    // one found is used alone.
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList{QStringLiteral("会場")});
}

TEST_F(NameDataLoading, BothEncodingsAndEveryLineEndAreRead)
{
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const QString crLf = NameTesting::nameFile(Header, {QStringLiteral("山田,やまだ,OLC"), QStringLiteral("阿部,あべ,")});
    QString crCrLf = crLf;
    // Every line end gets a second CR. It must neither stay in a value nor add persons.
    crCrLf.replace(QStringLiteral("\r\n"), QStringLiteral("\r\r\n"));
    QString lf = crLf;
    lf.remove(u'\r');
    const Row rows[] = {
        {"code page 932, CR LF", TestFiles::cp932(crLf)},
        {"UTF-16LE with mark, CR LF", TestFiles::utf16WithMark(crLf)},
        {"code page 932, CR CR LF", TestFiles::cp932(crCrLf)},
        {"UTF-16LE, bare LF", TestFiles::utf16WithMark(lf)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        // Without this, the cache written by the previous row could answer, and the row's own
        // bytes might not be parsed.
        QFile::remove(dataFile(QStringLiteral("NameCache.dat")));
        TestFiles::writeBytes(dataFile(QStringLiteral("Name.dat")), row.bytes);
        ASSERT_TRUE(load().ok());
        // Exactly two persons means that neither the header nor a piece of a line end was taken
        // for one.
        EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList({QStringLiteral("阿部"), QStringLiteral("山田")}));
        EXPECT_EQ(findNow(QStringLiteral("やま")), QStringList{QStringLiteral("山田")});
    }
}

TEST_F(NameDataLoading, TheSameFileIsReadFromTheCacheAndATouchedOneParsedAgain)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC"), QStringLiteral("阿部,あべ,")});
    const QString namePath = dataFile(QStringLiteral("Name.dat"));
    // A fixed time, so that the change further down is one millisecond and nothing else.
    setModified(namePath, QDateTime(QDate(2026, 5, 3), QTime(9, 0), QTimeZone::utc()));
    ASSERT_TRUE(load().ok());
    const QByteArray written = cacheBytes();
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));

    // A cache that names someone Name.dat does not (in the same key order)
    // shows which was read.
    QString marked = QString::fromUtf16(reinterpret_cast<const char16_t*>(written.constData() + 2), (written.size() - 2) / 2);
    // This changes the name and its key in both lists. 阿 still sorts after 山, so the cache passes
    // its order check and is accepted.
    marked.replace(QStringLiteral("阿部"), QStringLiteral("阿倍"));
    TestFiles::writeBytes(dataFile(QStringLiteral("NameCache.dat")), TestFiles::utf16WithMark(marked));

    restart();
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral("あべ")), QStringList{QStringLiteral("阿倍")}) << "unchanged Name.dat: the cache";

    restart();
    // One millisecond later with the length unchanged, so the time alone makes the cache stale.
    setModified(namePath, QDateTime(QDate(2026, 5, 3), QTime(9, 0, 0, 1), QTimeZone::utc()));
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral("あべ")), QStringList{QStringLiteral("阿部")}) << "touched Name.dat: parsed again";
    EXPECT_NE(cacheBytes(), written) << "the cache was rewritten with the new time";

    restart();
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(m_heard, QStringList({event("0%"), event("100%")})) << "and is used on the next start";
    EXPECT_EQ(findNow(QStringLiteral("あべ")), QStringList{QStringLiteral("阿部")});
}

TEST_F(NameDataLoading, ANameFileOfAnotherLengthIsParsedAgainEvenAtTheSameTime)
{
    const QDateTime time(QDate(2026, 5, 3), QTime(9, 0), QTimeZone::utc());
    writeNameFile({QStringLiteral("山田,やまだ,OLC")});
    setModified(dataFile(QStringLiteral("Name.dat")), time);
    ASSERT_TRUE(load().ok());

    restart();
    writeNameFile({QStringLiteral("山田,やまだ,OLC"), QStringLiteral("阿部,あべ,")});
    // Writing the longer file moved its time, so it is set back. The length is then the only part
    // of the stamp that differs.
    setModified(dataFile(QStringLiteral("Name.dat")), time);
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList({QStringLiteral("阿部"), QStringLiteral("山田")}));
}

TEST_F(NameDataLoading, ProgressEventsComeInOrderForTheParseAndForTheCache)
{
    QStringList persons;
    for (int i = 0; i < 200; ++i)
        persons << QStringLiteral("人%1,ひと%1,").arg(i, 3, 10, QLatin1Char('0'));
    writeNameFile(persons);

    ASSERT_TRUE(load().ok());
    // The parse sees 202 lines and reports at indexes 80, 160 and 201 of 201. The cache has 403
    // lines and reports at 400 and 402 of 402, hence 99% below. The different lists show that the
    // second load used the cache.
    EXPECT_EQ(m_heard, QStringList({event("0%"), event("39%"), event("79%"), event("100%")}));

    restart();
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(m_heard, QStringList({event("0%"), event("99%"), event("100%")}));
    // The numbers have three digits, so ひと19 finds 190 to 199 and not 019.
    EXPECT_EQ(findNow(QStringLiteral("ひと19")).size(), 10);
}

TEST_F(NameDataLoading, ACacheInAnOlderFormOrDamagedIsReplacedAndNothingOfItKept)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC"), QStringLiteral("阿部,あべ,")});
    const QFileInfo info(dataFile(QStringLiteral("Name.dat")));
    // A local time without milliseconds, followed by the file's length, as opposed to the UTC
    // stamp that NameFileStamp gives.
    const QString oldStamp = info.lastModified().toString(QStringLiteral("yyyy/MM/dd H:mm:ss")) + u','
        + QString::number(info.size());
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    // The first row is turned down because it has no UTF-16 mark. The other two carry the right
    // stamp, so their lines have to be checked: one has no second list, the other breaks off after
    // a good first person.
    const Row rows[] = {
        {"code page 932 with a local date",
         TestFiles::cp932(oldStamp + QStringLiteral("\r\nやまだ,山?,OLC,ヤマダ,山?\r\n#\r\nやまだ,山?,OLC,ヤマダ,山?\r\n"))},
        {"no separator line: the name search would find nothing",
         TestFiles::utf16WithMark(stampLine(info) + QStringLiteral("あべ,阿部,,アベ,阿部\r\nやまだ,山田,OLC,ヤマダ,山田\r\n"))},
        {"damaged half way", TestFiles::utf16WithMark(stampLine(info) + QStringLiteral("あべ,阿部,,アベ,阿部\r\nやまだ,山\r\n"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restart();
        TestFiles::writeBytes(dataFile(QStringLiteral("NameCache.dat")), row.bytes);
        ASSERT_TRUE(load().ok());
        // If the good line of the half-damaged cache had been added before the refusal, 阿部 would
        // appear twice here.
        EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList({QStringLiteral("阿部"), QStringLiteral("山田")}));
        // No reading begins with 山, so this search needs the name list, the one a cache without a
        // separator cannot supply.
        EXPECT_EQ(findNow(QStringLiteral("山")), QStringList{QStringLiteral("山田")});
        EXPECT_TRUE(cacheBytes().startsWith("\xFF\xFE"));
    }
}

TEST_F(NameDataLoading, LoadingTwiceAddsEveryoneTwiceInOrder)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC"), QStringLiteral("阿部,あべ,")});
    ASSERT_TRUE(load().ok());
    ASSERT_TRUE(load().ok()) << "the second load reads the cache";
    // A load adds to what is there and does not look for duplicates. Merging keeps both lists in
    // key order, so equal persons stand side by side instead of the second load following the
    // first.
    EXPECT_EQ(findNow(QStringLiteral(" ")),
              QStringList({QStringLiteral("阿部"), QStringLiteral("阿部"), QStringLiteral("山田"), QStringLiteral("山田")}));
    EXPECT_EQ(findNow(QStringLiteral("山")), QStringList({QStringLiteral("山田"), QStringLiteral("山田")}));
}

TEST_F(NameDataLoading, TheCacheHoldsOnlyThePersonsOfItsNameFile)
{
    // Added by hand before the load, so the database holds more than the file. テ (U+30C6) sorts
    // before ヤ (U+30E4), which puts this person first.
    m_system.NameDataBaseObject()->Add(QStringLiteral("手入力"), QStringLiteral("てにゅうりょく"), QString());
    writeNameFile({QStringLiteral("山田,やまだ,OLC")});
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList({QStringLiteral("手入力"), QStringLiteral("山田")}));

    restart();
    ASSERT_TRUE(load().ok());
    EXPECT_EQ(m_heard.first(), event("0%"));
    // The hand-added person went with the old database. Had the cache been written from the
    // database instead of the file's own lists, 手入力 would come back here.
    EXPECT_EQ(findNow(QStringLiteral(" ")), QStringList{QStringLiteral("山田")});
}

TEST_F(NameDataLoading, ACacheThatCannotBeWrittenFailsTheLoadButKeepsThePersons)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC")});
    // Makes NameCache.dat a folder, so it can neither be read as a cache nor be replaced by one.
    // The load has to parse Name.dat and then fails on the write.
    TestFiles::writeBytes(dataFile(QStringLiteral("NameCache.dat/keep")), QByteArray("x"));
    const Status status = load();
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error().contains(dataFile(QStringLiteral("NameCache.dat")))) << status.error().toStdString();
    // The persons are in the database although the status is a failure, so a caller must not take
    // a failed load to mean an empty database.
    EXPECT_EQ(findNow(QStringLiteral("やまだ")), QStringList{QStringLiteral("山田")});
    EXPECT_TRUE(m_shown.isEmpty()) << "the names are there; the caller decides";
}

TEST_F(NameDataLoading, ANameFileThatCannotBeReadIsReportedOnce)
{
    // Reading the process's own memory from address 0 fails even for root,
    // which a file without read permission would not.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dataFile(QStringLiteral("Name.dat"))));
    const Status status = load();
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(status.error().startsWith(QStringLiteral("オリエンティア名前データベースが読み込めません\n")));
    // The list is compared whole, so a second window would fail the test. The window shows the
    // message behind a "・ ", while the returned error may go on after the line break.
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("・ オリエンティア名前データベースが読み込めません\n")});
    // The read fails before the first percentage, so a listener hears no start without an end.
    EXPECT_TRUE(m_heard.isEmpty());
}

TEST_F(NameDataLoading, WithoutAnEventObjectTheLoadFailsAndAddsNothing)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC")});
    m_system.setEventSystemObject(nullptr);
    // Name.dat itself is in order here. The failure comes before anything is added or written,
    // unlike a failed cache write, which leaves the persons in place.
    EXPECT_FALSE(load().ok());
    EXPECT_TRUE(findNow(QStringLiteral(" ")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("NameCache.dat"))));
}

TEST_F(NameDataLoading, EverySystemObjectServesTheDatabaseOfTheLastOneCreated)
{
    writeNameFile({QStringLiteral("山田,やまだ,OLC")});
    ASSERT_TRUE(load().ok());
    // This shared pointer keeps the first database alive once the library has moved on to another.
    const std::shared_ptr<clsNameDatabase> loaded = m_system.NameDataBaseObject();

    clsVezuvuNameDataSystem second;
    EXPECT_NE(second.NameDataBaseObject(), loaded);
    // The older object holds no database of its own: it hands out the one that creating the second
    // object started, which is why findNow() below finds nobody.
    EXPECT_EQ(m_system.NameDataBaseObject(), second.NameDataBaseObject());
    EXPECT_TRUE(findNow(QStringLiteral(" ")).isEmpty());
    EXPECT_EQ(find(*loaded, QStringLiteral("やまだ")), QStringList{QStringLiteral("山田")}) << "a holder keeps its database";

    ASSERT_TRUE(NameDataLoad::LoadNameData(*second.NameDataBaseObject(), m_data.path(), m_program.path()).ok());
    EXPECT_EQ(m_heard.last(), event("100%")) << "the event object set on the first serves the second";
}

} // namespace
