#pragma once

#include <QColor>
#include <QtGlobal>

// Colours travel through the suite's settings, layouts and grids as one
// 32-bit number with red in the low byte (0x00BBGGRR); this is the one
// reading of that number, for printouts and screens alike.
namespace ColorValue {

QColor toQColor(qint32 color);

} // namespace ColorValue
