/*
 * Sets up the console's lists and works out which options each one offers. The grid type selects a
 * column layout, a header row and a builder through separate switches, so a new type has to be
 * entered in each of them. SetGridLayout gives the sheet its columns; FillDataGrid then writes the
 * headers and passes the sheet to the builder of the type, or cuts it down to the header row when
 * the data source is missing. MakeLapItemList also gives each lap option a number, by which the
 * lap sheet finds the class or course behind a text.
 */
#include "basMakeGrid.h"

#include <common/ui/GridSheet.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLaneData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>

#include <QSet>

#include <utility>
#include <vector>

namespace basMakeGrid {

namespace {

struct Layout {
    // The position in the list is the column number and the length becomes the column count, so it
    // must match the number of texts headersOf gives for the same type.
    std::vector<int> widths;
    // Column and alignment code, set after every column is general.
    std::vector<std::pair<int, int>> alignments;
};

// The layouts are static, so the returned pointer stays valid for the whole run. Null means the
// type has no fixed columns, as with the lap grid, whose column count depends on its runners.
const Layout* layoutOf(int gridType)
{
    static const Layout classList{{1200, 450, 450, 450, 450, 450, 450, 720, 720, 720, 720}, {}};
    static const Layout history{{600, 1200, 9000}, {}};
    static const Layout runners{{1200, 720, 810, 810, 600, 1200, 1200, 450, 1800, 450, 450, 810},
                                {{2, GridSheet::AlignRightBottom},
                                 {3, GridSheet::AlignRightBottom},
                                 {4, GridSheet::AlignCenterBottom}}};
    // The result list orders its columns differently from the other runner lists, so the
    // right-aligned ID and card number are columns 3 and 10 here, not 2 and 3.
    static const Layout result{{1200, 450, 450, 810, 600, 1200, 900, 450, 1800, 720, 810, 1500},
                               {{3, GridSheet::AlignRightBottom},
                                {10, GridSheet::AlignRightBottom},
                                {4, GridSheet::AlignCenterBottom}}};
    static const Layout report{{600, 1200, 1200, 600, 1200, 1800, 720, 450, 450}, {}};
    static const Layout network{{600, 1050, 1350, 1200}, {{2, GridSheet::AlignLeftCenter}}};
    switch (gridType) {
    case VEZUVU_GRID_CLASS: return &classList;
    case VEZUVU_GRID_HISTORY: return &history;
    case VEZUVU_GRID_STARTLIST:
    case VEZUVU_GRID_LANESTARTLIST:
    case VEZUVU_GRID_OPENLIST:
    case VEZUVU_GRID_ABSENT:
    case VEZUVU_GRID_NORETURN: return &runners;
    case VEZUVU_GRID_RESULT: return &result;
    case VEZUVU_GRID_REPORT: return &report;
    case VEZUVU_GRID_NETWORK: return &network;
    default: return nullptr;
    }
}

QStringList headersOf(int gridType)
{
    switch (gridType) {
    case VEZUVU_GRID_CLASS:
        return {QStringLiteral("クラス"), QStringLiteral("人数"), QStringLiteral("欠席"), QStringLiteral("出走"),
                QStringLiteral("帰還"),   QStringLiteral("確定"), QStringLiteral("未還"), QStringLiteral("トップ"),
                QStringLiteral("ラスト"), QStringLiteral("方式"), QStringLiteral("シフト")};
    case VEZUVU_GRID_HISTORY:
        return {QStringLiteral("時刻"), QStringLiteral("操作ＰＣ"), QStringLiteral("操作内容")};
    case VEZUVU_GRID_STARTLIST:
    case VEZUVU_GRID_LANESTARTLIST:
    case VEZUVU_GRID_OPENLIST:
    case VEZUVU_GRID_ABSENT:
    case VEZUVU_GRID_NORETURN:
        return {QStringLiteral("クラス"), QStringLiteral("スタート"), QStringLiteral("ＩＤ"),
                QStringLiteral("Ｅカード"), QStringLiteral("シード"), QStringLiteral("名前"),
                QStringLiteral("ふりがな"), QStringLiteral("年齢"), QStringLiteral("所属"),
                QStringLiteral("確定"), QStringLiteral("順位"), QStringLiteral("記録")};
    case VEZUVU_GRID_RESULT:
        return {QStringLiteral("クラス"), QStringLiteral("確定"), QStringLiteral("順位"),
                QStringLiteral("ＩＤ"), QStringLiteral("シード"), QStringLiteral("名前"),
                QStringLiteral("記録"), QStringLiteral("年齢"), QStringLiteral("所属"),
                QStringLiteral("スタート"), QStringLiteral("Ｅカード"), QStringLiteral("ふりがな")};
    case VEZUVU_GRID_REPORT:
        return {QStringLiteral("時刻"), QStringLiteral("種類"), QStringLiteral("クラス"),
                QStringLiteral("シード"), QStringLiteral("名前"), QStringLiteral("所属"),
                QStringLiteral("記録"), QStringLiteral("順位"), QStringLiteral("確定")};
    case VEZUVU_GRID_NETWORK:
        return {QStringLiteral("番号"), QStringLiteral("名前"), QStringLiteral("アドレス"), QStringLiteral("種類")};
    default:
        return {};
    }
}

void setGeneral(GridSheet& grid)
{
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setColAlignment(c, GridSheet::AlignGeneral);
        grid.setFixedAlignment(c, GridSheet::AlignGeneral);
    }
}

// Class indexes in the data model run from 1 to the count, so the name of class i is at position i
// - 1 of the list.
QStringList classNames(const clsMainData& mainData)
{
    QStringList names;
    const qint32 count = mainData.ClassCount(mdcAll);
    for (qint32 i = 1; i <= count; ++i)
        names << mainData.ClassData(i)->ClassName();
    return names;
}

} // namespace

