#pragma once

#include <QString>
#include <QStringList>

// How the library's windows build the fields of a change record or the
// parts of an operation-log comment from values they hold. Records and
// messages have no escaping, so each value is cleaned on its own before the
// join: a "," typed into a name then stays inside its field instead of
// moving every later field one place on.
namespace RecordFields {

// The values, each through CbasGeneral::CleanFieldValue, joined by the
// separator ("," between record fields, a blank between a log comment's
// tag and its text or between runner IDs).
QString join(const QStringList& values, const QString& separator = QStringLiteral(","));

} // namespace RecordFields
