/*
 * Draws one step of a list or picture page whenever the rotation asks, and answers whether the
 * page goes on. List pages share showList, which finds the next class with entries from the saved
 * position, paints one screenful, presents it and saves the advanced position. Picture pages walk
 * the entries ReadDefinitionFile stored when the page was prepared. Where a page stands is kept in
 * the rotation's progress, not in this object, and an empty progress marks a first step. Events
 * run between drawn rows, so the event data and the progress can change in the middle of a list
 * step.
 */
#include "ScreenPages.h"

#include "ScreenContents.h"
#include "ScreenDisplay.h"
#include "ScreenRotation.h"
#include "ScreenSurface.h"
#include "ScreenTimer.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLaneData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QCoreApplication>

#include <limits>

namespace {

constexpr int ListStepMs = 12000;
constexpr int ResultRows = 15;
constexpr int HalfResultRows = 19;
// A start list screen is two columns of StartListColumnRows, so this must stay twice that number;
// otherwise entries would be skipped or shown again on the next screen.
constexpr int StartListRows = 30;
constexpr int StartListColumnRows = 15;
// The timer takes milliseconds in an int.
constexpr qint32 LongestSeconds = std::numeric_limits<int>::max() / 1000;

// Windows colour values, red in the low byte.
constexpr qint32 rgb(int red, int green, int blue)
{
    // TitleColor, for example, comes to 204 + 65280 + 13369344 = 13434828.
    return red | (green << 8) | (blue << 16);
}
constexpr qint32 TitleColor = rgb(204, 255, 204);
constexpr qint32 HeadingColor = rgb(255, 204, 255);
constexpr qint32 NumberColor = rgb(255, 255, 128);
constexpr qint32 White = rgb(255, 255, 255);
constexpr qint32 Black = 0;
constexpr qint32 MessageColor = rgb(204, 0, 204);

const QString NoResults = QStringLiteral("成績速報は現在ありません");
const QString ResultTitle = QStringLiteral("成績速報");
const QString StartListTitle = QStringLiteral("スタートリスト");
const QString NoStarters = QStringLiteral("まだありません");

const QRect HalfPageArea(0, 0, 360, 529);
const QRect BrowserBeside(400, 160, 360, 270);

QString fitted(const QString& text, int columns)
{
    return CbasGeneral::AlignByteWidth(text, columns, false, true);
}

} // namespace

// Where a list page takes its classes (or start lanes) and their order lists.
struct ScreenPages::ListSource {
    const clsMainData* mainData = nullptr;
    bool lanes = false;
    bool results = false;
    bool allClass = true;
    QString selectedClass;
};

// letEventsRun gets a default because the drawing loops call it without a check, and calling an
// empty std::function throws. drawn may stay empty, since draw tests it first.
ScreenPages::ScreenPages(MainDataSource mainData)
    : letEventsRun([] { QCoreApplication::processEvents(); })
    , m_mainData(std::move(mainData))
{
}

void ScreenPages::PrepareSettings(clsScreenData& page, const ScreenContents& contents)
{
    if (page.picture)
        ReadDefinitionFile(*page.picture, contents);
}

