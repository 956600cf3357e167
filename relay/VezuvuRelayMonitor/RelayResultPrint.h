#pragma once

#include "RelayResultWindow.h"

#include <QList>

#include <memory>

class CclsPrintBook;
class clsMainData;
class clsRelayClassData;

// The printed relay results: three lines of 7 mm per team, one column per
// leg, each class from a page of its own with its title and legend, the
// page numbers running on through the book.
namespace RelayResultPrint {

inline constexpr float LineHeight = 7;
inline constexpr float PageWidth = 297;
inline constexpr float LandscapeHeight = 210;
inline constexpr float PortraitHeight = 420;

// Lays the classes that have teams out in an initialised book, whose
// virtual page it sets for the orientation (2 landscape).
void LayOut(CclsPrintBook& book, int orientation, const clsMainData& mainData,
            const QList<std::shared_ptr<clsRelayClassData>>& classes, const RelayResultOptions& options);

// Where leg j's column starts, in millimetres, for a class of n legs.
float LegLeft(int leg, int legCount);

} // namespace RelayResultPrint
