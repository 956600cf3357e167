/*
 * Cuts a text into pieces and joins them again. The delimiter is not kept, so each join names its
 * own, and m_bound follows the piece list as the last valid position.
 */
#include "CclsSplit.h"

#include "CbasGeneral.h"

void CclsSplit::requireSet() const
{
    if (!m_set)
        throw RangeError("split text used before its expression was set");
}

void CclsSplit::setExpression(const QString& delimiter, const QString& text)
{
    m_set = true;
    // An empty text leaves no pieces and a bound of -1, where a split would give one empty piece.
    // With "," the text "a,,b" keeps its empty middle piece, so later fields hold their positions.
    if (text.isEmpty())
        m_pieces.clear();
    else if (delimiter.isEmpty())
        m_pieces = QStringList{text};
    else
        m_pieces = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    m_bound = int(m_pieces.size()) - 1;
}

QString CclsSplit::Expression(const QString& delimiter) const
{
    requireSet();
    return m_pieces.join(delimiter);
}

QString CclsSplit::AfterValue(int position, const QString& delimiter) const
{
    requireSet();
    if (position < 0 || position > m_bound)
        return QString();
    return m_pieces.mid(position).join(delimiter);
}

QString CclsSplit::Value(int position) const
{
    requireSet();
    if (position < 0 || position > m_bound)
        return QString();
    return CbasGeneral::Trim(m_pieces[position]);
}

void CclsSplit::setValue(int position, const QString& text)
{
    requireSet();
    if (position < 0)
        throw RangeError("split position below 0");
    const QString trimmed = CbasGeneral::Trim(text);
    if (position <= m_bound) {
        m_pieces[position] = trimmed;
        return;
    }
    if (text.isEmpty())
        return;
    // With one piece and position 3, two empty pieces are added, so the append lands at index 3.
    while (m_pieces.size() < position)
        m_pieces.append(QString());
    m_pieces.append(trimmed);
    m_bound = position;
}
