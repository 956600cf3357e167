#include "ctlEcardOnline.h"

#include <common/CbasGeneral.h>
#include <common/LineAppender.h>
#include <common/Cp932.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>

#include <QCheckBox>
#include <QFile>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int DumpWidth = 16;

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QString hexOf(quint8 b)
{
    return QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QChar charOf(quint8 b)
{
    return b >= 32 && b <= 126 ? QChar(b) : QChar(u'.');
}

} // namespace

ctlEcardOnline::ctlEcardOnline(const QString& debugFolder, QWidget* parent)
    : Ecard250PortPanel(PortCount, WidthTwips, 3030, QIODevice::ReadWrite, parent)
    , m_debugFolder(debugFolder)
    , m_chkDebug(new QCheckBox(QStringLiteral("デバッグ"), this))
{
    m_chkDebug->setObjectName(QStringLiteral("chkDebug"));
    // A larger screen font needs more than the design's width for the caption.
    m_chkDebug->setGeometry(px(1980), rowTop(), std::max(px(1000), m_chkDebug->sizeHint().width()), px(315));
    placeStatusFrom(m_chkDebug->geometry().right() + 1 + px(60));
    connect(m_chkDebug, &QCheckBox::toggled, this, &ctlEcardOnline::chkDebug_Click);
}

void ctlEcardOnline::portConnected()
{
    // The line was closed: whatever the unit sends now starts afresh, and
    // may start in the middle of a copy.
    const QPointer<ctlEcardOnline> alive(this);
    emit Connected();
    if (!alive)
        return;
    m_line.reset();
    QList<Ecard250Framer::Piece> found;
    m_framer.Quiet(found);
    raise(found);
}

void ctlEcardOnline::lookForSilence()
{
    if (!m_line.lookDueIn(steadyMs()))
        return;
    // Bytes that came while the program was busy are no silence: they are
    // read now, and the wait starts again from them.
    const QPointer<ctlEcardOnline> alive(this);
    if (readWaitingNow() || !alive)
        return;
    if (m_line.lookedEmpty(steadyMs())) {
        QList<Ecard250Framer::Piece> found;
        m_framer.Quiet(found);
        raise(found);
        return;
    }
    if (const auto due = m_line.lookDueIn(steadyMs()))
        m_silence.start(*due);
}

void ctlEcardOnline::Output(const QString& Text)
{
    if (!port().isOpen())
        return;
    port().write(Cp932::encode(Text) + "\r\n");
}

void ctlEcardOnline::chkDebug_Click(bool ticked)
{
    if (!ticked)
        return;
    appendDebugLines({ProgramClock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))});
}

void ctlEcardOnline::received(const QByteArray& bytes)
{
    if (m_chkDebug->isChecked())
        dump(bytes);
    m_line.bytesRead(steadyMs());
    m_silence.start(SilenceMs);
    raise(m_framer.Read(bytes));
}

void ctlEcardOnline::raise(const QList<Ecard250Framer::Piece>& pieces)
{
    const QPointer<ctlEcardOnline> alive(this);
    for (const Ecard250Framer::Piece& piece : pieces) {
        if (!alive)
            return;
        // The unit repeats a card's frame while it lies there: only a card
        // other than the last raised one is told.
        if (piece.kind != Ecard250Framer::Piece::Header || piece.cardNumber == m_lastRaised)
            continue;
        m_lastRaised = piece.cardNumber;
        emit Reading(piece.cardNumber);
    }
}

void ctlEcardOnline::dump(const QByteArray& received)
{
    QStringList lines;
    for (const char c : received) {
        const quint8 raw = quint8(c);
        const quint8 decoded = raw ^ Ecard250Framer::LineCode;
        m_rawHex += hexOf(raw);
        m_rawText += charOf(raw);
        m_decodedHex += hexOf(decoded);
        m_decodedText += charOf(decoded);
        if (++m_debugCount < DumpWidth)
            continue;
        lines << m_rawHex + m_rawText + u' ' + m_decodedHex + m_decodedText;
        m_rawHex.clear();
        m_rawText.clear();
        m_decodedHex.clear();
        m_decodedText.clear();
        m_debugCount = 0;
    }
    if (!lines.isEmpty())
        appendDebugLines(lines);
}

void ctlEcardOnline::appendDebugLines(const QStringList& lines) const
{
    // A trace only: a line that cannot be written is left out.
    LineAppender appender;
    if (!appender.open(CbasGeneral::AddPathDelimiter(m_debugFolder) + QStringLiteral("Debug.log"),
                       LineAppender::NewFile::Cp932))
        return;
    for (const QString& line : lines)
        appender.add(line);
    appender.commit(false);
}
