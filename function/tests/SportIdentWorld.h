#pragma once

#include "EcardWorld.h"

#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/MainLineMessage.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// SPORTident results texts as the timing software prints them, built column
// by column: the start number ends under the last letter of "Stno" (column
// 9), the result under "Time" (column 37), the leg columns are eight wide
// and end at columns 45, 53, ...
namespace SiText {

// Each text starts at its column, or with a negative column ends there.
// Columns count code page 932 bytes, the measure the printout is laid out in.
inline QString placed(const std::vector<std::pair<int, QString>>& cells)
{
    auto widthOf = [](const QString& text) {
        int w = 0;
        for (QChar c : text)
            w += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
        return w;
    };
    QString line;
    int width = 0;
    for (const auto& [column, text] : cells) {
        const int start = column > 0 ? column : -column - widthOf(text) + 1;
        while (width < start - 1) {
            line += u' ';
            ++width;
        }
        line += text;
        width += widthOf(text);
    }
    return line;
}

inline const QString Titles = placed({{2, "Pl"}, {6, "Stno"}, {12, "Name"}, {34, "Time"}});

// The six lines above the first class.
inline QStringList head(const QString& third = QStringLiteral("SPORTident results"))
{
    return {QStringLiteral("Results"), QStringLiteral("Test Cup 2026  Sonntag 2026-05-23 10:15:00"), third,
            QStringLiteral("SPORTident 2.0 - Auswertung"), QString(), Titles};
}

// Cells ending eight columns apart from column 45 (or the width given).
inline QString columns(const QStringList& texts, const QString& lead = QString(), int width = 8)
{
    std::vector<std::pair<int, QString>> cells;
    if (!lead.isEmpty())
        cells.emplace_back(12, lead);
    int end = 45;
    for (const QString& text : texts) {
        if (!text.isEmpty())
            cells.emplace_back(-end, text);
        end += width;
    }
    return placed(cells);
}

// A class line with its controls before " C ", and its leg-header rows.
inline QStringList classBlock(const QString& name, int controls, const QStringList& row0,
                              const QStringList& row1 = {}, int width = 8)
{
    QStringList lines{name + QStringLiteral("   (1)   5.2 km  180 m   ") + QString::number(controls)
                      + QStringLiteral(" C  ")};
    lines << columns(row0, QString(), width);
    if (!row1.isEmpty())
        lines << columns(row1, QString(), width);
    lines << QString();
    return lines;
}

// A runner: its line, then two lines per header row, the first of each
// holding the leg times.
inline QStringList runner(const QString& stno, const QString& name, const QString& result, const QStringList& row0,
                          const QStringList& row1 = {}, int width = 8)
{
    QStringList lines{placed({{-3, "1"}, {-9, stno}, {12, name}, {-37, result}})};
    lines << columns(row0, QStringLiteral("Club"), width) << QStringLiteral("                                          cumulative");
    if (!row1.isEmpty())
        lines << columns(row1, QString(), width) << QStringLiteral("                                          cumulative");
    return lines;
}

} // namespace SiText

// A connected program with a wired facade on a fake line. Class M21A runs
// three controls (legs 1 to 4), W21A has none set; runners 101, 102 and 103
// run M21A, 200 runs W21A.
class SportIdentWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        world.classes();
        world.line.RaiseStartListArrival(QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前")}
                                         + startList());
        world.wire(facade, mainForm, config);
        world.journal(journal());
        world.fake->finishHandshake();
    }
    virtual QStringList journal() const { return {QStringLiteral("クラス情報,M21A,,3,,,,,,")}; }
    virtual QStringList startList() const
    {
        return {QStringLiteral("101,M21A,10:00:00,501,佐藤花子"), QStringLiteral("102,M21A,10:01:00,502,鈴木一郎"),
                QStringLiteral("103,M21A,10:02:00,503,田中明"), QStringLiteral("200,W21A,10:03:00,504,山本次郎")};
    }

    basStandardFunction& refs() { return facade.references(); }
    // The records of every change message sent, in order.
    QStringList sentRecords() const { return world.fake->sentRecords(); }
    QStringList sentLogs() const { return world.fake->sentBodies(MainLine::Command::OperationLog); }
    int changeMessages() const { return int(world.fake->sentBodies(MainLine::Command::ChangeData).size()); }
    // The records come back from the server as every station gets them.
    void relay(const QStringList& records)
    {
        for (const QString& record : records)
            world.live(record);
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    EcardWorld world;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
};
