#pragma once

#include <QString>
#include <QtGlobal>

class BroadcastPicture;
class clsMainData;
class clsRunnerData;

// The card of one finished runner in the rank chart's result column. The
// cards form a chain in result order; each knows its place and height in
// the column and counts the runners still out who can still come in front
// of it. Lengths are twips from the origin the chart draws the column at.
class clsFinishedRunnerTag {
public:
    // mainData: for the runner's list texts.
    explicit clsFinishedRunnerTag(const clsMainData& mainData) : m_mainData(mainData) {}

    const clsRunnerData* RunnerData() const { return m_runner; }
    void setRunnerData(const clsRunnerData* runner) { m_runner = runner; }
    qint32 Index() const { return m_index; }
    qint32 AttachmentCount() const { return m_attachmentCount; }
    void setAttachmentCount(qint32 count) { m_attachmentCount = count; }
    // Also takes the place and the top below the tag above.
    void setPrevTag(clsFinishedRunnerTag* tag);
    clsFinishedRunnerTag* PrevTag() const { return m_prevTag; }
    void setNextTag(clsFinishedRunnerTag* tag) { m_nextTag = tag; }
    clsFinishedRunnerTag* NextTag() const { return m_nextTag; }
    float Position() const { return m_position; }
    float Height() const { return 270; }

    // Draws this card and every card after it; returns the runner whose card
    // holds the click point (once one is hit no later card can be).
    const clsRunnerData* Draw(BroadcastPicture& picture, float originX, float originY, float clickX,
                              float clickY) const;
    // A mark line at the right of the card, its text just left of the line.
    void DrawLine(BroadcastPicture& picture, const QString& text, float originX, float originY) const;
    // A place symbol at the left of the card, with its two arrows.
    void DrawSymbol(BroadcastPicture& picture, const QString& text, float originX, float originY) const;

    static constexpr float Width = 3300;

private:
    // This card alone; true when the click point lies on it.
    bool drawCard(BroadcastPicture& picture, float originX, float originY, float clickX, float clickY) const;

    const clsMainData& m_mainData;
    const clsRunnerData* m_runner = nullptr;
    qint32 m_index = 0;
    qint32 m_attachmentCount = 0;
    clsFinishedRunnerTag* m_prevTag = nullptr;
    clsFinishedRunnerTag* m_nextTag = nullptr;
    float m_position = 0;
};
