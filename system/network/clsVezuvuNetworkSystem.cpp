/*
 * Ties one network end to the program: settings and callbacks come in, events and errors go out.
 * ConfigSystemObject supplies the port, NetworkMode then builds the server or client end a single
 * time, and that end reports back through this object. Its events are passed to the registered
 * receivers as signals, while its failures go to whichever error callback the host has set, with a
 * fallback where one is missing. New receivers register with the newest system object, which is
 * tracked in a file-level pointer.
 */
#include "clsVezuvuNetworkSystem.h"

#include "frmNetworkClient.h"
#include "frmNetworkServer.h"

#include <common/CbasGeneral.h>

#include <QSysInfo>
#include <QtDebug>

namespace {

clsVezuvuNetworkSystem* s_current = nullptr;

const QString ConfigKey = QStringLiteral("NETWORK");
const QString PortItem = QStringLiteral("PORT_MAIN");
const QString ClockItem = QStringLiteral("SET_SYSTEM_CLOCK");

// The generic text of an application-defined error, which is what a host
// sees when it sets the mode twice.
const QString ApplicationError = QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");

struct OptionSection {
    QString key;
    QString text;
};

// A line starting with "#" opens a section keyed by the rest of the line,
// upper-cased, without commas and untrimmed; each following line up to the
// next "#" line is added with ";" after it. Lines before the first section
// belong to none.
QList<OptionSection> optionSections(const QStringList& lines)
{
    QList<OptionSection> sections;
    for (const QString& line : lines) {
        if (line.startsWith(u'#')) {
            QString key = line.mid(1).toUpper();
            key.remove(MainLine::FieldSeparator);
            // Sections with the same key are not merged: two equal headings give two sections, and
            // so two events per receiver.
            sections.append({key, QString()});
        } else if (!sections.isEmpty()) {
            sections.last().text += line + MainLine::ListSeparator;
        }
    }
    return sections;
}

} // namespace

clsVezuvuNetworkSystem::clsVezuvuNetworkSystem(QObject* parent)
    : QObject(parent)
{
    s_current = this;
}

clsVezuvuNetworkSystem::~clsVezuvuNetworkSystem()
{
    // The end may still call back into the system while it shuts down.
    m_network.reset();
    // An older object destroyed after a newer one was made must leave the newer one registered.
    // When the newest goes, the pointer becomes null even if an older object still lives.
    if (s_current == this)
        s_current = nullptr;
}

clsVezuvuNetworkSystem* clsVezuvuNetworkSystem::current()
{
    return s_current;
}

// Keys are matched exactly, including case, and an unknown key gives a null string. The item plays
// no part in the result.
QString clsVezuvuNetworkSystem::GetStatus(const QString& key, const QString& item) const
{
    if (key == u"Name")
        return QStringLiteral("VezuvuNetwork");
    // The minor number is padded to two digits and the patch to four, so 1, 2 and 3 give
    // "1.02.0003".
    if (key == u"Version")
        return QStringLiteral("%1.%2.%3")
            .arg(VEZUVU_VERSION_MAJOR)
            .arg(VEZUVU_VERSION_MINOR, 2, 10, QChar(u'0'))
            .arg(VEZUVU_VERSION_PATCH, 4, 10, QChar(u'0'));
    if (key == u"再接続")
        return m_reconnecting ? QStringLiteral("True") : QStringLiteral("False");
    if (key == u"イベントハンドラ数")
        return QString::number(m_receivers.count());
    if (key == u"サーバ名")
        return m_serverName;
    if (key == u"ローカルホスト名")
        return QSysInfo::machineHostName();
    if (key == u"イベントハンドラ名")
        return m_receivers.hostNames().join(MainLine::FieldSeparator);
    return QString();
}

std::shared_ptr<clsNetworkEventReceiver> clsVezuvuNetworkSystem::NewReceiver(const QString& hostName)
{
    auto receiver = std::make_shared<clsNetworkEventReceiver>();
    // Called on an older system object, this still registers with the newest one; the object
    // itself is used only when none is current.
    clsVezuvuNetworkSystem* registry = s_current ? s_current : this;
    registry->AddReceiver(receiver, hostName);
    return receiver;
}

void clsVezuvuNetworkSystem::ErrorSystemObject(ErrorAccess errors)
{
    m_errors = std::move(errors);
}

void clsVezuvuNetworkSystem::ConfigSystemObject(ConfigAccess config)
{
    m_config = std::move(config);
    // Without a reader the port keeps the value it had, either the default or one given to
    // setPort.
    if (!m_config.value)
        return;
    const QString text = m_config.value(ConfigKey, PortItem);
    if (!text.isEmpty()) {
        // The number is not range-checked here; the client end refuses to start a connection with
        // a port outside 1 to 65535.
        m_port = MainLine::readNumber(text);
    } else {
        m_port = MainLine::DefaultPort;
        if (m_config.setValue)
            m_config.setValue(ConfigKey, PortItem, QString::number(MainLine::DefaultPort));
    }
}

