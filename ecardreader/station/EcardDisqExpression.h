#pragma once

#include <QString>

// How a check result is shown and sent when the operator asks for every
// penalty as "DISQ": a result "P" + digit (a penalty) or one beginning with
// "DN" (DNF, DNQ) becomes "DISQ"; others, "OK" among them, stay. Without the
// request the result stays as checked.
namespace EcardDisqExpression {

QString Expressed(const QString& result, bool disqExpression);

} // namespace EcardDisqExpression
