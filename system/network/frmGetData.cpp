/*
 * Holds a caller in a nested event loop until its request is answered, the time limit passes or
 * the window is closed. All three end in Received, which sets one flag and quits the loop; look
 * checks the time and shows the window when the wait drags on. The flag is never reset, so each
 * object serves one wait, and it does not tell an answer from giving up.
 */
#include "frmGetData.h"

#include <common/ui/basCommonGeneral.h>

#include "LineClock.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How often the wait looks at the time on its own; an answer or a closed
// window ends it at once.
constexpr int TickMs = 100;

} // namespace

frmGetData::frmGetData(LineClock* clock, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_clock(clock ? clock : LineClock::steady())
{
    setWindowTitle(QStringLiteral("通信応答を待っています"));
    // The rest of the program stays usable during the wait.
    setModal(false);

    auto* panel = new QFrame(this);
    panel->setAutoFillBackground(true);
    QPalette pink = panel->palette();
    pink.setColor(QPalette::Window, QColor(0xFF, 0xE4, 0xE1));
    panel->setPalette(pink);

    auto* notice = new QLabel(
        QStringLiteral("しばらくたっても反応しない場合は右上の×印をクリックしてください。"), panel);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: red;"));
    m_description = new QLabel(panel);
    m_description->setWordWrap(true);
    m_description->setStyleSheet(QStringLiteral("color: gray;"));

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(6, 4, 6, 4);
    inner->addWidget(notice);
    inner->addWidget(m_description);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // The design's 3435 by 1200 twips: a larger screen font wraps the
    // notice onto more lines, and the window grows downwards rather than
    // cut it.
    const int width = basCommonGeneral::TwipsToPixels(3435);
    setFixedSize(width, std::max(basCommonGeneral::TwipsToPixels(1200), outer->totalHeightForWidth(width)));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_ticker = new QTimer(this);
    m_ticker->setInterval(TickMs);
    connect(m_ticker, &QTimer::timeout, this, &frmGetData::look);
}

frmGetData::~frmGetData() = default;

void frmGetData::setExpression(const QString& text)
{
    m_expression = text;
    m_description->setText(text);
}

void frmGetData::Received()
{
    // The flag is set even when no loop runs, so an answer that comes before GetData makes it
    // return without waiting.
    m_received = true;
    if (m_loop)
        m_loop->quit();
}

void frmGetData::GetData()
{
    m_start = m_clock ? m_clock->msecs() : 0;
    if (!m_received) {
        QEventLoop loop;
        m_loop = &loop;
        const auto moved = m_clock ? connect(m_clock, &LineClock::advanced, this, &frmGetData::look)
                                   : QMetaObject::Connection();
        m_ticker->start();
        loop.exec();
        m_ticker->stop();
        disconnect(moved);
        // The loop lives on the stack of this block; a later Received must not reach it.
        m_loop = nullptr;
    }
    hide();
}

void frmGetData::look()
{
    if (m_received) {
        if (m_loop)
            m_loop->quit();
        return;
    }
    // If the clock has been destroyed, the wait counts as 60001 ms and is given up.
    const qint64 waited = m_clock ? m_clock->msecs() - m_start : LimitMs + 1;
    // At exactly 2000 ms the window stays hidden, and at exactly 60000 ms the wait still goes on.
    if (waited <= ShowAfterMs)
        return;
    if (waited > LimitMs) {
        Received();
        return;
    }
    if (!isVisible())
        show();
}

void frmGetData::closeEvent(QCloseEvent* event)
{
    // The wait itself takes the window down; closing only gives up.
    event->ignore();
    Received();
}
