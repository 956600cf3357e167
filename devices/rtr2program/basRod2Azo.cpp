/*
 * Takes the one-copy lock, builds the client and then the window on it, and asks for the
 * connection last, when the window already listens for the result. A refused lock or a failed
 * client start returns false before the window is shown.
 */
#include "basRod2Azo.h"

#include "frmRod2Azo.h"

#include <system/client/clsVezuvuClientSystem.h>

#include <QtDebug>

namespace {

const QString Deliverable = QStringLiteral("VezuvuRod2Azo");

} // namespace

basRod2Azo::basRod2Azo(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basRod2Azo::~basRod2Azo()
{
    // The window holds a reference to the client, so it must go first.
    m_mainForm.reset();
    m_client.reset();
}

bool basRod2Azo::Main(const QStringList& arguments)
{
    if (!m_instance.takeLock())
        return false;

    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmRod2Azo>(*m_client);
    m_client->setMainForm(m_mainForm.get());
    const Status started = m_client->InitClientSystem(*basCommonClient::Registration(Deliverable));
    if (!started) {
        qWarning().noquote() << started.error();
        return false;
    }
    connect(m_mainForm.get(), &frmRod2Azo::unloaded, this, &basRod2Azo::finished);
    m_mainForm->Form_Load();
    m_mainForm->show();
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
