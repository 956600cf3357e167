#pragma once

#include <QString>
#include <QtGlobal>

// How a field's TextFormat treats what is typed and what is committed.
namespace EditableMatrixText {

// The typed character after the field's key filter; 0 when it is refused.
char32_t FilterTypedKey(qint32 textFormat, char32_t character);

struct Entry {
    QString text;
    bool invalid = false;
};
// A non-empty entry normalised by the field's TextFormat: time, date and
// number fields rewrite it in their one stored form, or mark it invalid.
Entry Normalise(qint32 textFormat, const QString& entry);

// A number with thousands grouped by "," and no decimals; zero is empty.
// The grouping does not follow the locale, so every station stores the
// same text.
QString FinancialText(double value);

} // namespace EditableMatrixText
