/*
 * Builds the HTML pages of a publishing run in memory, turns them into bytes and puts them on disk
 * in batches. Page text passes from open through write to close, which encodes it and queues it;
 * the queue is written by several threads once it is long enough, or at closeAll. Around this sit
 * the helpers the page writers share: they give each class or lane a file key of its own, work out
 * start list lines with their vacant marks, and produce the markup of plain and compact pages.
 * Problems go to one failure counter instead of stopping the run.
 */
#include "HtmlPageFiles.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/FileNameSet.h>
#include <common/HtmlText.h>
#include <common/WholeFile.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLaneData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>


#include <algorithm>
#include <atomic>
#include <thread>

// The folder gets its trailing delimiter here because open() joins it to the file name with
// nothing between.
HtmlPageFiles::HtmlPageFiles(const QString& folder) : m_folder(CbasGeneral::AddPathDelimiter(folder)) {}

// Not synchronised, so it must run on the thread that owns the object; commitClosed() therefore
// calls it only after its helpers have ended.
void HtmlPageFiles::fail(const QString& description)
{
    ++m_failures;
    m_lastFailure = description;
}

// The slot is closed before the name is checked, so a rejected name leaves no file open there.
// Each write that follows then counts as a further failure, while close() does nothing.
void HtmlPageFiles::open(int slot, const QString& name)
{
    close(slot);
    Slot& target = m_slots[size_t(slot)];
    const QString clean = CbasGeneral::MakeValidFileName(name);
    if (clean.isEmpty()) {
        fail(QStringLiteral("ファイル名が不正です: ") + name);
        return;
    }
    target.open = true;
    target.path = m_folder + clean;
    target.text.clear();
    target.text.reserve(4096);
}

void HtmlPageFiles::write(int slot, const QString& line)
{
    Slot& target = m_slots[size_t(slot)];
    if (!target.open) {
        fail(QStringLiteral("ファイルが開かれていません"));
        return;
    }
    target.text += line;
    target.text += QStringLiteral("\r\n");
}

namespace {

// Number of closed pages held in memory before a commit. A disk failure can thus show up in the
// counts only many pages after the close that queued it.
constexpr size_t CommitBatch = 64;

} // namespace

// Pages still open or queued reach the disk here too, but failures met this late can no longer be
// read; call closeAll() first when the counts matter.
HtmlPageFiles::~HtmlPageFiles()
{
    closeAll();
}

// Closing a slot that is not open is harmless, which open() and closeAll() rely on. The text is
// encoded here on the calling thread, so the helper threads only write bytes.
void HtmlPageFiles::close(int slot)
{
    Slot& target = m_slots[size_t(slot)];
    if (!target.open)
        return;
    target.open = false;
    m_closed.push_back(Closed{target.path, encodePage(target.text), QString()});
    target.text.clear();
    if (m_closed.size() >= CommitBatch)
        commitClosed();
}

void HtmlPageFiles::closeAll()
{
    for (int slot = 0; slot < SlotCount; ++slot)
        close(slot);
    commitClosed();
}