void SetGridLayout(GridSheet& grid, int gridType)
{
    grid.Clear();
    if (gridType == VEZUVU_GRID_LAP) {
        // The lap grid sets its own columns; only its caption column is
        // fixed here.
        setGeneral(grid);
        grid.setColWidth(0, 1350);
        grid.setColAlignment(0, GridSheet::AlignCenterCenter);
        return;
    }
    if (const Layout* layout = layoutOf(gridType)) {
        grid.setCols(int(layout->widths.size()));
        int col = 0;
        for (int width : layout->widths)
            grid.setColWidth(col++, width);
        // This has to come after setCols, because it walks the columns the sheet has now, and
        // before the loop below, whose alignments it would otherwise overwrite.
        setGeneral(grid);
        for (const auto& [column, alignment] : layout->alignments)
            grid.setColAlignment(column, alignment);
    }
    grid.setCol(0);
    // For the class list with its 11 columns this is column 10. A type without a layout uses
    // whatever column count the sheet already had.
    grid.setColSel(grid.Cols() - 1);
}

// The column count is not touched here, so the sheet should have been through SetGridLayout for
// the same type first. The lap grid has no header texts and is only cleared.
void SetGridHeaders(GridSheet& grid, int gridType)
{
    grid.Clear();
    const QStringList headers = headersOf(gridType);
    for (int c = 0; c < headers.size(); ++c)
        grid.setTextMatrix(0, c, headers.at(c));
}

std::optional<QStringList> FillDataGrid(GridSheet& grid, int gridType, const QString& optionValue,
                                        const GridSources& sources)
{
    SetGridHeaders(grid, gridType);
    // By this point the sheet has already been cleared, even for an unknown type; its row count
    // stays as it was.
    if (gridType < VEZUVU_GRID_CLASS || gridType > VEZUVU_GRID_NETWORK)
        return std::nullopt;
    const clsMainData* mainData = sources.mainData;
    switch (gridType) {
    case VEZUVU_GRID_CLASS:
        if (mainData)
            return FillClassListGrid(grid, *mainData);
        break;
    case VEZUVU_GRID_HISTORY: return FillHistoryGrid(grid, sources.history);
    case VEZUVU_GRID_REPORT:
        if (mainData && sources.eventLog)
            return FillReportGrid(grid, optionValue, *mainData, *sources.eventLog);
        break;
    case VEZUVU_GRID_LAP:
        if (mainData)
            return FillLapGrid(grid, gridType, optionValue, sources);
        break;
    case VEZUVU_GRID_NETWORK:
        if (sources.network)
            return FillNetworkGrid(grid, *sources.network);
        break;
    // The types left over are 2 to 7, the runner lists, which share one builder that is told the
    // type.
    default:
        if (mainData)
            return FillRunnerGrid(grid, gridType, optionValue, *mainData);
        break;
    }
    // Reached when a needed source is null. The caller gets an empty list, not the missing value
    // that marks an unknown type.
    grid.setRows(1);
    return QStringList();
}

