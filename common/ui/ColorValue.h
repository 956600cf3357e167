#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;

// Colours travel through the suite's settings, layouts and grids as one
// 32-bit number with red in the low byte (0x00BBGGRR); this is the one
// reading of that number, for printouts and screens alike.
namespace ColorValue {

QColor toQColor(qint32 color);
// The same for a setting that may also name a system colour, a value with
// the high bit set (0x80000005 is the window background): those come from
// the palette, so a control follows the desktop's colours.
QColor toQColor(qint32 color, const QPalette& palette);
bool isSystemColor(qint32 color);

} // namespace ColorValue