// The paths in one batch must differ, because the threads finish in no fixed order; the distinct
// keys from PageFileKeys() serve this. The queue must not grow or shrink while the threads run, as
// they hold references into it.
void HtmlPageFiles::commitClosed()
{
    if (m_closed.empty())
        return;
    // Each thread makes its own files whole; nothing else is shared but the
    // next index.
    std::atomic<size_t> next{0};
    const auto work = [this, &next] {
        // The atomic increment hands out each index once, so no two threads touch the same entry.
        for (size_t i = next++; i < m_closed.size(); i = next++) {
            Closed& closed = m_closed[i];
            // The failure is stored in the entry, not reported, since the counter is not shared
            // safely between threads. Only the error text after its first line is kept, behind the
            // path.
            if (const Status written = WholeFile::Write(closed.path, closed.bytes); !written)
                closed.failure = closed.path + QStringLiteral(": ") + written.error().section(u'\n', 1);
        }
    };
    // At most eight threads, and no more than there are files. hardware_concurrency() may return 0
    // when unknown, hence the lower bound of 1. The calling thread is one of them: with 64 files
    // and 4 cores, 3 helpers start.
    const size_t threads = std::min<size_t>({m_closed.size(), 8, std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    // Failures counted in the order the files were closed.
    for (const Closed& closed : m_closed)
        if (!closed.failure.isEmpty())
            fail(closed.failure);
    m_closed.clear();
}

// Scans for the first character the code page cannot hold. When there is none the text is encoded
// without a copy; otherwise the good part is kept and only the rest is rebuilt.
QByteArray HtmlPageFiles::encodePage(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80 && (QChar::isSurrogate(u) || !Cp932::canEncode(u)))
            break;
        ++i;
    }
    if (i == n)
        return Cp932::encode(text);
    QString clean = text.left(i);
    clean.reserve(n + 64);
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (!QChar::isSurrogate(u) && Cp932::canEncode(u))) {
            clean += text[i];
            continue;
        }
        char32_t code = u;
        // A surrogate pair becomes one reference: D83D DE00 gives the single code 1F600, and the
        // extra increment steps over the second half. A surrogate without its partner keeps its
        // own value as the code.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            code = QChar::surrogateToUcs4(u, text[++i].unicode());
        clean += CbasGeneral::HtmlCharacterReference(code);
    }
    return Cp932::encode(clean);
}

// Different keys can become equal here, as "A/B" and "A\B" both give "A_B"; PageFileKeys() tells
// them apart afterwards.
QString PageFileKey(const QString& key)
{
    QString clean = key;
    clean.replace(u'/', u'_');
    clean.replace(u'\\', u'_');
    return clean;
}

// The pattern is captured by value, so the scheme may outlive the caller's string.
PageFileScheme PatternPageScheme(const QString& pattern)
{
    return {[pattern](const QString& key) { return QStringList{HtmlPageFileName(pattern, key)}; },
            {QStringLiteral("index.htm")}};
}

PageFileScheme ChtmlPageScheme(const QStringList& firstPageEndings, const QStringList& ownFiles)
{
    return {[firstPageEndings](const QString& key) {
                QStringList made;
                for (const QString& ending : firstPageEndings)
                    made << CbasGeneral::MakeValidFileName(key + ending);
                return made;
            },
            ownFiles};
}

// The result has one key per input key in the same order; callers assign the keys back by
// position.
QStringList PageFileKeys(const QStringList& keys, const PageFileScheme& scheme)
{
    QStringList made;
    made.reserve(keys.size());
    for (const QString& key : keys)
        made << PageFileKey(key);
    // One name a group on every writer: the keys are told apart, and kept
    // off the names of the writers' own pages (index.htm, index2.htm, ...,
    // noret.htm as a page pattern "*.htm" would meet them), by one rule
    // that knows no writer's files.
    QStringList ownStems{QStringLiteral("index"), QStringLiteral("noret")};
    // With 3 keys this reserves index2, index3 and index4, besides index and noret.
    for (qsizetype page = 2; page <= keys.size() + 1; ++page)
        ownStems << QStringLiteral("index%1").arg(page);
    made = CbasGeneral::MakeValidFileNames(made, [](const QString& stem) { return QStringList{stem}; }, ownStems);
    // A page pattern of the operator's own ("*x.htm" makes index.htm of
    // "inde") may still meet a page of this writer: only then does its name
    // here differ.
    return CbasGeneral::MakeValidFileNames(made, scheme.groupFiles, scheme.ownFiles);
}

