/*
 * Starts the tool in a fixed order: lock, client, window, client system, function facade, event
 * hookup and last the connection, whose events the window then turns into readers. A refused lock
 * or a failed client start returns false before the window is shown.
 */
#include "basEmitMain.h"

#include "frmEmitMain.h"

#include <devices/functionstart/basCommonFunction.h>
#include <system/client/clsVezuvuClientSystem.h>

#include <QtDebug>

namespace {

const QString Deliverable = QStringLiteral("VezuvuEmit");

} // namespace

// The lock folder is read from m_options because options has already been moved from; this relies
// on m_options being declared before m_instance.
basEmitMain::basEmitMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basEmitMain::~basEmitMain()
{
    // The window goes first, as its destructor still disconnects from receivers the client keeps.
    m_mainForm.reset();
    m_function.reset();
    m_client.reset();
}

bool basEmitMain::Main(const QStringList& arguments)
{
    if (!m_instance.takeLock())
        return false;

    const EmitCommandLine line = EmitCommandLine::parse(arguments);
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmEmitMain>(*m_client, line.mode);
    m_client->setMainForm(m_mainForm.get());
    const Status started = m_client->InitClientSystem(*basCommonClient::Registration(Deliverable));
    if (!started) {
        qWarning().noquote() << started.error();
        return false;
    }

    m_function = std::make_unique<basCommonFunction>(basCommonFunction::ClientHost(m_mainForm.get(), *m_client));
    m_function->InitStandardFunction();
    m_mainForm->setStandardFunction(m_function->StandardFunction());

    connect(m_mainForm.get(), &frmEmitMain::unloaded, this, &basEmitMain::finished);
    // The receivers exist only after InitClientSystem, and the handlers must be attached before
    // Connect, or an early connection event would be missed.
    m_mainForm->Form_Load();
    m_mainForm->show();
    m_client->ClientSystem()->Connect(line.connectionValue, true, QString());
    return true;
}
