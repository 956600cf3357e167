#include "CsvText.h"

namespace CbasGeneral {

namespace {

// Digits with at most a sign before them and ":" or "." between them: a
// number or a time, which a spreadsheet reads as a value, never a formula.
bool isNumberOrTime(const QString& text)
{
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u':' && c != u'.')
            return false;
    }
    return digit;
}

} // namespace

QString CsvText(const QString& text)
{
    if (text.isEmpty())
        return text;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return isNumberOrTime(text) ? text : QChar(u'\'') + text;
    default:
        return text;
    }
}

QString CsvCellText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u',')
            c = QChar(0xFF0C);
        else if (c == u'"')
            c = QChar(0xFF02);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return out;
}

QString CsvPlainText(const QString& text)
{
    return CsvText(CsvCellText(text));
}

} // namespace CbasGeneral
