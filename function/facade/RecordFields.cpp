/*
 * Cleans each value singly, then puts the separator between neighbours only, so an empty list
 * gives empty text.
 */
#include "RecordFields.h"

#include <common/CbasGeneral.h>

namespace RecordFields {

QString join(const QStringList& values, const QString& separator)
{
    QString joined;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += CbasGeneral::CleanFieldValue(values.at(i));
    }
    return joined;
}

} // namespace RecordFields
