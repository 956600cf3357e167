/*
 * Starts the display program and owns its client, sub-line server and window. Main builds them in
 * the order they depend on each other and returns false at the first failure, leaving what was
 * made to the destructor. Once the window has closed, finished tells the owner.
 */
#include "basScreenMain.h"

#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>

#include <QMessageBox>
#include <QtDebug>

namespace {

const QString Deliverable = QStringLiteral("VezuvuScreen");

} // namespace

basScreenMain::basScreenMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    if (!m_options.showMessage) {
        m_options.showMessage = [](const QString& text) {
            QMessageBox::critical(nullptr, QStringLiteral("VezuvuScreen"), text);
        };
    }
}

basScreenMain::~basScreenMain()
{
    // The window listens to the other two, and the server was given the client's configuration
    // object, hence this order.
    m_mainForm.reset();
    m_subLine.reset();
    m_client.reset();
}

bool basScreenMain::Main(const QStringList& arguments)
{
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmScreen>(*m_client, m_options.screen);
    // Client and window need each other: the window takes the client when it is made, and the
    // client learns of the window before its start-up runs.
    m_client->setMainForm(m_mainForm.get());
    const Status started = m_client->InitClientSystem(*basCommonClient::Registration(Deliverable));
    if (!started) {
        qWarning().noquote() << started.error();
        return false;
    }
    if (!StartSubLineServer()) {
        m_options.showMessage(QStringLiteral("スクリーンコントローラ用サーバサービスを開始できません"));
        return false;
    }

    // Connected before the window shows, so a close during Form_Load is not missed.
    connect(m_mainForm.get(), &frmScreen::unloaded, this, &basScreenMain::finished);
    m_mainForm->show();
    m_mainForm->Form_Load(m_subLine.get(), basCommonClient::ConnectionValue(arguments));
    return true;
}

bool basScreenMain::StartSubLineServer()
{
    m_subLine = std::make_unique<clsVezuvuSubLineSystem>();
    m_subLine->setSubLineNetworkMode(VEZUVU_SUBLINE_SERVER);
    clsVezuvuConfigSystem* config = m_client->ConfigSystem();
    m_subLine->setConfigSystemObject(config);
    // Controllers log in with the same setting of their machine; empty
    // lets every controller in.
    const QString password = config->Value(QStringLiteral("NETWORK"), QStringLiteral("PASSWORD_SUB_1"));
    return m_subLine->StartServer(password);
}
