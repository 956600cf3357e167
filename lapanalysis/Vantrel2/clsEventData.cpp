/*
 * Stores the event's date and builds the one-line text that describes the event.
 */
#include "clsEventData.h"

namespace Vantrel2 {

void clsEventData::SetEventDate(std::shared_ptr<_clsDateValue> value)
{
    // The library's own type is shared, so later changes to it show here; any other implementation
    // is copied by its days.
    if (auto own = std::dynamic_pointer_cast<clsDateValue>(value)) {
        m_eventDate = std::move(own);
        return;
    }
    m_eventDate = std::make_shared<clsDateValue>();
    if (value)
        m_eventDate->SetValue(value->Value());
}

QString clsEventData::ToString() const
{
    QString text = m_eventName;
    if (!m_terrain.isEmpty())
        text += QStringLiteral(" [") + m_terrain + QStringLiteral("] ");
    if (m_eventDate->time().milliseconds() > 0)
        text += u' ' + m_eventDate->ToString(QStringLiteral("yyyy年mm月dd日"));
    return text;
}

} // namespace Vantrel2
