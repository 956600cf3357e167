#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>

// Where the float button's caption lines and body go for a style and a
// size, worked out in twips apart from the widgets: the labels and the body
// shape are given as they are and come back moved.
struct FloatButtonCaptionBox {
    QString text;
    int left = 0;
    int top = 0;
    int width = 1215;
    int height = 195;
    bool visible = true;
    // The height follows the text: textHeight, the twips the text needs.
    bool autoSize = false;
    int textHeight = 195;
    bool leftAligned = false;
};

struct FloatButtonArrangement {
    // Index 0 is the first caption line, 1 the second.
    std::array<FloatButtonCaptionBox, 2> caption;
    std::array<FloatButtonCaptionBox, 2> captionOnMouse;
    QRect shape;
};

// Arranges the parts for a control of width by height twips. True when the
// arrangement is complete and the button is to be drawn again; false for a
// style outside 0 to 6 (nothing changes) and for a picture style on a
// control of 300 twips or less (only the label settings change).
bool ArrangeFloatButton(qint32 style, int width, int height, FloatButtonArrangement& parts);
