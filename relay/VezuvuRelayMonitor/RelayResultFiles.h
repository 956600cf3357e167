#pragma once

#include "RelayResultWindow.h"

#include <common/Result.h>

#include <QString>

class clsMainData;
class clsRelayClassData;

// The six relay result files of a class: what each is called, which teams
// it lists, and its text exactly as it goes to disk (code page 932, CR LF).
namespace RelayResultFiles {

// In the order they are produced.
enum Kind { TeamHtml, TeamChtml, TeamCsv, RunnerCsv, OrderCsv, OrderChtml, KindCount };

struct KindInfo {
    const char* checkBox; // object name of the window's check box
    const char* label;
    const char* suffix;
    const char* title; // of the save dialog
    const char* filter;
    // Result kinds list the class's result order, order kinds its teams.
    bool resultOrder;
};

const KindInfo& info(Kind kind);

// The name proposed in the save dialog: the class name in lower case, made
// a file name of its own, then the kind's suffix.
QString DefaultFileName(const QString& className, Kind kind);
// The names of every class of the event before the kind's suffix, in class
// order: classes whose proposed files would meet in any kind ("MR" and
// "mr", "a?b" and "ab") are told apart by a suffix, so that taking every
// proposal writes each class's file apart.
QStringList DefaultFileStems(const QStringList& classNames);

// False when the class has no team for the kind: no dialog, no file.
bool HasTeams(const clsRelayClassData& relayClass, Kind kind);

// The whole file text, every line ended CR LF as written.
QString FileText(Kind kind, const clsMainData& mainData, const clsRelayClassData& relayClass,
                 const RelayResultOptions& options);

// The team code as the team page shows it: the number the code begins with
// in three digits ("12" 012, "7B" 007, "A1" 000).
QString TeamCodeText(const QString& code);

// Writes the text in code page 932, whole or not at all; a file of that
// name is replaced.
Status WriteFile(const QString& path, const QString& text);

} // namespace RelayResultFiles
