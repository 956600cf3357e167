/*
 * Under the request "P3" and "DNF" come out as "DISQ", while "PASS" stays because a digit must
 * follow the P.
 */
#include "EcardDisqExpression.h"

namespace EcardDisqExpression {

QString Expressed(const QString& result, bool disqExpression)
{
    if (!disqExpression)
        return result;
    const bool penalty = result.size() >= 2 && result.at(0) == u'P' && result.at(1).unicode() >= u'0'
        && result.at(1).unicode() <= u'9';
    if (penalty || result.startsWith(QStringLiteral("DN")))
        return QStringLiteral("DISQ");
    return result;
}

} // namespace EcardDisqExpression
