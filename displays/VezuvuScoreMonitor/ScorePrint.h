#pragma once

#include "ScoreRows.h"

#include <common/Result.h>

#include <QList>
#include <QString>

class CclsPrintBook;

// The printed score list: each listed class from a page of its own, its
// name in large type at the top, then one line of 6 mm per entry, running
// on at the top of further pages without the name.
namespace ScorePrint {

inline constexpr float LineHeight = 6;
inline constexpr float TitleHeight = 15;

// Sets the book up for the list on the named printer: A4 portrait, margins
// of 15 mm.
Status Init(CclsPrintBook& book, const QString& printerName);
// Lays the classes that have a list out in the book.
void LayOut(CclsPrintBook& book, const QList<ScoreClassRows>& classes);

} // namespace ScorePrint
