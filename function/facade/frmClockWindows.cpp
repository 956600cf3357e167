/*
 * Two small clock windows built in code. The first shows the program clock, refreshed by a timer,
 * and takes a typed time; one parser both enables its button and supplies the value that is
 * applied to the clock. It passes on whether the network system object permits changing the
 * computer's clock and shows a red note when that clock was not set. The second window sends one
 * synchronising command over the network, logs it and closes. Both reach the network through the
 * shared references, and the network pointers they use are tested for null first.
 */
#include "frmClockWindows.h"

#include "basStandardFunction.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

frmSetClock::frmSetClock(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, StayOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmSetClock"));
    setWindowTitle(QStringLiteral("時計あわせ"));
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* label2 = new QLabel(QStringLiteral("→"), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    QFont big = m_text1->font();
    big.setPointSize(14);
    big.setBold(true);
    m_text1->setFont(big);
    m_command1 = new QPushButton(QStringLiteral("適用"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    // The box starts empty and textChanged fires only on a change, so the starting state has to be
    // set here.
    m_command1->setEnabled(false);
    auto* command2 = new QPushButton(QStringLiteral("閉じる"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: red;"));
    m_note->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(m_label1);
    row->addWidget(label2);
    row->addWidget(m_text1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_command1);
    buttons->addWidget(command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_note);
    layout->addLayout(buttons);

    m_timer1 = new QTimer(this);
    // At 50 ms the label turns to a new second at most about a twentieth of a second late while
    // the event loop is free.
    m_timer1->setInterval(50);
    connect(m_timer1, &QTimer::timeout, this, &frmSetClock::showNow);
    connect(m_text1, &QLineEdit::textChanged, this, &frmSetClock::onTextChanged);
    connect(m_command1, &QPushButton::clicked, this, &frmSetClock::apply);
    // The default button of a plain window does not answer Enter in the box.
    connect(m_text1, &QLineEdit::returnPressed, this, &frmSetClock::apply);
    connect(command2, &QPushButton::clicked, this, &QWidget::close);
    // Fills the label before the first tick, so that adjustSize below measures it with its text.
    showNow();
    m_timer1->start();

    // The size must be settled before centring, because rect() supplies the half width and height
    // that are subtracted from the screen's centre.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSetClock::showNow()
{
    m_label1->setText(ProgramClock::now().toString(QStringLiteral("HH:mm:ss")));
}

void frmSetClock::onTextChanged()
{
    m_command1->setEnabled(CbasGeneral::ReadDateTime(m_text1->text()).has_value());
}

// Enter in the box gets here even while the button is disabled, so the text is parsed again and
// unreadable input leaves the clock alone. The double remainder keeps the result within 0 to
// 86399999 for negative values too: -1 becomes 86399999 (23:59:59.999), and 90000000 becomes
// 3600000 (01:00).
void frmSetClock::apply()
{
    const std::optional<TimeValue> typed = CbasGeneral::ReadDateTime(m_text1->text());
    if (!typed)
        return;
    // Only the time of day counts; a date typed with it changes nothing.
    const qint64 msOfDay = ((typed->milliseconds() % 86400000) + 86400000) % 86400000;
    // Without a network system object the answer is false.
    const bool mayChange = m_refs.networkSystem && m_refs.networkSystem->mayChangeSystemClock();
    const bool systemSet = ProgramClock::setTimeOfDay(QTime::fromMSecsSinceStartOfDay(int(msOfDay)), mayChange);
    // The difference is kept for every program of this computer, those
    // started later included (platform clock), so the note says so.
    m_note->setText(QStringLiteral("パソコンの時計は変更できないため、このパソコンで動くプログラムの時計を合わせました"));
    // Must precede the height calculation, since a hidden label takes no room in the layout. A
    // later apply that does set the system clock hides the note again.
    m_note->setVisible(!systemSet);
    // A window does not grow by itself for a wrapped text shown in it: the
    // note would lose its second line.
    if (QLayout* rows = layout(); rows && rows->hasHeightForWidth())
        resize(width(), std::max(height(), rows->totalHeightForWidth(width())));
    // Clearing fires textChanged, so onTextChanged works out the button's state anew.
    m_text1->clear();
    showNow();
}

frmSyncClock::frmSyncClock(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmSyncClock"));
    setWindowTitle(QStringLiteral("時計の同期"));
    auto* label1 = new QLabel(QStringLiteral("全てのクライアントの内蔵時計をサーバに同期させます"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* command1 = new QPushButton(QStringLiteral("実行"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setDefault(true);
    auto* command2 = new QPushButton(QStringLiteral("キャンセル"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    buttons->addWidget(command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addLayout(buttons);
    connect(command1, &QPushButton::clicked, this, &frmSyncClock::execute);
    connect(command2, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Closes the window in either case; with no network object nothing is sent or logged.
void frmSyncClock::execute()
{
    if (m_refs.network) {
        m_refs.network->SendData(-1, QStringLiteral("SyncClock:"));
        clsNetworkSend(m_refs.network).SendOperationLog(QString(), QStringLiteral("【時計同期】"));
    }
    close();
}
