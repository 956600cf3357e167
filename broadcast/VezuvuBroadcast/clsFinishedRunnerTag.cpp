/*
 * Paints the cards of finished runners one below the other and finds the card under a click in the
 * same pass. setPrevTag derives a card's index and top from the card above, so a chain has to be
 * linked from the top down. Draw then follows the next links, while DrawLine and DrawSymbol place
 * marks beside a single card from the same stored position.
 */
#include "clsFinishedRunnerTag.h"

#include "BroadcastPicture.h"

#include <common/CbasGeneral.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

namespace {

const QString Gothic = QStringLiteral("ＭＳ Ｐゴシック");
const QColor Navy(0, 0, 128);
const QColor Cream(255, 255, 204);
// In twips, 1440 to the inch, this is one pixel at 96 dpi.
constexpr float Shadow = 15;

} // namespace

// Index and top are copied now, not followed later: below a first card at 0, the second gets index
// 1 and top 270, the third index 2 and top 540. Null clears the link but keeps the old index and
// top. The card above needs its own setNextTag, or Draw never reaches this one.
void clsFinishedRunnerTag::setPrevTag(clsFinishedRunnerTag* tag)
{
    m_prevTag = tag;
    if (tag) {
        m_index = tag->Index() + 1;
        m_position = tag->Position() + tag->Height();
    }
}

const clsRunnerData* clsFinishedRunnerTag::Draw(BroadcastPicture& picture, float originX, float originY,
                                                float clickX, float clickY) const
{
    // The chain is walked here rather than by each card calling the next, so
    // a class of thousands of finishers needs no deep call stack.
    const clsRunnerData* hit = nullptr;
    for (const clsFinishedRunnerTag* tag = this; tag; tag = tag->NextTag()) {
        if (tag->drawCard(picture, originX, originY, clickX, clickY)) {
            // Card edges are inclusive, so a click exactly 270 below the origin lies on both the
            // first and the second card. Clearing the point gives it to the upper one and keeps
            // the lower from being framed too. The loop goes on because the remaining cards still
            // have to be painted.
            hit = tag->RunnerData();
            // (0, 0) lies left of every card.
            clickX = 0;
            clickY = 0;
        }
    }
    return hit;
}

bool clsFinishedRunnerTag::drawCard(BroadcastPicture& picture, float originX, float originY, float clickX,
                                    float clickY) const
{
    const float x = originX;
    const float y = originY + m_position;
    const float w = Width;
    const float h = Height();
    const bool hit = originX <= clickX && clickX <= originX + w && y <= clickY && clickY <= y + h;

    // The shadow goes first so that the card covers all but a strip at the right and bottom; the
    // next card then paints over most of the bottom strip.
    picture.FillRect(x + Shadow, y + Shadow, w, h, Qt::black);
    if (m_runner && !m_runner->Seed().isEmpty()) {
        picture.FillRect(x, y, w, h, QColor(255, 255, 170));
        picture.FillRect(x, y + 210, w, h - 210, QColor(255, 238, 119));
    } else {
        // Neighbours alternate by index, the first card (index 0) taking the lighter grey.
        picture.FillRect(x, y, w, h, m_index % 2 == 0 ? QColor(238, 238, 238) : QColor(224, 224, 224));
    }
    // Inset by one shadow width on each side, so the grey outline drawn next does not cover the
    // red frame.
    if (hit)
        picture.DrawRect(x + Shadow, y + Shadow, w - 2 * Shadow, h - 2 * Shadow, QColor(255, 0, 0));
    picture.DrawRect(x, y, w, h, QColor(160, 160, 160));

    picture.SetFont(PrintFont{Gothic, 12});
    const bool fixed = m_runner && m_runner->RankFixed();
    picture.SetForeColor(QColor(192, 0, 0));
    picture.PrintText(x + 15, y - 30, fixed ? QStringLiteral("・") : QString());
    const QString rank = m_runner ? basCommonData::FormatRunnerField(m_mainData, *m_runner, 12) : QString();
    picture.SetForeColor(Navy);
    // Right-aligned by subtracting the text width, which depends on the font set above: the rank
    // ends at 390, before the name at 480, and the result ends at 3240, 60 inside the card's right
    // edge.
    picture.PrintText(x + 390 - picture.TextWidth(rank), y + 30, rank);
    picture.SetForeColor(Qt::black);
    picture.PrintText(x + 480, y + 30, m_runner ? CbasGeneral::RemoveSpaces(m_runner->Namae()) : QString());
    const QString result = m_runner ? basCommonData::FormatRunnerField(m_mainData, *m_runner, 10) : QString();
    picture.SetForeColor(Navy);
    picture.PrintText(x + 3240 - picture.TextWidth(result), y + 30, result);
    return hit;
}

void clsFinishedRunnerTag::DrawLine(BroadcastPicture& picture, const QString& text, float originX,
                                    float originY) const
{
    // For a card at top 0 the light line runs at 120 and the darker one at 135, the middle of the
    // 270 high card.
    const float yl = originY + m_position + Height() / 2 - 15;
    const float x1 = originX + Width + 720;
    const float x2 = float(picture.ScaleWidth()) - 360;
    picture.Line(x1, yl, x2, yl, Cream);
    picture.Line(x1, yl + 15, x2, yl + 15, QColor(170, 170, 85));

    picture.SetFont(PrintFont{Gothic, 9});
    const float xr = originX + Width + 660;
    const float width = float(picture.TextWidth(text));
    // Centres the text on the lower line: half its height above yl + 15.
    const float yt = yl - float(picture.TextHeight(text)) / 2 + 15;
    picture.SetForeColor(Qt::black);
    picture.PrintText(xr - width + Shadow, yt + Shadow, text);
    picture.SetForeColor(Cream);
    picture.PrintText(xr - width, yt, text);
}

void clsFinishedRunnerTag::DrawSymbol(BroadcastPicture& picture, const QString& text, float originX,
                                      float originY) const
{
    const float ys = originY + m_position + 60;
    picture.SetFont(PrintFont{Gothic, 9});
    const float width = float(picture.TextWidth(text));
    picture.SetForeColor(Qt::black);
    picture.PrintText(originX - 195 - width + Shadow, ys + Shadow, text);
    picture.SetForeColor(Cream);
    picture.PrintText(originX - 195 - width, ys, text);

    const QString arrow = QStringLiteral(">");
    picture.SetFont(PrintFont{QStringLiteral("Small Fonts"), 6, true});
    const float arrowWidth = float(picture.TextWidth(arrow));
    // Both shadows are drawn before both arrows. The arrows stand only 45 apart, and a shadow
    // drawn later could fall on an arrow already painted.
    picture.SetForeColor(Qt::black);
    picture.PrintText(originX - 30 - arrowWidth + Shadow, ys + Shadow, arrow);
    picture.PrintText(originX - 75 - arrowWidth + Shadow, ys + Shadow, arrow);
    picture.SetForeColor(Cream);
    picture.PrintText(originX - 30 - arrowWidth, ys, arrow);
    picture.PrintText(originX - 75 - arrowWidth, ys, arrow);
}
