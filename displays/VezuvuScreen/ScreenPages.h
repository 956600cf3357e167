#pragma once

#include "ScreenPageSteps.h"
#include "clsScreenData.h"

#include <QString>

#include <functional>

class clsMainData;
class clsRunnerData;

// One text as a page drew it into the composition.
struct ScreenDrawnText {
    int x = 0;
    int y = 0;
    int font = 0;
    qint32 color = 0;
    QString text;

    bool operator==(const ScreenDrawnText&) const = default;
};

// The page kinds of the screen: start lists by start lane or by class,
// results, results beside an HTML page, and picture lists. The list pages read
// the event afresh on every step, so that results show as they arrive.
class ScreenPages : public ScreenBasicPages {
public:
    // The event the screen holds as a main-line client; nullptr (or an
    // empty event) shows the pages' "nothing yet" messages.
    using MainDataSource = std::function<const clsMainData*()>;

    explicit ScreenPages(MainDataSource mainData);

    // A picture page reads its definition file now, when the command arrives.
    void PrepareSettings(clsScreenData& page, const ScreenContents& contents) override;
    qint32 ShowStartListPage(ScreenRotation& rotation) override;
    qint32 ShowResultPage(ScreenRotation& rotation) override;
    qint32 ShowResultWithHtmlPage(ScreenRotation& rotation) override;
    qint32 ShowPicturePage(ScreenRotation& rotation) override;

    // Moves ClassListIndex from where it is to the next class that is
    // selected and has results (or starters), or to the class (or start-lane)
    // count when none is left.
    void FindNextResultClass(clsScreenClassData& position, const clsScreenResultData& settings) const;
    void FindNextStartListClass(clsScreenClassData& position, const clsScreenStartListData& settings) const;

    // The entries of a definition file of the contents folder; a missing
    // file (or a refused name, an empty path) gives none.
    static void ReadDefinitionFile(clsScreenPictureData& settings, const ScreenContents& contents);

    // Lets pending window events run, once before each drawn row; tests run
    // a command here.
    std::function<void()> letEventsRun;
    // Every text drawn, for tests that read a screen row by row.
    std::function<void(const ScreenDrawnText&)> drawn;

private:
    enum class ListKind { StartList, Result, ResultWithHtml };
    struct ListSource;

    qint32 showList(ScreenRotation& rotation, ListKind kind);
    qint32 listCount(const ListSource& source) const;
    qint32 entryCount(const ListSource& source, qint32 index) const;
    QString listName(const ListSource& source, qint32 index) const;
    // The runner of an order-list entry (from 1); nullptr past the end or
    // for an ID the event no longer holds.
    const clsRunnerData* runnerAt(const ListSource& source, qint32 index, qint32 entry) const;
    void findNext(clsScreenClassData& position, const ListSource& source) const;

    void drawResultScreen(ScreenRotation& rotation, const ListSource& source, const clsScreenClassData& position,
                          bool half);
    void drawStartListScreen(ScreenRotation& rotation, const ListSource& source, const clsScreenClassData& position);
    void draw(ScreenRotation& rotation, int x, int y, int font, qint32 color, const QString& text);

    MainDataSource m_mainData;
};
