#pragma once

#include <common/TimeValue.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class basStandardFunction;
class clsMainData;
class clsOpenDatabase;

// The two files the goal timer GSYS exchanges with the results centre on
// floppy disks: the start list it is given ("Startlist.gsw") and the goal
// data it hands back ("Goal.dat"). An empty file name asks with a file
// dialog.
namespace basGsys {

// Writes every runner in ID order, then every same-day slot, three lines
// each, whole or not at all.
void WriteGsysStartList(basStandardFunction& refs, const QString& fileName);
// Reads the goal data, asks for the floppy's number and sends the lines
// that differ from the event's goal-timer data in one change message.
void ReadGsysGoalData(basStandardFunction& refs, const QString& fileName);

// The start list's bytes: code page 932, CR LF.
QByteArray StartListBytes(const clsMainData& mainData, const clsOpenDatabase* openData);

// One line of Goal.dat as the timer wrote it, read into the values a record
// carries.
struct GoalLine {
    int lineNo = 0;   // in the file, from 1
    QString text;     // as it stood, trimmed
    qint32 goalNum = 0;
    TimeValue goalTime;
    QString id;       // the four ID digits
    bool valid = false;
};
// The non-empty lines of Goal.dat's text lines; a lone CR ends a line too.
QList<GoalLine> ParseGoalData(const QStringList& fileLines);

} // namespace basGsys
