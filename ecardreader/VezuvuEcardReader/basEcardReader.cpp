/*
 * Starts the card reader program and owns its parts. Main() takes the instance lock, brings up the
 * client with the main form, builds the listener and the objects that depend on it, hands them to
 * the form, and connects last. The destructor takes the parts down with the users before what they
 * use.
 */
#include "basEcardReader.h"

#include "frmClassicReader.h"

#include <devices/functionstart/basCommonFunction.h>
#include <ecardreader/station/clsEcardDataListener.h>
#include <ecardreader/station/clsEcardIDSelector.h>
#include <ecardreader/station/clsEcardRegister.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <system/client/clsVezuvuClientSystem.h>


namespace {

const QString Deliverable = QStringLiteral("VezuvuEcardReader");

} // namespace

// The lock folder is read from m_options because the options parameter has already been moved
// from.
basEcardReader::basEcardReader(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basEcardReader::~basEcardReader()
{
    // The form goes first, since it holds plain pointers to the station objects; the client, which
    // the others draw on, goes last.
    m_mainForm.reset();
    m_entryCodes.reset();
    m_registrar.reset();
    m_selector.reset();
    m_listener.reset();
    m_function.reset();
    m_client.reset();
}

bool basEcardReader::Main(const QStringList& arguments)
{
    // Nothing has been built yet, so a refused lock leaves nothing to undo.
    if (!m_instance.takeLock())
        return false;

    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmClassicReader>(*m_client);
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, QStringLiteral("Ｅカードリーダー"), m_options.refuse))
        return false;

    m_function = std::make_unique<basCommonFunction>(basCommonFunction::ClientHost(m_mainForm.get(), *m_client));
    m_function->InitStandardFunction();

    // Must precede the selector and the registrar, which are constructed with a reference to it.
    m_listener = std::make_unique<clsEcardDataListener>(clsEcardDataListener::Sources{
        m_client->NetworkEventReceiver(), m_client->DataEventReceiver(), m_client->MainDataObject(),
        m_client->ErrorSystem(), m_client->EventSystem()});
    m_selector = std::make_unique<clsEcardIDSelector>(*m_client->MainDataObject(), *m_listener);
    m_registrar = std::make_unique<clsEcardRegister>(m_client->NetworkObject(), *m_listener);
    m_entryCodes = std::make_unique<clsEntryCodeList>(m_client->NetworkEventReceiver(), m_client->DataEventReceiver(),
                                                      m_client->ErrorSystem());

    frmClassicReader::Station station;
    station.facade = m_function->StandardFunction();
    station.listener = m_listener.get();
    station.selector = m_selector.get();
    station.registrar = m_registrar.get();
    station.entryCodes = m_entryCodes.get();
    m_mainForm->setStation(station);
    // Connected before Form_Load() so that an unload during loading is passed on.
    connect(m_mainForm.get(), &frmClassicReader::unloaded, this, &basEcardReader::finished);
    m_mainForm->Form_Load();
    m_mainForm->show();
    // The whole command line is the connection value; a host given without
    // its password takes the one handed over in VEZUVU_PASSWORD.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    // True means the reader is up; the outcome of Connect() is not looked at here.
    return true;
}