Status clsVezuvuNetworkSystem::NetworkMode(VezuvuNetworkConst mode)
{
    // A nonzero mode marks the end as already made.
    if (m_mode != 0)
        return Status::failure(ApplicationError);
    // Any value other than the server mode selects the client.
    const VezuvuNetworkConst effective = mode == VEZUVU_SERVER_MODE ? VEZUVU_SERVER_MODE : VEZUVU_CLIENT_MODE;
    std::unique_ptr<clsNetwork> network;
    if (m_factory) {
        network = m_factory(effective, *this);
    } else if (effective == VEZUVU_SERVER_MODE) {
        network = std::make_unique<frmNetworkServer>(*this);
    } else {
        network = std::make_unique<frmNetworkClient>(*this);
    }
    // A factory may return null. The mode is still 0 then, so NetworkMode can be called again.
    if (!network)
        return Status::failure(QStringLiteral("ネットワークオブジェクトを作成できません。"));
    m_mode = effective;
    // Until this line NetworkObject() is null and lineUp() is false, so an end cannot rely on
    // either in its constructor.
    m_network = std::move(network);
    return Status::success();
}

bool clsVezuvuNetworkSystem::mayChangeSystemClock() const
{
    if (!m_config.value)
        return false;
    // The item is read at each call, not kept. Both "1" and "true" in any letter case allow the
    // change; an empty text does not.
    const QString text = CbasGeneral::Trim(m_config.value(ConfigKey, ClockItem));
    return text == u"1" || text.compare(u"True", Qt::CaseInsensitive) == 0;
}

void clsVezuvuNetworkSystem::setConnection(const QString& serverName, const QString& password)
{
    m_serverName = serverName;
    m_password = password;
}

void clsVezuvuNetworkSystem::raiseNetworkError(const QString& text) const
{
    // This is the last stop of the fallbacks below: without a callback the text goes to the log.
    if (m_errors.raiseNetworkError)
        m_errors.raiseNetworkError(text);
    else
        qWarning().noquote() << text;
}

void clsVezuvuNetworkSystem::collectNetworkError(const QString& text) const
{
    // Without a collector a repeat is raised like a first failure, so that it is not lost.
    if (m_errors.collectError)
        m_errors.collectError(text);
    else
        raiseNetworkError(text);
}

void clsVezuvuNetworkSystem::raiseCountedNetworkError(const QString& kind, const QString& text) const
{
    if (m_errors.raiseCountedError)
        m_errors.raiseCountedError(kind, text);
    else
        raiseNetworkError(text);
}

void clsVezuvuNetworkSystem::raiseListedError(const QString& kind, const QString& text) const
{
    // The fallback goes step by step from listed to counted to plain network error to log. The
    // kind is dropped once no counted callback is there either.
    if (m_errors.raiseListedError)
        m_errors.raiseListedError(kind, text);
    else
        raiseCountedNetworkError(kind, text);
}

void clsVezuvuNetworkSystem::raiseLocalNetworkError(const QString& text) const
{
    if (m_errors.raiseLocalError)
        m_errors.raiseLocalError(text);
    else
        raiseNetworkError(text);
}

void clsVezuvuNetworkSystem::raiseFileNotice(const QString& text) const
{
    // Unlike raiseFileError, a notice never falls back to the network error, since it reports no
    // failure.
    if (m_errors.raiseFileError)
        m_errors.raiseFileError(text);
    else
        qWarning().noquote() << text;
}

void clsVezuvuNetworkSystem::raiseCountedFileError(const QString& kind, const QString& text) const
{
    // The fallback is the counted network error rather than raiseFileError, because only the
    // former still takes the kind.
    if (m_errors.raiseCountedFileError)
        m_errors.raiseCountedFileError(kind, text);
    else
        raiseCountedNetworkError(kind, text);
}

void clsVezuvuNetworkSystem::raiseFileError(const QString& text) const
{
    if (m_errors.raiseFileError)
        m_errors.raiseFileError(text);
    else
        raiseLocalNetworkError(text);
}

int clsVezuvuNetworkSystem::AddReceiver(const std::shared_ptr<clsNetworkEventReceiver>& receiver,
                                        const QString& hostName)
{
    m_receivers.add(receiver, hostName);
    // The receiver must not be null, as its number is read after the list has taken it.
    return receiver->number();
}

void clsVezuvuNetworkSystem::RemoveReceiver(int number)
{
    m_receivers.remove(number);
}

