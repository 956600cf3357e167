#pragma once

#include "clsFinishedRunnerTag.h"
#include "clsNotFinishRunnerTag.h"

#include <common/TimeValue.h>

#include <QString>

#include <deque>

class BroadcastPicture;
class clsClassData;
class clsMainData;
class clsRunnerData;

// The rank chart of one class, built afresh on every refresh: the finished
// runners as a chain of cards in result order, the runners still out placed
// where they would rank if they finished now, and the marks that tell how
// far the order is settled. The window draws it; tests read the chains.
class BroadcastEstimateChart {
public:
    // Where the two columns start on the picture, in twips.
    static constexpr float FinishedLeft = 600;
    static constexpr float StillOutLeft = 4800;
    static constexpr float Top = 360;
    static constexpr float PictureWidth = 18000;

    explicit BroadcastEstimateChart(const clsMainData& mainData) : m_mainData(mainData) {}

    // Builds both chains for the class at the time of day now; false (and
    // nothing built) for a class that does not exist or has no valid result.
    bool Build(const QString& className, TimeValue now);
    // Height of the picture the chart needs: its cards and a margin.
    float PictureHeight() const;
    // Draws the columns, symbols and marks; returns the runner whose card
    // holds the click point, or nullptr.
    const clsRunnerData* Draw(BroadcastPicture& picture, float clickX, float clickY) const;

    // Hands one runner still out, with its running time so far, to the
    // placement: counted at the leader while far from the leader's time,
    // else given a card between the finished cards it falls between. The
    // runners come in start order, so the cursor over the finished chain
    // only ever moves up.
    void Place(const clsRunnerData* runner, TimeValue running);

    const std::deque<clsFinishedRunnerTag>& FinishedTags() const { return m_finished; }
    const std::deque<clsNotFinishRunnerTag>& StillOutTags() const { return m_stillOut; }

private:
    void drawMarks(BroadcastPicture& picture) const;

    const clsMainData& m_mainData;
    const clsClassData* m_class = nullptr;
    qint32 m_resultCount = 0;
    // Deques keep the cards where they are as the chains grow, so the links
    // between them stay valid.
    std::deque<clsFinishedRunnerTag> m_finished;
    std::deque<clsNotFinishRunnerTag> m_stillOut;
    clsFinishedRunnerTag* m_cursor = nullptr;
};
