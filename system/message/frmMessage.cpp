#include "frmMessage.h"

#include "MessageBoard.h"
#include "MessageListModel.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString WindowFont = QStringLiteral("Noto Sans CJK JP");

// The orange notice over the details: its text drawn twice, white and then
// black a pixel apart, so that it reads on any background.
class NoticeBanner : public QWidget {
public:
    explicit NoticeBanner(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("picNewMessage"));
        setAccessibleName(text());
        setFixedHeight(28);
    }
    static QString text() { return QStringLiteral("メッセージを受信しました"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 128, 0));
        QFont font(WindowFont, 12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
        painter.setPen(Qt::black);
        painter.drawText(rect().translated(1, 1), Qt::AlignCenter, text());
    }
};

QPlainTextEdit* readOnlyBox(QWidget* parent, const QString& name, int lines)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFont(QFont(WindowFont, 12));
    // As tall as lines of the texts it shows (kana and kanji) are laid out.
    QStringList sample;
    for (int line = 0; line < lines; ++line)
        sample << QStringLiteral("【差出元】 送信者名 Ｐｃ");
    box->setFixedHeight(CaptionFit::TextBoxSize(*box, sample.join(u'\n'), INT_MAX).height());
    return box;
}

} // namespace

frmMessage::frmMessage(QWidget* mainForm, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("frmMessage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("メッセージ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QSize design(basCommonGeneral::TwipsToPixels(7845), basCommonGeneral::TwipsToPixels(5370));
    setFixedSize(design);
    setAutoFillBackground(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(panel);

    MessageBoard& board = MessageBoard::instance();

    m_model = new MessageListModel(board, this);
    m_grdMessage = new QTableView(this);
    m_grdMessage->setObjectName(QStringLiteral("grdMessage"));
    m_grdMessage->setModel(m_model);
    m_grdMessage->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdMessage->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdMessage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMessage->verticalHeader()->hide();
    m_grdMessage->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {600, 1350, 1200, 5850};
    for (int column = 0; column < MessageListModel::ColumnCount; ++column)
        m_grdMessage->setColumnWidth(column, basCommonGeneral::TwipsToPixels(widths[column]));
    // A larger screen font needs more than the layout's widths for the
    // headers and the times; the messages' own texts widen their columns
    // as they arrive.
    ColumnWidth::WidenColumn(*m_grdMessage, MessageListModel::TimeColumn, {QStringLiteral("00:00")});
    for (int column = MessageListModel::ComputerColumn; column < MessageListModel::ColumnCount; ++column)
        ColumnWidth::WidenColumn(*m_grdMessage, column, {});
    fitRows(0, m_model->rowCount() - 1);

    m_picNewMessage = new NoticeBanner(this);
    m_picNewMessage->hide();
    m_txtName = readOnlyBox(this, QStringLiteral("txtName"), 1);
    m_txtInfo = readOnlyBox(this, QStringLiteral("txtInfo"), 3);

    m_lblTo = new QLabel(QStringLiteral("送信先"), this);
    m_lblTo->setObjectName(QStringLiteral("lblTo"));
    m_lblTo->hide();
    m_cboTo = new QComboBox(this);
    m_cboTo->setObjectName(QStringLiteral("cboTo"));
    m_cboTo->hide();

    auto* nameLabel = new QLabel(QStringLiteral("送信者名"), this);
    m_txtMyName = new QLineEdit(board.ownName(), this);
    m_txtMyName->setObjectName(QStringLiteral("txtMyName"));
    auto* messageLabel = new QLabel(QStringLiteral("内容"), this);
    m_txtMessage = new QLineEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    // The name and the text travel between "," and ";" of the message.
    basCommonGeneral::installKeyFilter(m_txtMyName);
    basCommonGeneral::installKeyFilter(m_txtMessage);
    m_cmbSubmit = new QPushButton(QStringLiteral("送信"), this);
    m_cmbSubmit->setObjectName(QStringLiteral("cmbSubmit"));
    m_cmbSubmit->setDefault(true);
    QPalette green = m_cmbSubmit->palette();
    green.setColor(QPalette::Button, QColor(192, 255, 192));
    m_cmbSubmit->setPalette(green);

    auto* sending = new QGridLayout;
    sending->addWidget(nameLabel, 0, 0);
    sending->addWidget(m_txtMyName, 0, 1);
    sending->addWidget(messageLabel, 1, 0);
    sending->addWidget(m_txtMessage, 1, 1);
    sending->addWidget(m_cmbSubmit, 0, 2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grdMessage, 1);
    layout->addWidget(m_picNewMessage);
    layout->addWidget(m_txtName);
    layout->addWidget(m_txtInfo);
    layout->addLayout(sending);
    // The design's size, or what the controls need in the font in use.
    layout->activate();
    setFixedSize(design.expandedTo(layout->totalMinimumSize()));

    m_timNewMessage.setObjectName(QStringLiteral("timNewMessage"));
    m_timNewMessage.setInterval(BlinkIntervalMs);
    connect(&m_timNewMessage, &QTimer::timeout, this, &frmMessage::timNewMessageTick);

    board.setMessageWindow(this);
    connect(&board, &MessageBoard::messageAdded, this, &frmMessage::messageAdded);
    connect(&board, &MessageBoard::lineLost, this, &QWidget::close);
    connect(m_grdMessage->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmMessage::currentRowChanged);
    connect(m_cmbSubmit, &QPushButton::clicked, this, &frmMessage::submitClicked);

    if (m_model->rowCount() > 0)
        moveToRow(m_model->rowCount() - 1, false);
}

frmMessage::~frmMessage()
{
    forget();
}

void frmMessage::reject()
{
    close();
}

void frmMessage::closeEvent(QCloseEvent* event)
{
    // As a plain window: the dialog's own handler would call reject(),
    // which closes here.
    QWidget::closeEvent(event);
    if (m_closed)
        return;
    basCommonGeneral::FocusMainForm(m_mainForm);
    forget();
    // The chat program ends with its message window.
    if (clsVezuvuEventSystem* events = MessageBoard::instance().eventSystem())
        events->RaisePrivateEvent(QStringLiteral("メッセージ"), QStringLiteral("UNLOAD"));
}

void frmMessage::forget()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timNewMessage.stop();
    MessageBoard& board = MessageBoard::instance();
    if (board.messageWindow() == this)
        board.setMessageWindow(nullptr);
    disconnect(&board, nullptr, this, nullptr);
}

void frmMessage::fitRows(int first, int last)
{
    if (first > last || first < 0)
        return;
    const QModelIndex topLeft = m_model->index(first, 0);
    const QModelIndex bottomRight = m_model->index(last, MessageListModel::ColumnCount - 1);
    ColumnWidth::WidenToContents(*m_grdMessage, topLeft, bottomRight);
    ColumnWidth::HeightenToContents(*m_grdMessage, topLeft, bottomRight);
}

void frmMessage::messageAdded(const clsMessageItem& item)
{
    m_model->appendLast();
    fitRows(m_model->rowCount() - 1, m_model->rowCount() - 1);
    moveToRow(m_model->rowCount() - 1, true);
    // Messages this station sent come back through the server too; they
    // are listed without the notice.
    if (item.FromPC != MessageBoard::instance().ownStation())
        startBlinking();
}

void frmMessage::moveToRow(int row, bool toTop)
{
    const QModelIndex index = m_model->index(row, 0);
    m_moving = true;
    m_grdMessage->setCurrentIndex(index);
    m_grdMessage->selectRow(row);
    if (toTop)
        m_grdMessage->scrollTo(index, QAbstractItemView::PositionAtTop);
    m_moving = false;
    showMessage(row);
}

void frmMessage::currentRowChanged(const QModelIndex& current)
{
    if (m_moving || !current.isValid())
        return;
    m_grdMessage->selectRow(current.row());
    showMessage(current.row());
}

void frmMessage::showMessage(int row)
{
    const QList<clsMessageItem>& messages = MessageBoard::instance().messages();
    if (row < 0 || row >= messages.size())
        return;
    const clsMessageItem& item = messages.at(row);
    m_txtName->setPlainText(QStringLiteral("【差出元】 ") + item.FromPC + u' ' + item.FromName);
    m_txtInfo->setPlainText(item.Message);
}

void frmMessage::submitClicked()
{
    if (m_txtMessage->text().isEmpty())
        return;
    MessageBoard& board = MessageBoard::instance();
    board.send(m_txtMyName->text(), m_txtMessage->text());
    m_txtMessage->clear();
    board.setOwnName(m_txtMyName->text());
}

void frmMessage::startBlinking()
{
    m_tickCount = 0;
    m_picNewMessage->show();
    m_timNewMessage.start();
}

void frmMessage::timNewMessageTick()
{
    ++m_tickCount;
    if (m_tickCount < BlinkTicks) {
        m_picNewMessage->setVisible(m_tickCount % 3 != 0);
    } else {
        m_picNewMessage->hide();
        m_timNewMessage.stop();
    }
}