void clsVezuvuNetworkSystem::RaiseNetworkConnect()
{
    // The server asks its end for the name, the client uses the one from setConnection. The null
    // test matters while the end is being destroyed: unique_ptr::reset clears the pointer before
    // it deletes, with the mode still set.
    const QString host = m_mode == VEZUVU_SERVER_MODE && m_network
                             ? m_network->ClientName(MainLine::ServerIndex)
                             : m_serverName;
    const QString value = MainLine::hostValue(host, m_password);
    // A handler may take the line down; later receivers then hear nothing.
    m_receivers.raise([&](clsNetworkEventReceiver& r) {
        // The end must already report Connected() when it raises this event, or no receiver hears
        // it.
        if (lineUp())
            emit r.NetworkConnect(value);
    });
}

// There is no lineUp() test, because the client end clears its connected flag before it calls
// this. It also does so after a failed attempt, so a disconnect can arrive without a connect
// before it.
void clsVezuvuNetworkSystem::RaiseNetworkDisconnect()
{
    if (m_errors.clearNote)
        m_errors.clearNote();
    m_receivers.raise([](clsNetworkEventReceiver& r) { emit r.NetworkDisconnect(); });
}

void clsVezuvuNetworkSystem::RaiseNetworkConstructionChange()
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) {
        // A station table that arrives before the line counts as up is not announced.
        if (lineUp())
            emit r.NetworkConstructionChange();
    });
}

// Sent whether or not the line is up, since the client end also reports login progress and waiting
// through it.
void clsVezuvuNetworkSystem::RaiseStatusChange(const QString& item, const QString& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.StatusChange(item, value); });
}

void clsVezuvuNetworkSystem::RaiseMessageArrival(const QString& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.MessageArrival(value); });
}

// The client end passes nullopt when the message body has no separator after the index, so
// receivers must tell a missing list from an empty one.
void clsVezuvuNetworkSystem::RaiseChangeDataArrival(const std::optional<QStringList>& value, qint32 changeUserIndex)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.ChangeDataArrival(value, changeUserIndex); });
}

void clsVezuvuNetworkSystem::RaiseOptionDataArrival(const std::optional<QStringList>& lines)
{
    if (!lines)
        return;
    // All receivers get one section before the next is raised.
    for (const OptionSection& section : optionSections(*lines)) {
        m_receivers.raise([&](clsNetworkEventReceiver& r) {
            // Each receiver gets a list of its own.
            const QStringList entries =
                section.text.isEmpty() ? QStringList() : section.text.split(MainLine::ListSeparator);
            // The lines "#a,b", "x" and "y" become the key "AB" and the text "x;y;", which splits
            // into "x", "y" and a final empty entry. A heading without lines gives an empty list
            // instead.
            emit r.OptionDataArrival(section.key, entries);
        });
    }
}

void clsVezuvuNetworkSystem::RaiseStartListArrival(const std::optional<QStringList>& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.StartListArrival(value); });
}

void clsVezuvuNetworkSystem::RaiseClassListArrival(const std::optional<QStringList>& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.ClassListArrival(value); });
}

void clsVezuvuNetworkSystem::RaiseOpenDataArrival(const std::optional<QStringList>& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.OpenDataArrival(value); });
}

void clsVezuvuNetworkSystem::RaiseEmitDataArrival(const std::optional<QStringList>& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.EmitDataArrival(value); });
}

void clsVezuvuNetworkSystem::RaiseSpareCardDataArrival(const std::optional<QStringList>& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.SpareCardDataArrival(value); });
}

void clsVezuvuNetworkSystem::RaiseRequestArrival(qint32 clientIndex, const QString& requestCommand)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.RequestArrival(clientIndex, requestCommand); });
}

void clsVezuvuNetworkSystem::RaiseExtraDataArrival(qint32 clientIndex, const QString& key, const QString& value)
{
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.ExtraDataArrival(clientIndex, key, value); });
}

// The client end calls this after each attempt to send, including one that failed, so the event
// does not prove delivery.
void clsVezuvuNetworkSystem::RaiseNetworkCommandSent(qint32 clientIndex, const QString& dataContents)
{
    const QString shown = MainLine::withoutPassword(dataContents);
    m_receivers.raise([&](clsNetworkEventReceiver& r) { emit r.NetworkCommandSent(clientIndex, shown); });
}

void clsVezuvuNetworkSystem::RaiseNetworkCommandReceived(qint32 clientIndex, const QString& dataType,
                                                          const QString& dataContents)
{
    // The body arrives here without its command, so the type is passed along for the masking. The
    // client end raises this before it acts on the message.
    const QString shown = MainLine::bodyWithoutPassword(dataType, dataContents);
    m_receivers.raise(
        [&](clsNetworkEventReceiver& r) { emit r.NetworkCommandReceived(clientIndex, dataType, shown); });
}