void ScreenPages::ReadDefinitionFile(clsScreenPictureData& settings, const ScreenContents& contents)
{
    // Emptied before the file is looked at, so that a missing or unreadable file leaves no entries
    // and a second read does not append to the first.
    settings.Files.clear();
    settings.Times.clear();
    if (settings.DefinitionFilePath.isEmpty() || !CbasGeneral::IsFileExist(settings.DefinitionFilePath))
        return;
    const auto read = CbasGeneral::ReadTextLines(settings.DefinitionFilePath, false);
    if (!read.ok() || !read.value())
        return;
    for (const QString& raw : *read.value()) {
        const QString line = CbasGeneral::Trim(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString name = CbasGeneral::GetField(line, 1, QStringLiteral(","));
        // Every entry stays inside the contents folder; one that would leave
        // it keeps its place and time but shows as a missing file.
        QString path;
        // The leading "$" is taken off, the rest resolved and the mark put back in front: "$a.txt"
        // becomes "$", the folder, then "a.txt". Resolving it with the mark would put the "$"
        // behind the folder.
        if (name.startsWith(u'$')) {
            if (const auto resolved = contents.resolve(name.mid(1)))
                path = u'$' + *resolved;
        } else if (const auto resolved = contents.resolve(name)) {
            path = *resolved;
        }
        const double seconds = NumberText::leadingNumber(CbasGeneral::GetField(line, 2, QStringLiteral(",")));
        // Bounded before the cast, because ShowPicturePage multiplies by 1000: 3000000 seconds
        // becomes 2147483, and 2147483000 milliseconds still fit an int. A time of 0 is kept here
        // and becomes 12 seconds when the entry is shown.
        qint32 time = qint32(qBound(-1.0 * LongestSeconds, NumberText::roundHalfEven(seconds), 1.0 * LongestSeconds));
        // Only -1 means "until Skip"; any other negative time would stop the
        // timer for ever or make it fire at once.
        if (time < 0 && time != -1)
            time = 12;
        // Both lists grow together, even for an empty path, so that an entry and its time share
        // one position.
        settings.Files << path;
        settings.Times << time;
    }
}

qint32 ScreenPages::ShowStartListPage(ScreenRotation& rotation)
{
    return showList(rotation, ListKind::StartList);
}

qint32 ScreenPages::ShowResultPage(ScreenRotation& rotation)
{
    return showList(rotation, ListKind::Result);
}

qint32 ScreenPages::ShowResultWithHtmlPage(ScreenRotation& rotation)
{
    return showList(rotation, ListKind::ResultWithHtml);
}

qint32 ScreenPages::listCount(const ListSource& source) const
{
    // Without an event the count is 0, which findNext treats as having no class left.
    if (!source.mainData)
        return 0;
    return source.lanes ? source.mainData->StartLaneCount() : source.mainData->ClassCount(mdcAll);
}

qint32 ScreenPages::entryCount(const ListSource& source, qint32 index) const
{
    // Indexes count from 0 here, while the event numbers its lanes and classes from 1, hence the +
    // 1 in the lookups. An index outside the list counts as having no entries.
    if (!source.mainData || index < 0 || index >= listCount(source))
        return 0;
    if (source.lanes) {
        const auto lane = source.mainData->StartLaneData(index + 1);
        return lane ? lane->StartOrder().count() : 0;
    }
    const auto classData = source.mainData->ClassData(index + 1);
    if (!classData)
        return 0;
    return source.results ? classData->ResultOrder().count() : classData->StartOrder().count();
}

QString ScreenPages::listName(const ListSource& source, qint32 index) const
{
    if (!source.mainData || index < 0 || index >= listCount(source))
        return QString();
    if (source.lanes) {
        const auto lane = source.mainData->StartLaneData(index + 1);
        return lane ? lane->LaneName() : QString();
    }
    const auto classData = source.mainData->ClassData(index + 1);
    return classData ? classData->ClassName() : QString();
}

const clsRunnerData* ScreenPages::runnerAt(const ListSource& source, qint32 index, qint32 entry) const
{
    // This check also covers the lookups below: a count above 0 means that the event is there, the
    // index is in range and the lane or class exists, so they are dereferenced without another
    // test.
    if (entry < 1 || entry > entryCount(source, index))
        return nullptr;
    qint32 id = 0;
    // Lane orders hold runner IDs directly, while class orders hold runners, whose ID is taken.
    // Both ways end in the same lookup by ID.
    if (source.lanes) {
        id = source.mainData->StartLaneData(index + 1)->StartOrder().item(entry);
    } else {
        const auto classData = source.mainData->ClassData(index + 1);
        const auto& order = source.results ? classData->ResultOrder() : classData->StartOrder();
        const auto& runner = order.item(entry);
        if (!runner)
            return nullptr;
        id = runner->ID();
    }
    // The order lists name runners of the event; one it no longer holds
    // leaves its row empty.
    const auto* found = source.mainData->Runners().find(QString::number(id));
    // Two cases give nullptr: no entry under this ID, and an entry whose pointer is empty.
    return found && *found ? found->get() : nullptr;
}

void ScreenPages::findNext(clsScreenClassData& position, const ListSource& source) const
{
    const qint32 count = listCount(source);
    // The commas around both sides make whole names match: in ",M21A,W21A," the search for ",M21,"
    // finds nothing, though "M21A" begins with "M21".
    const QString selection = u',' + source.selectedClass + u',';
    while (position.ClassListIndex < count) {
        const bool selected =
            source.allClass || selection.contains(u',' + listName(source, position.ClassListIndex) + u',');
        // The class at the current index is tested first, so a position that still has entries is
        // left as it is, screen count included.
        if (selected && entryCount(source, position.ClassListIndex) > 0)
            return;
        // A class passed over here (one emptied under its screens) must not
        // hand its screen count to the next: that class starts at its first.
        ++position.ClassListIndex;
        position.ClassPageIndex = 0;
    }
    position.ClassListIndex = qMax(count, position.ClassListIndex);
}

void ScreenPages::FindNextResultClass(clsScreenClassData& position, const clsScreenResultData& settings) const
{
    // The values follow the member order of ListSource: event, lanes, results, allClass,
    // selectedClass. Swapping the two bool members there would still compile and change the
    // meaning here.
    findNext(position, ListSource{m_mainData ? m_mainData() : nullptr, false, true, settings.AllClass,
                                  settings.SelectedClass});
}

void ScreenPages::FindNextStartListClass(clsScreenClassData& position, const clsScreenStartListData& settings) const
{
    findNext(position, ListSource{m_mainData ? m_mainData() : nullptr, settings.Lane, false, settings.AllClass,
                                  settings.SelectedClass});
}

qint32 ScreenPages::showList(ScreenRotation& rotation, ListKind kind)
{
    // Held to the end of the step: commands that run while rows are drawn
    // may take the page off the queue or empty the progress.
    const ScreenRotation::Page page = rotation.currentPage();
    if (!page)
        return 2;
    // A page without settings of the needed sort is shown with default ones, so the pointers below
    // need no null checks.
    const auto startList = page->startList ? page->startList : std::make_shared<clsScreenStartListData>();
    const auto result = page->result ? page->result : std::make_shared<clsScreenResultData>();

    ListSource source;
    source.mainData = m_mainData ? m_mainData() : nullptr;
    source.lanes = kind == ListKind::StartList && startList->Lane;
    source.results = kind != ListKind::StartList;
    source.allClass = kind == ListKind::StartList ? startList->AllClass : result->AllClass;
    source.selectedClass = kind == ListKind::StartList ? startList->SelectedClass : result->SelectedClass;
    const bool endless = kind == ListKind::StartList ? startList->Repeat : result->Repeat;
    const qint32 rows = kind == ListKind::StartList ? StartListRows
                        : kind == ListKind::Result  ? ResultRows
                                                    : HalfResultRows;

    const bool first = !rotation.progress();
    if (first) {
        // Main.gif becomes the background for the rows. Creating the progress below is what tells
        // later steps that they are not the first.
        rotation.display().ShowPage(rotation.contents().file(QStringLiteral("Main.gif")));
        rotation.pageTimer().restart(ListStepMs);
        rotation.progress() = ScreenProgress{};
    }
    // taken stays as it was read, to be compared at the end of the step; the changes go into the
    // copy progress, which position refers to.
    const ScreenProgress taken = *rotation.progress();
    ScreenProgress progress = taken;
    clsScreenClassData& position = progress.Class;

    const qint32 count = listCount(source);
    qint32 answer = 0;
    // Runs before the screens are counted, since the class shown last may have lost its entries
    // since then.
    findNext(position, source);
    if (position.ClassListIndex >= count) {
        answer = 2;
    } else {
        // Rounds up: 31 results at 15 rows give 30 / 15 + 1 = 3 screens, and 15 results give 14 /
        // 15 + 1 = 1. findNext has ensured at least one entry.
        const qint32 screens = (entryCount(source, position.ClassListIndex) - 1) / rows + 1;
        if (position.ClassPageIndex >= screens) {
            // ClassPageIndex was raised after the last drawn screen, so reaching the screen count
            // means this class is done. With 3 screens, indexes 0 to 2 are drawn and 3 leads here.
            ++position.ClassListIndex;
            position.ClassPageIndex = 0;
            findNext(position, source);
            answer = position.ClassListIndex >= count ? 2 : 0;
        } else if (position.ClassPageIndex + 1 == screens && position.ClassListIndex + 1 == count) {
            // Given only on the last screen of the last class in the list. If classes follow that
            // are empty or not selected, the answer stays 0, and the next step finds the end.
            answer = 1;
        }
    }
    if (answer == 2 && endless) {
        // Starts over from the beginning. The answer remains 2 only if no selected class has
        // entries at all.
        position = clsScreenClassData{};
        findNext(position, source);
        answer = position.ClassListIndex >= count ? 2 : 0;
    }
    // Once something has been shown, the end draws nothing and just parks the browser. On a first
    // step the code goes on instead, so that the "nothing yet" message appears.
    if (answer == 2 && !first) {
        if (kind == ListKind::ResultWithHtml)
            rotation.display().PlaceBrowser(ScreenDisplay::ParkedBrowser);
        return 2;
    }

    // The HTML page is loaded on the first step alone, so it is not reloaded with each new screen
    // of rows, and it is left out when only the message is shown.
    if (first && answer != 2 && kind == ListKind::ResultWithHtml && !result->HtmlSource.isEmpty()) {
        rotation.display().NavigateBrowser(result->HtmlSource);
        rotation.display().PlaceBrowser(BrowserBeside);
    }

    // The half page is 360 wide and the browser starts at x 400, so repainting the rows leaves the
    // browser's area alone.
    const QRect area = kind == ListKind::ResultWithHtml ? HalfPageArea : ScreenSurface::PageArea;
    // Must come before the texts: it clears the previous screen's rows, which would otherwise show
    // through.
    rotation.surface().paintBackground(area);
    if (kind == ListKind::StartList) {
        if (answer == 2) {
            draw(rotation, 8, 12, 4, TitleColor, StartListTitle);
            draw(rotation, 238, 6, 3, HeadingColor, NoStarters);
        } else {
            drawStartListScreen(rotation, source, position);
        }
    } else if (answer == 2) {
        draw(rotation, 160, 200, 3, MessageColor, NoResults);
    } else {
        drawResultScreen(rotation, source, position, kind == ListKind::ResultWithHtml);
    }
    rotation.display().present(area);
    // Points to the next screen of the class; whether there is one is decided in the next step,
    // against the count at that time.
    ++position.ClassPageIndex;

    // A command served while the rows were drawn that ended or restarted the
    // page keeps its word: the step's progress then goes nowhere.
    if (rotation.currentPage() == page && rotation.progress() && *rotation.progress() == taken)
        *rotation.progress() = progress;
    // A 2 that gets this far has drawn its message, so it is reported as a last step shown, not as
    // a page that ended with nothing new.
    return answer == 2 ? 1 : answer;
}

void ScreenPages::drawResultScreen(ScreenRotation& rotation, const ListSource& source,
                                   const clsScreenClassData& position, bool half)
{
    draw(rotation, 8, 12, 4, TitleColor, ResultTitle);
    draw(rotation, 238, 6, 3, HeadingColor, listName(source, position.ClassListIndex));
    // Has to match the row count showList uses for its screens. On the second screen
    // (ClassPageIndex 1) of a full page, row 1 is entry 1 * 15 + 1 = 16.
    const qint32 rows = half ? HalfResultRows : ResultRows;
    for (qint32 row = 1; row <= rows; ++row) {
        letEventsRun();
        // The event may have changed while events ran; the source reads it
        // afresh.
        const clsRunnerData* runner =
            runnerAt(source, position.ClassListIndex, position.ClassPageIndex * rows + row);
        // The row stays blank and the ones below keep their places, as y depends on the row number
        // alone.
        if (!runner)
            continue;
        const clsMainData& mainData = *source.mainData;
        const QString name = CbasGeneral::RemoveSpaces(runner->Namae());
        const QString mark = basCommonData::StatusMark(mainData, *runner, 4);
        const QString rank = basCommonData::FormatRunnerField(mainData, *runner, 21);
        const QString time = basCommonData::FormatRunnerField(mainData, *runner, 5);
        if (!half) {
            // Rows lie 30 apart, from 74 for row 1 to 494 for row 15.
            const int y = 30 * row + 44;
            const QString shownName = fitted(name, 14);
            const QString club = fitted(runner->Shozoku(), 16);
            // The black copies lie two pixels right and one down and are drawn first, so that the
            // white texts cover them and they show as a shadow.
            draw(rotation, 134, y + 1, 1, Black, shownName);
            draw(rotation, 522, y + 1, 1, Black, club);
            draw(rotation, 40, y + 7, 7, White, mark);
            draw(rotation, 60, y, 6, NumberColor, rank);
            draw(rotation, 132, y, 1, White, shownName);
            draw(rotation, 330, y, 6, NumberColor, time);
            draw(rotation, 520, y, 1, White, club);
        } else {
            // Drawn twice a pixel apart: bold on the narrow half page.
            const int y = 24 * row + 44;
            draw(rotation, 134, y + 1, 9, Black, name);
            draw(rotation, 40, y + 4, 7, White, mark);
            draw(rotation, 60, y, 8, NumberColor, rank);
            draw(rotation, 61, y, 8, NumberColor, rank);
            draw(rotation, 132, y, 9, White, name);
            draw(rotation, 133, y, 9, White, name);
            draw(rotation, 280, y, 8, NumberColor, time);
            draw(rotation, 281, y, 8, NumberColor, time);
        }
    }
}

void ScreenPages::drawStartListScreen(ScreenRotation& rotation, const ListSource& source,
                                      const clsScreenClassData& position)
{
    draw(rotation, 8, 12, 4, TitleColor, StartListTitle);
    // Counted again at drawing time, so a list emptied since showList chose it gets the message as
    // its heading.
    const bool emptied = entryCount(source, position.ClassListIndex) == 0;
    draw(rotation, 238, 6, 3, HeadingColor, emptied ? NoStarters : listName(source, position.ClassListIndex));
    for (qint32 row = 1; row <= StartListColumnRows; ++row) {
        letEventsRun();
        const int y = 30 * row + 44;
        // The entry of the left column; the right one adds 15. Row 1 shows entries 1 and 16 on the
        // first screen, 31 and 46 on the second.
        const qint32 entry = position.ClassPageIndex * StartListRows + row;
        for (int column = 0; column < 2; ++column) {
            const clsRunnerData* runner =
                runnerAt(source, position.ClassListIndex, entry + column * StartListColumnRows);
            if (!runner)
                continue;
            const int shift = column * 400;
            const clsMainData& mainData = *source.mainData;
            draw(rotation, 20 + shift, y, 0, NumberColor, basCommonData::FormatRunnerField(mainData, *runner, 27));
            draw(rotation, 92 + shift, y, 1, White, fitted(CbasGeneral::RemoveSpaces(runner->Namae()), 10));
            const QString club = fitted(CbasGeneral::RemoveSpaces(runner->Shozoku()), 16);
            // Drawn twice a pixel apart to look bolder.
            draw(rotation, 237 + shift, y + 5, 2, White, club);
            draw(rotation, 238 + shift, y + 5, 2, White, club);
        }
    }
}

void ScreenPages::draw(ScreenRotation& rotation, int x, int y, int font, qint32 color, const QString& text)
{
    rotation.surface().DrawText(x, y, font, color, text);
    // The list pages draw their texts through this method, so the hook gets them in drawing order,
    // with shadows and doubled texts reported separately.
    if (drawn)
        drawn(ScreenDrawnText{x, y, font, color, text});
}

qint32 ScreenPages::ShowPicturePage(ScreenRotation& rotation)
{
    const ScreenRotation::Page page = rotation.currentPage();
    if (!page)
        return 2;
    const auto settings = page->picture ? page->picture : std::make_shared<clsScreenPictureData>();

    const bool first = !rotation.progress();
    if (first) {
        rotation.display().ShowPage(rotation.contents().file(QStringLiteral("Main.gif")));
        rotation.progress() = ScreenProgress{};
    }
    qint32 shown = rotation.progress()->Count;
    const qint32 count = settings->DataCount();
    // Count is the number of entries shown so far. With 3 entries, 0 and 1 answer 0, 2 answers 1
    // for the last entry, and 3 answers 2.
    qint32 answer = shown >= count ? 2 : shown + 1 == count ? 1 : 0;
    if (answer == 2 && settings->Repeat) {
        shown = 0;
        // Repeating goes back to the first entry, but an empty list has none to go back to and
        // still ends.
        answer = count == 0 ? 2 : 0;
    }
    if (answer == 2 && !first)
        return 2;

    ScreenTimer& timer = rotation.pageTimer();
    // An empty list on its first step shows Main.gif for one list interval rather than nothing.
    if (answer == 2) {
        timer.restart(ListStepMs);
        rotation.display().ShowPage(rotation.contents().file(QStringLiteral("Main.gif")));
    } else {
        qint32 seconds = settings->TimeCount(shown + 1);
        if (seconds == 0)
            seconds = 12;
        // Stopped for every entry, so that one with time -1 is not ended by the previous entry's
        // interval.
        timer.stop();
        // Only this entry waits for Skip; a timed one after it must not
        // leave the rotation believing it still waits.
        rotation.setWaitingForSkip(seconds == -1);
        if (seconds != -1) {
            timer.setInterval(seconds * 1000);
            timer.start();
        }
        // An entry refused when the file was read shows as a missing picture:
        // the background stays for its time.
        const QString path = settings->PictureFileName(shown + 1);
        if (!path.isEmpty())
            rotation.display().ShowPage(path);
    }
    // Counts the entry even when its path was empty, so a refused entry does not hold up the list.
    rotation.progress()->Count = shown + 1;
    // As in showList, a 2 here means something was shown after all, so the caller gets 1.
    return answer == 2 ? 1 : answer;
}
