#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class clsClassData;
class clsMainData;
class clsRunnerData;

// Writes the files of one run of a page writer into the folder the operator
// chose. A file is built in memory and made whole on closing (a temporary
// file, then a rename), in code page 932 with CR LF after every line; a
// character the code page cannot hold becomes a numeric reference, so the
// browser still shows it. A file that fails is passed over and the run goes
// on: the writer counts the failures and keeps the last one's description.
//
// Making a file whole waits for the disk (a sync before the rename), and a
// compact run makes hundreds of files: closed files are made whole a batch
// at a time on a few threads, so the waits overlap. closeAll() ends a run;
// the counts are complete after it.
class HtmlPageFiles {
public:
    // Two files at a time at most: the compact result pages keep the short
    // and the long page of a class open together.
    static constexpr int SlotCount = 2;

    explicit HtmlPageFiles(const QString& folder);
    ~HtmlPageFiles();
    HtmlPageFiles(const HtmlPageFiles&) = delete;
    HtmlPageFiles& operator=(const HtmlPageFiles&) = delete;

    // Starts a file under a name built from event data: the name is cleaned
    // so the file lands inside the folder. A file still open on the slot is
    // finished first.
    void open(int slot, const QString& name);
    // One line and CR LF; a write to a slot without an open file fails.
    void write(int slot, const QString& line);
    void close(int slot);
    // Closes every file and makes the closed ones whole.
    void closeAll();

    int failureCount() const { return m_failures; }
    QString lastFailure() const { return m_lastFailure; }
    void fail(const QString& description);

    // The page text in code page 932, numeric references for what it cannot
    // hold.
    static QByteArray encodePage(const QString& text);

private:
    struct Slot {
        bool open = false;
        QString path;
        QString text;
    };
    struct Closed {
        QString path;
        QByteArray bytes;
        QString failure;
    };
    void commitClosed();

    QString m_folder;
    std::array<Slot, SlotCount> m_slots;
    std::vector<Closed> m_closed;
    int m_failures = 0;
    QString m_lastFailure;
};

// The part of a file name taken from a class or lane (its Hankaku) or from
// the event name: "/" and "\" become "_", so no name climbs out of the folder
// or into another.
QString PageFileKey(const QString& key);

// How a page writer names its files: the files the key of one class or lane
// gives, and the files the writer names for itself (its index pages), which
// no class or lane may take.
struct PageFileScheme {
    std::function<QStringList(const QString& key)> groupFiles;
    QStringList ownFiles;
};
// The plain pages made by a pattern ("result_*.htm") and their index.
PageFileScheme PatternPageScheme(const QString& pattern);
// The compact pages: a group's first page of each form ("_s1.htm",
// "_l1.htm"), and the writer's own pages.
PageFileScheme ChtmlPageScheme(const QStringList& firstPageEndings, const QStringList& ownFiles);

// The keys of the classes or lanes of one page run, in their order, one set
// of files for each: two that would share a file (alike once cleaned, apart
// only in letter case or width, or alike as the disk stores them) are told
// apart by a suffix, and none takes the name of a writer's own page. The
// suffixes follow one rule for every writer, so a class goes by one name on
// the plain and the compact pages alike; only a page pattern that makes a
// writer's own file of another key ("*x.htm" of "inde") changes a name on
// that writer. Every page writer names its files by it, from every class or
// lane of the event, whether it has pages this time or not: a name never
// moves when another class gets its first result.
QStringList PageFileKeys(const QStringList& keys, const PageFileScheme& scheme);

// Every class of the event with the key of its pages; a class missing from
// the data model is a failure of the run.
struct ClassPage {
    std::shared_ptr<clsClassData> classData;
    QString fileKey;
};
std::vector<ClassPage> ClassPages(const clsMainData& mainData, const PageFileScheme& scheme, HtmlPageFiles& files);

// A compact page's runner line made to keep its columns in a browser that
// folds blanks: pairs of blanks become one full-width blank (taken from the
// left, without overlap), the blanks left become "&nbsp;".
QString ShapeChtmlLine(const QString& line);
// A compact page's link in brackets; the text is markup already.
QString ChtmlLink(const QString& target, const QString& text);
// A compact page up to its "</head>": the charset of its bytes (a browser
// left to guess may take another) and the title, markup already.
QString ChtmlHead(const QString& titleHtml);
// The compact index page of a number from 1: index.htm, index2.htm, ...
QString ChtmlIndexPage(int page);
// A name or club without blanks in a column of w bytes, made safe once it
// is fitted, so an entity never counts as columns.
QString ChtmlColumn(const QString& text, int width);

// The regular start interval of a start list, in seconds: the smallest gap
// between following starts when at least half of the gaps equal it; 0 (none)
// otherwise, for a mass start and for fewer than two runners.
int RegularStartInterval(const std::vector<int>& startSeconds);
// Whether a gap in the start list gets a vacant mark before the runner:
// there is a regular interval and the gap differs from it.
inline bool IsVacantGap(int gap, int interval)
{
    return interval != 0 && gap != interval;
}

// A page group of a start list: a class, or a start lane when the lanes
// differ from the classes. The runner IDs stand in start order.
struct StartListGroup {
    QString name;
    QString fileKey; // of this group alone among the groups of the run
    std::vector<qint32> ids;
};
std::vector<StartListGroup> StartListGroups(const clsMainData& mainData, bool byClass,
                                            const PageFileScheme& scheme);

// A line of a group's start list page: the runner, and whether a vacant mark
// goes before it.
struct StartListLine {
    const clsRunnerData* runner = nullptr;
    bool vacantBefore = false;
};
// The lines of a group in start order; an ID without a runner is a failure
// of the run and gets no line.
std::vector<StartListLine> StartListLines(const clsMainData& mainData, const StartListGroup& group,
                                          HtmlPageFiles& files);

// The runner of an ID, looked up as the pages take it; null when there is
// none.
const clsRunnerData* PageRunner(const clsMainData& mainData, qint32 id);

// The message every page writer reports once at the end of a run that met a
// failure.
inline const QString PageOutputFailed = QStringLiteral("出力中にエラーが発生しました");

// The declaration of the code page encodePage writes, for every page's head.
inline const QString PageCharsetMeta =
    QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">");

// The frame of the plain HTML pages (results and start lists): the head up
// to "<body>" and the foot, each written as one line.
QString HtmlPageHead();
QString HtmlPageFoot();
// The heading of a class or lane page, over the full-width name.
QString HtmlPageHeading(const QString& fullWidthName);
// The file name a pattern gives for a key: every "*" replaced.
QString HtmlPageFileName(const QString& pattern, const QString& fileKey);
// The index of the plain HTML pages, written when the operator asks for it,
// and the navigation text every page then starts with.
class HtmlPageIndex {
public:
    HtmlPageIndex(HtmlPageFiles& files, bool on);
    // One listed page: its file name and the group's name.
    void add(const QString& fileName, const QString& name);
    // Ends index.htm; afterwards navigation() holds the whole text.
    void finish();
    const QString& navigation() const { return m_navigation; }

private:
    HtmlPageFiles& m_files;
    bool m_on = false;
    QString m_navigation;
};
