#include "ctlEcard250Reader.h"

#include <data/ecard/clsEcardTagData.h>

ctlEcard250Reader::ctlEcard250Reader(QWidget* parent, Ecard250FrameAssembler::Clock clock)
    : Ecard250PortPanel(PortCount, WidthTwips, 2010, QIODevice::ReadOnly, parent)
    , m_frames(std::move(clock))
{
}

void ctlEcard250Reader::received(const QByteArray& bytes)
{
    // Every event of the arrival is raised, as the unit sent it, even when a
    // host's handler disconnects on the way; only a deleted panel stops.
    const QPointer<ctlEcard250Reader> alive(this);
    for (const Ecard250FrameAssembler::Event& event : m_frames.FeedEvents(bytes)) {
        if (!alive)
            return;
        if (event.kind == Ecard250FrameAssembler::Event::NewCard) {
            emit Reading(event.cardNumber);
            continue;
        }
        clsEcardTagData tag;
        tag.ReadData(event.frame, event.time);
        emit ReadTag(tag);
    }
}