std::vector<ClassPage> ClassPages(const clsMainData& mainData, const PageFileScheme& scheme, HtmlPageFiles& files)
{
    std::vector<ClassPage> pages;
    QStringList keys;
    const int count = mainData.ClassCount(mdcAll);
    for (int i = 1; i <= count; ++i) {
        auto classData = mainData.ClassData(i);
        if (!classData) {
            files.fail(QStringLiteral("クラスがありません"));
            continue;
        }
        // The key is read before the pointer is moved away on the next line. A missing class adds
        // to neither list, so both stay in step.
        keys << classData->Hankaku();
        pages.push_back(ClassPage{std::move(classData), QString()});
    }
    keys = PageFileKeys(keys, scheme);
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i].fileKey = keys[qsizetype(i)];
    return pages;
}

QString ChtmlLink(const QString& target, const QString& text)
{
    return QStringLiteral("[<a href=\"") + CbasGeneral::UrlFileName(target) + QStringLiteral("\">") + text +
           QStringLiteral("</a>]");
}

QString ChtmlHead(const QString& titleHtml)
{
    return QStringLiteral("<html><head>") + PageCharsetMeta + QStringLiteral("<title>") + titleHtml +
           QStringLiteral("</title></head>");
}

QString ChtmlIndexPage(int page)
{
    return page == 1 ? QStringLiteral("index.htm") : QStringLiteral("index%1.htm").arg(page);
}

QString ChtmlColumn(const QString& text, int width)
{
    return CbasGeneral::HtmlText(CbasGeneral::AlignByteWidth(CbasGeneral::RemoveSpaces(text), width, false, true));
}

// Three blanks become one full-width blank and one "&nbsp;". Every blank is replaced, including
// those inside tags, so a link has to be added after shaping.
QString ShapeChtmlLine(const QString& line)
{
    QString paired;
    paired.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u' ' && i + 1 < line.size() && line[i + 1] == u' ') {
            paired += QChar(0x3000);
            ++i;
        } else {
            paired += line[i];
        }
    }
    if (!paired.contains(u' '))
        return paired;
    return paired.replace(u' ', QStringLiteral("&nbsp;"));
}

// Expects the times in start order. Starts at 0, 60, 120 and 240 give gaps 60, 60 and 120; two of
// three equal the smallest, so the result is 60. In a mass start the smallest gap is itself 0.
int RegularStartInterval(const std::vector<int>& startSeconds)
{
    if (startSeconds.size() < 2)
        return 0;
    std::vector<int> gaps;
    gaps.reserve(startSeconds.size() - 1);
    for (size_t j = 1; j < startSeconds.size(); ++j)
        gaps.push_back(startSeconds[j] - startSeconds[j - 1]);
    const int smallest = *std::min_element(gaps.begin(), gaps.end());
    const auto equal = std::count(gaps.begin(), gaps.end(), smallest);
    // Half of the gaps suffice: exactly half is a regular list with gaps.
    if (equal * 2 < qsizetype(gaps.size()))
        return 0;
    return smallest;
}

std::vector<StartListGroup> StartListGroups(const clsMainData& mainData, bool byClass,
                                            const PageFileScheme& scheme)
{
    std::vector<StartListGroup> groups;
    if (byClass) {
        const int count = mainData.ClassCount(mdcAll);
        for (int i = 1; i <= count; ++i) {
            const auto classData = mainData.ClassData(i);
            if (!classData)
                continue;
            StartListGroup group;
            group.name = classData->ClassName();
            group.fileKey = classData->Hankaku();
            group.ids.reserve(size_t(classData->StartOrder().count()));
            for (const auto& runner : classData->StartOrder())
                group.ids.push_back(runner->ID());
            groups.push_back(std::move(group));
        }
    } else {
        const int count = mainData.StartLaneCount();
        for (int i = 1; i <= count; ++i) {
            const auto lane = mainData.StartLaneData(i);
            StartListGroup group;
            group.name = lane->LaneName();
            group.fileKey = lane->Hankaku();
            group.ids.reserve(size_t(lane->StartOrder().count()));
            for (const qint32 id : lane->StartOrder())
                group.ids.push_back(id);
            groups.push_back(std::move(group));
        }
    }
    // Until here fileKey holds the raw Hankaku; the final keys need the whole list, since they
    // depend on each other.
    QStringList keys;
    for (const StartListGroup& group : groups)
        keys << group.fileKey;
    keys = PageFileKeys(keys, scheme);
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i].fileKey = keys[qsizetype(i)];
    return groups;
}

