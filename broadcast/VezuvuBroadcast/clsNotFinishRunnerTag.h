#pragma once

#include <common/TimeValue.h>

class BroadcastPicture;
class clsFinishedRunnerTag;
class clsRunnerData;

// The small card of one runner still out in the rank chart: its running
// time so far and the two finished cards it would stand between if it
// finished now. The cards form a chain in start order; cards of one height
// stand side by side. Lengths are twips from the column's origin.
class clsNotFinishRunnerTag {
public:
    void setRunnerData(const clsRunnerData* runner) { m_runner = runner; }
    // Also centres the card on the lower edge of that tag.
    void setUpperTag(const clsFinishedRunnerTag* tag);
    void setLowerTag(clsFinishedRunnerTag* tag) { m_lowerTag = tag; }
    clsFinishedRunnerTag* LowerTag() const { return m_lowerTag; }
    // Set after the upper tag: a card of the same height goes right of it.
    void setPrevTag(const clsNotFinishRunnerTag* tag);
    void setNextTag(const clsNotFinishRunnerTag* tag) { m_nextTag = tag; }
    const clsNotFinishRunnerTag* NextTag() const { return m_nextTag; }
    void setEstimatedTime(TimeValue time) { m_estimatedTime = time; }
    TimeValue EstimatedTime() const { return m_estimatedTime; }
    float PosX() const { return m_posX; }
    float PosY() const { return m_posY; }
    float Height() const { return 210; }
    float Width() const { return 1560; }

    // Draws this card and every card after it; reference: the selected
    // runner's time, against which the cards show their gap (0 for none).
    void Draw(BroadcastPicture& picture, float originX, float originY, TimeValue reference) const;

private:
    void drawCard(BroadcastPicture& picture, float originX, float originY, TimeValue reference) const;

    const clsRunnerData* m_runner = nullptr;
    clsFinishedRunnerTag* m_lowerTag = nullptr;
    const clsNotFinishRunnerTag* m_nextTag = nullptr;
    TimeValue m_estimatedTime;
    float m_posX = 0;
    float m_posY = 0;
};