QStringList MakeGridItemList(int gridType, const clsMainData& mainData)
{
    switch (gridType) {
    case VEZUVU_GRID_STARTLIST:
    case VEZUVU_GRID_OPENLIST:
    case VEZUVU_GRID_ABSENT:
    case VEZUVU_GRID_NORETURN: return QStringList{ClassOrderOption, StartOrderOption} + classNames(mainData);
    case VEZUVU_GRID_LANESTARTLIST: {
        QStringList lanes;
        for (qint32 i = 1; i <= mainData.StartLaneCount(); ++i)
            lanes << mainData.StartLaneData(i)->LaneName();
        return lanes;
    }
    case VEZUVU_GRID_RESULT: return QStringList{ClassOrderOption} + classNames(mainData);
    case VEZUVU_GRID_REPORT: return QStringList{AllClassesOption} + classNames(mainData);
    case VEZUVU_GRID_LAP: {
        QStringList items;
        // The keys are needed only to turn a chosen text back into a class or course. FillLapGrid
        // builds its own, so these are dropped.
        Collection<qint32> keys;
        MakeLapItemList(mainData, items, keys);
        return items;
    }
    default: return QStringList();
    }
}

// Works in two passes over the classes that have laps: single classes first, with their index as
// key, then shared courses, with the negative course number. The sign alone tells the two apart
// later. If A, B and C are classes 1 to 3 on courses 5, 7 and 5, the items are A, B, C and A/C
// with the keys 1, 2, 3 and -5.
void MakeLapItemList(const clsMainData& mainData, QStringList& items, Collection<qint32>& keys)
{
    items = QStringList();
    keys = Collection<qint32>();
    const qint32 classCount = mainData.ClassCount(mdcAll);
    // A class is listed when one of its runners has a result and laps. The
    // walk is over the runners, each class settled at its first such runner:
    // the list is made again at every refresh of the console.
    std::vector<bool> hasLaps(size_t(classCount) + 1, false);
    if (!mainData.LapDataSet().isEmpty()) {
        for (const auto& runner : mainData.Runners()) {
            const qint32 classIndex = runner->ClassIndex();
            // The index is checked before it is used on hasLaps, whose slot 0 is never set. A
            // class already settled needs no further lookup.
            if (classIndex < 1 || classIndex > classCount || hasLaps[size_t(classIndex)])
                continue;
            if (mainData.IsLapDataExist(runner->ID()) && !runner->Result().isEmpty())
                hasLaps[size_t(classIndex)] = true;
        }
    }

    // A class named like a joined entry of other classes would make the
    // same text twice; the later one is left out, the rest of the list
    // stands.
    auto add = [&](const QString& text, qint32 key) {
        if (keys.contains(text))
            return;
        items << text;
        keys.add(key, text);
    };
    for (qint32 i = 1; i <= classCount; ++i)
        if (hasLaps[size_t(i)])
            add(mainData.ClassData(i)->ClassName(), i);

    QSet<qint32> coursesListed;
    for (qint32 b = 1; b <= classCount; ++b) {
        if (!hasLaps[size_t(b)])
            continue;
        const qint32 course = mainData.ClassData(b)->CourseNo();
        // Course 0 gets no joined entry: its key would be 0, which LapSheetControlCount takes as
        // no choice.
        if (course == 0 || coursesListed.contains(course))
            continue;
        QStringList joined;
        // Starting at b is enough: had an earlier class with laps shared this course, the course
        // would already be in coursesListed.
        for (qint32 i = b; i <= classCount; ++i) {
            const auto classData = mainData.ClassData(i);
            if (hasLaps[size_t(i)] && classData->CourseNo() == course)
                joined << classData->ClassName();
        }
        // A course with one such class would only repeat the entry that class already has.
        if (joined.size() < 2)
            continue;
        coursesListed.insert(course);
        add(joined.join(u'/'), -course);
    }
}

} // namespace basMakeGrid
