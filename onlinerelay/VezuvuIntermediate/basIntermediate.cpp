/*
 * Builds the program's objects in the order they depend on each other and takes them down in
 * reverse. Main() creates the client and the window, runs the client start-up, makes the data
 * object from the client's parts, and connects last. The window's closing is passed on as
 * finished().
 */
#include "basIntermediate.h"

#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/dialup/VBRas32.h>
#include <system/client/clsVezuvuClientSystem.h>

namespace {

const QString Deliverable = QStringLiteral("VezuvuIntermediate");

} // namespace

basIntermediate::basIntermediate(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
}

basIntermediate::~basIntermediate()
{
    // The window refers to the client and the data object, and the data object was built on the
    // client's parts, so each goes before what it uses.
    m_mainForm.reset();
    m_intermediate.reset();
    m_client.reset();
}

bool basIntermediate::Main(const QStringList& arguments)
{
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    // Without a factory the window receives null and creates the system's dial-up itself.
    m_mainForm = std::make_unique<frmIntermediate>(
        *m_client, m_options.dialup ? m_options.dialup() : std::unique_ptr<VBRas32>(), m_options.intervals);
    m_client->setMainForm(m_mainForm.get());
    if (m_options.beep)
        m_mainForm->setBeep(m_options.beep);
    if (m_options.question)
        m_mainForm->setQuestion(m_options.question);
    if (!m_client->StartClientProgram(Deliverable, frmIntermediate::Caption(), m_options.refuse)) {
        m_mainForm.reset();
        return false;
    }
    m_intermediate = std::make_unique<clsIntermediateData>(*m_client->DataEventReceiver(),
                                                           *m_client->NetworkEventReceiver(),
                                                           *m_client->MainDataObject(), m_client->NetworkObject(),
                                                           m_client->EventSystem());
    connect(m_mainForm.get(), &frmIntermediate::unloaded, this, &basIntermediate::finished);
    // Loading comes before Connect(), so the window already listens when the connection is
    // reported.
    m_mainForm->Form_Load(*m_intermediate);
    m_mainForm->show();
    // The whole command line is the connection value. It may hold a
    // password, so it is never logged.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
