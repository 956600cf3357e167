#include "HttpRequestHead.h"

#include <common/Cp932.h>

#include <QStringList>

namespace {

// Where the head ends: after the first empty line, which may be the very
// first line. Bare line feeds are taken as line ends too.
qsizetype headEnd(const QByteArray& bytes)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\n')
            continue;
        qsizetype length = i - lineStart;
        if (length > 0 && bytes.at(i - 1) == '\r')
            --length;
        if (length == 0)
            return i + 1;
        lineStart = i + 1;
    }
    return -1;
}

} // namespace

HttpRequestHead::State HttpRequestHead::append(const QByteArray& bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_bytes += bytes;
    const qsizetype end = headEnd(m_bytes);
    if (end >= 0 && end <= MaxHeadBytes) {
        m_bytes.truncate(end);
        m_state = State::Complete;
    } else if (end > MaxHeadBytes || m_bytes.size() > MaxHeadBytes) {
        m_bytes.clear();
        m_state = State::TooLarge;
    }
    return m_state;
}

QString HttpRequestHead::path() const
{
    return m_state == State::Complete ? pathOf(m_bytes) : QString();
}

QString HttpRequestHead::pathOf(const QByteArray& head)
{
    // The whole request is upper-cased first and the path lower-cased after,
    // so paths and arguments match without regard to case.
    const QString text = Cp932::decode(head).toUpper();
    QString firstLine = text.section(u'\n', 0, 0);
    if (firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    // Split at every blank: two blanks after GET leave an empty path.
    const QStringList words = firstLine.split(u' ');
    if (words.size() < 2 || words.at(0) != QStringLiteral("GET"))
        return QString();
    return words.at(1).toLower();
}