const clsRunnerData* PageRunner(const clsMainData& mainData, qint32 id)
{
    const auto* runner = mainData.Runners().find(QString::number(id));
    return runner ? runner->get() : nullptr;
}

// The lines point at runners owned by the main data and must not outlive them.
std::vector<StartListLine> StartListLines(const clsMainData& mainData, const StartListGroup& group,
                                          HtmlPageFiles& files)
{
    std::vector<StartListLine> lines;
    std::vector<int> starts;
    lines.reserve(group.ids.size());
    starts.reserve(group.ids.size());
    for (const qint32 id : group.ids) {
        const clsRunnerData* runner = PageRunner(mainData, id);
        if (!runner) {
            files.fail(QStringLiteral("選手がいません: ") + QString::number(id));
            continue;
        }
        lines.push_back(StartListLine{runner});
        starts.push_back(CbasGeneral::TimeToSeconds(runner->StartTime()));
    }
    const int interval = RegularStartInterval(starts);
    // The first line never gets a mark. Gaps are taken between the lines that remain: with an
    // interval of 60, neighbours at 0 and 120 give a mark before the second.
    for (size_t k = 1; k < lines.size(); ++k)
        lines[k].vacantBefore = IsVacantGap(starts[k] - starts[k - 1], interval);
    return lines;
}

QString HtmlPageHead()
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
                          "<html>\r\n"
                          "<head>\r\n") +
           PageCharsetMeta + QStringLiteral("\r\n</head>\r\n<body>\r\n");
}

QString HtmlPageFoot()
{
    return QStringLiteral("</body>\r\n</html>");
}

QString HtmlPageHeading(const QString& fullWidthName)
{
    return QStringLiteral("<b><font size=\"+2\" color=\"#000088\">【") + CbasGeneral::HtmlText(fullWidthName) +
           QStringLiteral("】</font></b><br>");
}

// Cleaning comes after the replacement, so it covers pattern and key together. A pattern without
// "*" gives the same name for every key.
QString HtmlPageFileName(const QString& pattern, const QString& fileKey)
{
    QString name = pattern;
    return CbasGeneral::MakeValidFileName(name.replace(u'*', fileKey));
}

// The index occupies slot 0 until finish(). Opening another file on that slot earlier would close
// the index half written, so add every page and finish before writing pages there.
HtmlPageIndex::HtmlPageIndex(HtmlPageFiles& files, bool on) : m_files(files), m_on(on)
{
    if (!m_on)
        return;
    m_files.open(0, QStringLiteral("index.htm"));
    m_files.write(0, HtmlPageHead());
}

// The index list shows the name in full width, the navigation as given. When the index is off,
// nothing is collected and navigation() stays empty.
void HtmlPageIndex::add(const QString& fileName, const QString& name)
{
    if (!m_on)
        return;
    const QString href = CbasGeneral::UrlFileName(fileName);
    m_files.write(0, QStringLiteral("・<a href=\"") + href + QStringLiteral("\">") +
                         CbasGeneral::HtmlText(CbasGeneral::ToFullWidth(name)) + QStringLiteral("</a><br>"));
    m_navigation += QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + CbasGeneral::HtmlText(name) +
                    QStringLiteral("</a>&nbsp\r\n");
}

void HtmlPageIndex::finish()
{
    if (!m_on)
        return;
    m_navigation += QStringLiteral("<a href=\"index.htm\">戻る</a>\r\n<hr>\r\n");
    m_files.write(0, HtmlPageFoot());
    m_files.close(0);
}
