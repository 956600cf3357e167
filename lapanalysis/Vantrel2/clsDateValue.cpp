#include "clsDateValue.h"

#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>

namespace Vantrel2 {

QString clsDateValue::ToString(const QString& formatExpression) const
{
    if (m_time.isZero())
        return QString();
    return ::CbasGeneral::FormatTime(m_time, formatExpression);
}

QString clsLegRankValue::ToString(bool useHyphen, bool useParentheses) const
{
    QString text;
    if (m_value != 0)
        text = QString::number(m_value);
    else if (useHyphen)
        text = QStringLiteral("-");
    if (useParentheses)
        text += u')';
    return text;
}

QString clsPercentValue::ToString(const QString& formatExpression, const QString& noDataValue,
                                  const QString& skipValue) const
{
    // Exact comparison works because these marks are whole numbers a float holds exactly. A value
    // never set is 0 and so shows as no data.
    if (m_value == 0.0f || m_value == -2.0f)
        return noDataValue;
    if (m_value == -1.0f)
        return skipValue;
    // A ratio of 0.125 is formatted as 12.5.
    const float percent = m_value * 100.0f;
    return basVantrelCommon::FormatNumber(percent, formatExpression);
}

} // namespace Vantrel2
