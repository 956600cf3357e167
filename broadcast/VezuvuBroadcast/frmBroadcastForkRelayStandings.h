#pragma once

#include "clsForkRelayTeamData.h"

#include <common/TimeValue.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class clsMainData;
class clsRunnerData;

// The fork relay classes and their teams as the runners' options give
// them: class names in the order first met, teams in the order first met
// within their class, each runner in the leg its option names. A runner
// without the options belongs to the class "" and team 0; a runner whose
// leg is outside 1 to 20 is left out, while its team stays.
struct ForkRelayClasses {
    static const QString ClassOption;
    static const QString TeamCodeOption;
    static const QString TeamNameOption;
    static const QString SectionOption;

    struct Class {
        QString name;
        QList<std::shared_ptr<clsForkRelayTeamData>> teams;
        QHash<qint32, qsizetype> teamByCode;
    };
    QList<Class> classes;
    // Class names compare as keys do, without letter case.
    QHash<QString, qsizetype> classByName;

    static ForkRelayClasses Build(const clsMainData& mainData);
};

// What a fork relay runner's result is, as the standings show it.
struct ForkRelayRunnerResult {
    enum Kind { None, Dns, Time, Other };
    Kind kind = None;
    // The time as "h:nn:ss", or the result text as it stands.
    QString text;

    static ForkRelayRunnerResult Of(const clsRunnerData& runner);
};

// The fork relay teams of one class after a redraw: computed, sorted by
// their keys (equal keys keep the class's order and share a rank: 1, 2, 2,
// 4), with the lines a team takes and the number of legs. The grid, the
// double click and both pages read the same standings.
struct ForkRelayStandings {
    struct Entry {
        std::shared_ptr<clsForkRelayTeamData> team;
        qint32 rank = 0;
    };
    QList<Entry> teams;
    // Lines per team: the most runners in one leg, at least 2 so that the
    // team's result has its line. 0 before any redraw.
    qint32 lines = 0;
    qint32 sections = 0;

    // Calc on every team, in the class's order, then the sort.
    static ForkRelayStandings Calc(const QList<std::shared_ptr<clsForkRelayTeamData>>& teams);

    // The runner whose name, result or leg separator cell is at the grid
    // row (0 the heading) and column; nullptr on a heading, team or spacer
    // cell and where the leg has no such runner.
    std::shared_ptr<const clsRunnerData> RunnerAt(int row, int column) const;
    // The d-th runner (1 up) of a team's leg, or nullptr.
    static std::shared_ptr<const clsRunnerData> RunnerOf(const clsForkRelayTeamData& team, qint32 section, qint32 line);
};

// The colours a team takes by the leg it is on, repeating every five legs.
QColor ForkRelayTeamColor(qint32 currentSection);
QString ForkRelayTeamColorText(qint32 currentSection);

// The standings grid as the window shows it: row 0 the heading, then per
// team a spacer row and its lines; every cell with its text and colour.
struct ForkRelayGrid {
    struct Cell {
        QString text;
        // Invalid for the grid's own background.
        QColor background;
    };
    // Columns 0 rank, 1 team, and per leg j a thin separator (3j - 1), the
    // names (3j) and the results (3j + 1).
    enum Column { Rank = 0, Team = 1 };

    QList<Cell> heading;
    // Rows 1 up, each with every column.
    QList<QList<Cell>> rows;
    // Heights of rows 1 up and widths of the columns, in twips.
    QList<int> rowHeights;
    QList<int> columnWidths;

    static constexpr int HeadingHeight = 330;
    static constexpr int SpacerHeight = 90;
    static constexpr int LineHeight = 270;
    static const QColor HeadingColor;

    int rowCount() const { return int(rows.size()) + 1; }
    int columnCount() const { return int(heading.size()); }
    // The text at a grid row (0 the heading) and column; empty outside.
    QString text(int row, int column) const;
    QColor background(int row, int column) const;
    static Qt::Alignment Alignment(int column);

    static ForkRelayGrid Build(const ForkRelayStandings& standings);
};
