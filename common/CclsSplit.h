#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// One delimited text held as pieces, so a record's fields can be read,
// replaced and appended by position and the record joined again.
class CclsSplit {
public:
    // Raised by a store at a negative position, and by any use before the
    // first Expression.
    class RangeError : public std::out_of_range {
    public:
        using std::out_of_range::out_of_range;
    };

    void setExpression(const QString& delimiter, const QString& text);
    QString Expression(const QString& delimiter) const;
    // The pieces from position to the last, joined and untrimmed.
    QString AfterValue(int position, const QString& delimiter) const;
    // The piece at a position, trimmed; empty outside the pieces.
    QString Value(int position) const;
    // Stores a trimmed text; beyond the last piece the list grows with empty
    // pieces, unless the text is empty.
    void setValue(int position, const QString& text);
    // The position of the last piece, -1 when there is none.
    int Bound() const { return m_bound; }

private:
    void requireSet() const;

    QStringList m_pieces;
    int m_bound = 0;
    bool m_set = false;
};
