#include "frmOndrelServer.h"

#include "OndrelServer.h"
#include "ctlEcardOnline.h"

#include <platform/serial/SerialPortNumber.h>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmOndrelServer::frmOndrelServer(const QString& folder, LineClock* clock, QWidget* parent)
    : QWidget(parent)
    , m_server(new OndrelServer(folder, clock, this))
    , m_unit1(new ctlEcardOnline(folder, this))
    , m_unit2(new ctlEcardOnline(folder, this))
    , m_txtAT(new QLineEdit(this))
    , m_cmdAT(new QPushButton(QStringLiteral("発行"), this))
    , m_lblTagNo(new QLabel(this))
    , m_lblCount(new QLabel(this))
    , m_lblSocket(new QLabel(this))
    , m_lblFailure(new QLabel(this))
{
    setWindowTitle(QStringLiteral("オンラインコントロールサーバ Ver.1.4"));
    m_unit1->setObjectName(QStringLiteral("ctlEcard250Reader1"));
    m_unit2->setObjectName(QStringLiteral("ctlEcard250Reader2"));
    // The units time the silences between lays on the same clock.
    m_unit1->setLineClock(clock);
    m_unit2->setLineClock(clock);
    m_txtAT->setObjectName(QStringLiteral("txtAT"));
    m_cmdAT->setObjectName(QStringLiteral("cmdAT"));
    m_lblTagNo->setObjectName(QStringLiteral("lblTagNo"));
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblSocket->setObjectName(QStringLiteral("lblSocket"));
    m_lblFailure->setObjectName(QStringLiteral("lblFailure"));
    m_cmdAT->setEnabled(false);
    QFont big = m_lblTagNo->font();
    big.setPointSizeF(big.pointSizeF() * 2.5);
    big.setBold(true);
    m_lblTagNo->setFont(big);
    QPalette red = m_lblFailure->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lblFailure->setPalette(red);
    m_lblFailure->setWordWrap(true);
    m_lblFailure->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_unit1);
    layout->addWidget(m_unit2);
    auto* at = new QHBoxLayout;
    at->addWidget(new QLabel(QStringLiteral("ＡＴコマンド"), this));
    at->addWidget(m_txtAT, 1);
    at->addWidget(m_cmdAT);
    layout->addLayout(at);
    auto* counts = new QHBoxLayout;
    counts->addWidget(m_lblTagNo, 1);
    counts->addWidget(m_lblCount);
    counts->addWidget(m_lblSocket);
    layout->addLayout(counts);
    layout->addWidget(m_lblFailure);

    wireUnit(1, m_unit1);
    wireUnit(2, m_unit2);
    connect(m_cmdAT, &QPushButton::clicked, this, &frmOndrelServer::cmdAT_Click);
    connect(m_server, &OndrelServer::TagNoChanged, this,
            [this](qint32 card) { m_lblTagNo->setText(QString::number(card)); });
    connect(m_server, &OndrelServer::CountChanged, this,
            [this](int count) { m_lblCount->setText(QString::number(count)); });
    connect(m_server, &OndrelServer::SocketCountChanged, this,
            [this](int count) { m_lblSocket->setText(QString::number(count)); });
    connect(m_server, &OndrelServer::Failure, this, &frmOndrelServer::showFailure);
}

frmOndrelServer::~frmOndrelServer() = default;

void frmOndrelServer::Start(quint16 port)
{
    m_server->Start(port);
}

void frmOndrelServer::wireUnit(int n, ctlEcardOnline* unit)
{
    const QString name = n == 1 ? QStringLiteral("ユニット１") : QStringLiteral("ユニット２");
    connect(unit, &ctlEcardOnline::Connected, this, [this, n, unit, name] {
        // The device goes with the number, so the log tells which cable it was.
        m_server->AddLog(name + QStringLiteral("接続,") + SerialPortNumber::describe(unit->ComPort(), unit->device()));
        if (n == 1)
            m_cmdAT->setEnabled(true);
    });
    connect(unit, &ctlEcardOnline::DisConnected, this, [this, n, name] {
        m_server->AddLog(name + QStringLiteral("切断"));
        if (n == 1)
            m_cmdAT->setEnabled(false);
    });
    connect(unit, &ctlEcardOnline::Reading, this, [this, n](qint32 card) { m_server->RecordRead(n, card); });
}

void frmOndrelServer::cmdAT_Click()
{
    if (m_txtAT->text().isEmpty())
        return;
    m_unit1->Output(m_txtAT->text());
    m_txtAT->clear();
}

void frmOndrelServer::showFailure(const QString& text)
{
    m_lblFailure->setText(text);
}

void frmOndrelServer::closeEvent(QCloseEvent* event)
{
    m_server->CloseAll();
    QWidget::closeEvent(event);
}
