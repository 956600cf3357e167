#pragma once

#include <QtGlobal>

// The layouts of the float button. The values are what hosts store, so they
// never change.
enum FloatButtonStyleConst : qint32 {
    // Picture centred at the top, captions stacked at the bottom, centred.
    fbsIconButton = 0,
    // A rounded body filling the control, the first caption centred in it.
    fbsRoundButton = 1,
    // As the round button with square corners.
    fbsRectangleButton = 2,
    // A rounded square tile at the top with the picture in it.
    fbsIconRoundButton = 3,
    // As the round tile with square corners.
    fbsIconRectangleButton = 4,
    // Picture at the left in a square as high as the control, captions to
    // its right, left-aligned.
    fbsIconBox = 5,
    // As the icon button with left-aligned captions.
    fbsIconButtonLeftAlign = 6,
};
