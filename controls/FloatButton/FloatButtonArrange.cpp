/*
 * Computes in twips where the caption lines and the body shape go for a style and a size, working
 * only on the struct it is handed, so it needs no widgets. Label settings are applied first,
 * because the placing that follows reads the heights they may have changed. The result tells the
 * caller whether a redraw is due.
 */
#include "FloatButtonArrange.h"

#include "FloatButtonConst.h"

namespace {

// Below this a picture style has no room for its captions.
constexpr int MinimumHeight = 300;
constexpr int CaptionHeight = 195;

void applyLabelSettings(qint32 style, FloatButtonArrangement& parts)
{
    const bool autoSize = style == fbsRoundButton || style == fbsRectangleButton || style == fbsIconBox;
    const bool leftAligned = style == fbsIconBox || style == fbsIconButtonLeftAlign;
    for (auto* set : {&parts.caption, &parts.captionOnMouse})
        for (FloatButtonCaptionBox& box : *set) {
            box.autoSize = autoSize;
            box.leftAligned = leftAligned;
            // A box that sizes itself takes the height its text needs; the others keep the height
            // they came with.
            if (autoSize)
                box.height = box.textHeight;
        }
}

} // namespace

bool ArrangeFloatButton(qint32 style, int width, int height, FloatButtonArrangement& parts)
{
    if (style < fbsIconButton || style > fbsIconButtonLeftAlign)
        return false;
    applyLabelSettings(style, parts);
    switch (style) {
    case fbsRoundButton:
    case fbsRectangleButton:
        parts.shape = QRect(0, 0, width, height);
        for (FloatButtonCaptionBox* box : {&parts.caption[0], &parts.captionOnMouse[0]}) {
            box->left = 0;
            // Each look is centred by its own height: in 600 twips a line of 195 starts at 202, a
            // taller mouse-on line higher up.
            box->top = (height - box->height) / 2;
            box->width = width;
        }
        return true;
    case fbsIconBox: {
        if (height <= MinimumHeight)
            return false;
        for (FloatButtonCaptionBox* box : {&parts.caption[0], &parts.captionOnMouse[0]}) {
            // The picture's square is as wide as the control is high, so at 3000 by 900 the
            // captions start at 960 and are 2040 wide.
            box->left = height + 60;
            box->top = 0;
            box->width = width - height - 60;
        }
        // Each look's second line sits under its own first line, which may
        // be taller in the mouse-on font.
        parts.caption[1].left = height + 120;
        parts.caption[1].top = parts.caption[0].height + 30;
        parts.caption[1].width = width - height - 120;
        parts.captionOnMouse[1].left = height + 120;
        parts.captionOnMouse[1].top = parts.captionOnMouse[0].height + 30;
        parts.captionOnMouse[1].width = width - height - 120;
        return true;
    }
    default: {
        if (height <= MinimumHeight)
            return false;
        // From the bottom up: an empty line takes no room.
        int running = 0;
        // The second line is placed first. At a height of 1200 it starts at 1005 and the first
        // line at 810; with an empty second line the first drops to 1005. The normal label's text
        // decides for both looks.
        for (int n : {1, 0}) {
            FloatButtonCaptionBox& normal = parts.caption[size_t(n)];
            FloatButtonCaptionBox& onMouse = parts.captionOnMouse[size_t(n)];
            if (normal.text.isEmpty()) {
                normal.visible = false;
                onMouse.visible = false;
                continue;
            }
            normal.height = CaptionHeight;
            running += CaptionHeight;
            for (FloatButtonCaptionBox* box : {&normal, &onMouse}) {
                box->top = height - running;
                box->width = width;
                box->visible = true;
            }
        }
        return true;
    }
    }
}
