#include "frmWait.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

const QString WaitFont = QStringLiteral("Noto Sans CJK JP");

// What the information line says while the data library reads each part of
// the event.
QString readingText(const QString& item, const QString& value)
{
    if (item == u"セーブデータ読込")
        return QStringLiteral("セーブデータ読込中 - ") + value;
    if (item == u"クラスデータ読込")
        return QStringLiteral("クラスデータ読込中");
    if (item == u"Ｅカードデータ読込")
        return QStringLiteral("Ｅカードデータ読込中");
    if (item == u"オープンデータ読込")
        return QStringLiteral("当日参加枠データ読込中");
    if (item == u"Ｅカード予備データ読込")
        return QStringLiteral("予備カードデータ読込中");
    if (item == u"スタートリスト読込")
        return QStringLiteral("スタートリスト読込中");
    if (item == u"データソート")
        return value == u"100%" ? QStringLiteral("しばらくお待ち下さい") : QStringLiteral("データをソートしています");
    return QString();
}

} // namespace

frmWait::frmWait(clsNetwork* network, clsMainDataEventReceiver* dataReceiver, clsNetworkEventReceiver* networkReceiver,
                 QWidget* mainForm, std::function<void()> abortLine, QWidget* parent)
    : QWidget(parent), m_network(network), m_mainForm(mainForm), m_abortLine(std::move(abortLine))
{
    setObjectName(QStringLiteral("frmWait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // 4410 x 690 twips, in the screen's own pixels.
    setFixedSize(basCommonGeneral::TwipsToPixels(4410), basCommonGeneral::TwipsToPixels(690));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(background);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(QFont(WaitFont, 12));
    QPalette navy = m_label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_label1->setPalette(navy);
    m_label1->setText(network && network->IsNetworkServer() ? QStringLiteral("サーバ起動中")
                                                            : QStringLiteral("ネットワークに接続中"));

    m_lblInfomation = new QLabel(this);
    m_lblInfomation->setObjectName(QStringLiteral("lblInfomation"));
    QPalette black = m_lblInfomation->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_lblInfomation->setPalette(black);

    m_command1 = new QPushButton(QStringLiteral("中止"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    QPalette pink = m_command1->palette();
    pink.setColor(QPalette::Button, QColor(255, 192, 255));
    m_command1->setPalette(pink);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setVerticalSpacing(0);
    layout->addWidget(m_picture, 0, 0, 2, 1);
    layout->addWidget(m_label1, 0, 1);
    layout->addWidget(m_lblInfomation, 1, 1);
    layout->addWidget(m_command1, 0, 2, 2, 1);
    layout->setColumnStretch(1, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (dataReceiver) {
        connect(dataReceiver, &clsMainDataEventReceiver::MainDataStatusChange, this, &frmWait::mainDataStatusChange);
        connect(dataReceiver, &clsMainDataEventReceiver::NetworkConnect, this, &frmWait::networkConnect);
        connect(dataReceiver, &clsMainDataEventReceiver::NetworkDisconnect, this, &QWidget::close);
    }
    if (networkReceiver)
        connect(networkReceiver, &clsNetworkEventReceiver::StatusChange, this, &frmWait::statusChange);
    connect(m_command1, &QPushButton::clicked, this, &frmWait::abortClicked);
}

void frmWait::setTitle(const QString& title)
{
    if (!title.isEmpty())
        m_label1->setText(title);
}

void frmWait::setInfo(const QString& info)
{
    m_lblInfomation->setText(info);
    // A long step or a larger screen font needs more than the layout's
    // width: the window widens rather than cut what is being received.
    if (QLayout* grid = layout()) {
        grid->invalidate();
        const int needed = grid->totalMinimumSize().width();
        if (needed > width())
            setFixedWidth(needed);
    }
    m_lblInfomation->repaint();
}

void frmWait::mainDataStatusChange(const QString& item, const QString& value)
{
    const QString text = readingText(item, value);
    if (!text.isEmpty())
        setInfo(text);
}

void frmWait::statusChange(const QString& item, const QString& value)
{
    // The server holds the login back; the text says why and that the
    // join comes by itself.
    if (item == u"LoginWait") {
        setInfo(value);
        return;
    }
    if (item != u"データ受信")
        return;
    const qint64 bytes = value.toLongLong();
    if (bytes < DotBytes)
        return;
    const qint64 dots = bytes / DotBytes;
    if (dots == m_dotsShown)
        return;
    m_dotsShown = dots;
    setInfo(QStringLiteral("データ受信中 ") + QString(dots, u'.'));
}

void frmWait::networkConnect()
{
    basCommonGeneral::FocusMainForm(m_mainForm);
    hide();
    close();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void frmWait::abortClicked()
{
    if (m_abortLine)
        m_abortLine();
    else if (m_network)
        m_network->DisConnect();
    basCommonGeneral::FocusMainForm(m_mainForm);
    close();
}
