#include "frmNewMessage.h"

#include "MessageBoard.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

frmNewMessage::frmNewMessage(QWidget* mainForm, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("frmNewMessage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("メッセージを受信しました"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(basCommonGeneral::TwipsToPixels(4680), basCommonGeneral::TwipsToPixels(1980));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history = new QPushButton(QStringLiteral("履歴・返信"), this);
    m_history->setObjectName(QStringLiteral("Command1"));
    m_history->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("Command2"));
    m_close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_history);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    MessageBoard& board = MessageBoard::instance();
    if (!board.messages().isEmpty())
        m_text->setPlainText(headedText(board.messages().last()));
    fitToText();
    board.setPopup(this);

    connect(&board, &MessageBoard::messageAdded, this, &frmNewMessage::messageAdded);
    connect(&board, &MessageBoard::lineLost, this, &QWidget::close);
    connect(m_history, &QPushButton::clicked, this, &frmNewMessage::historyClicked);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

frmNewMessage::~frmNewMessage()
{
    // Destroyed with its owner: the owner is going too, so no focus moves.
    forget();
}

QString frmNewMessage::headedText(const clsMessageItem& item)
{
    return QStringLiteral("【 From: ") + CbasGeneral::Trim(item.FromPC + QStringLiteral("  ") + item.FromName)
           + QStringLiteral(" 】\n") + item.Message;
}

void frmNewMessage::reject()
{
    close();
}

void frmNewMessage::closeEvent(QCloseEvent* event)
{
    // As a plain window: the dialog's own handler would call reject(),
    // which closes here.
    QWidget::closeEvent(event);
    if (m_closed)
        return;
    forget();
    basCommonGeneral::FocusMainForm(m_mainForm);
}

void frmNewMessage::forget()
{
    m_closed = true;
    MessageBoard& board = MessageBoard::instance();
    if (board.popup() == this)
        board.setPopup(nullptr);
    disconnect(&board, nullptr, this, nullptr);
}

void frmNewMessage::messageAdded(const clsMessageItem& item)
{
    // Only the text: the pop-up already says who wrote to this station.
    m_text->setPlainText(item.Message);
    fitToText();
    activateWindow();
    setFocus();
}

void frmNewMessage::fitToText()
{
    // Grown (never shrunk) until the message shows whole, its lines broken
    // at up to half the screen's width; a longer one scrolls.
    QRect room(0, 0, INT_MAX / 4, INT_MAX / 4);
    if (const QScreen* screen = this->screen())
        room = screen->availableGeometry();
    layout()->activate();
    const int around = height() - m_text->height();
    QSize need = CaptionFit::TextBoxSize(*m_text, m_text->toPlainText(), std::max(m_text->width(), room.width() / 2));
    need.setHeight(std::min(need.height(), room.height() - around));
    m_text->setMinimumSize(need);
    layout()->activate();
    setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
}

void frmNewMessage::historyClicked()
{
    close();
    QCoreApplication::processEvents();
    MessageBoard::instance().openMessageWindow();
}
