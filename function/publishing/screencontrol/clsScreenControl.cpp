/*
 * Turns calls into text commands for one display screen and passes the screen's answers on as
 * events. A command is a key, a colon and a value whose fields are parted by commas; the page and
 * menu methods build such values from cleaned texts and hand them to send(), which drops them
 * while the line is not connected. Pages and captions go out at once, while the MenuAdd methods
 * gather items in m_menu until MenuSend. In the other direction, line events are either forwarded
 * directly to m_events or handled here first, where a follow-up request is due.
 */
#include "clsScreenControl.h"

#include <common/CbasGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>

namespace {

const QString NetworkKey = QStringLiteral("NETWORK");
const QString PasswordItem = QStringLiteral("PASSWORD_SUB_1");

QString flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A screen command has no escaping: a text must not end the message ("|"),
// add a field (",") or an item (";"), whoever typed or imported it.
QString fieldText(const QString& text)
{
    return CbasGeneral::CleanFieldValue(text);
}

// The screen reads the names of field 5 apart at blanks and turns them back
// into commas itself.
QString classList(const QString& selectClass)
{
    QString names = selectClass;
    // The commas must become blanks before the cleaning, which would otherwise deal with them as
    // unwanted separators: "M21,W21" goes out as "M21 W21", still one field.
    names.replace(u',', u' ');
    return CbasGeneral::CleanFieldValue(names);
}

} // namespace

clsScreenControl::clsScreenControl(clsVezuvuConfigSystem* config, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_subLine(std::make_unique<clsVezuvuSubLineSystem>())
{
    if (config)
        m_subLine->setConfigSystemObject(config);
    m_subLine->setSubLineNetworkMode(VEZUVU_SUBLINE_CLIENT);
    mSubLineEvent = m_subLine->NewReceiver(QStringLiteral("clsScreenControl"));
    connect(mSubLineEvent.get(), &clsSubLineEventReceiver::NetworkConnect, this,
            &clsScreenControl::subLineConnected);
    // Nothing has to be sent on a disconnect or a failed attempt, so these two are wired straight
    // to the outgoing signals.
    connect(mSubLineEvent.get(), &clsSubLineEventReceiver::NetworkDisconnect, &m_events,
            &clsScreenControlEvents::DisConnect);
    connect(mSubLineEvent.get(), &clsSubLineEventReceiver::NetworkCannotConnect, &m_events,
            &clsScreenControlEvents::CannnotConnect);
    connect(mSubLineEvent.get(), &clsSubLineEventReceiver::DataArrival, this, &clsScreenControl::dataArrived);
}

clsScreenControl::~clsScreenControl()
{
    // Going sends nothing to the screen; the line's own object closes the
    // socket, and no event of it may reach a half-destroyed holder.
    mSubLineEvent->disconnect(this);
    // Two of the connections lead to m_events and not to this, so they need a disconnect of their
    // own.
    mSubLineEvent->disconnect(&m_events);
    mSubLineEvent->Release();
}

void clsScreenControl::Connect(const QString& HostValue, const QString& ProgramID, bool UniqueProgram)
{
    if (m_subLine->Connected())
        return;
    // The screens check the password of the settings; callers name the host
    // only. A value that already carries one keeps it.
    QString value = HostValue;
    // With a password "pw" set, "hall" becomes "hall,pw"; with none, no comma is added. The
    // pointer to the configuration is tested on each call because it turns null if that object
    // goes.
    if (!value.contains(u',') && m_config) {
        const QString password = m_config->Value(NetworkKey, PasswordItem);
        if (!password.isEmpty())
            value += u',' + password;
    }
    m_subLine->Connect(value, ProgramID, UniqueProgram);
}

QString clsScreenControl::HostValue() const
{
    return m_subLine->host();
}

bool clsScreenControl::Connected() const
{
    return m_subLine->Connected();
}

void clsScreenControl::DisConnect()
{
    if (m_subLine->Connected())
        m_subLine->Disconnect();
}

void clsScreenControl::send(const QString& key, const QString& value)
{
    if (!m_subLine->Connected())
        return;
    m_subLine->Send(-1, key + u':' + value);
}

void clsScreenControl::sendPage(const QString& item)
{
    if (!m_subLine->Connected())
        return;
    // Next must precede Change: it names the page that the change is to bring up.
    send(QStringLiteral("Next"), item);
    send(QStringLiteral("Change"));
}

void clsScreenControl::SetClockTelop(const QString& TelopValue, qint32 TelopColor)
{
    send(QStringLiteral("Info"), fieldText(TelopValue) + u',' + QString::number(TelopColor));
}

void clsScreenControl::ClearClockTelop()
{
    send(QStringLiteral("Info"));
}

void clsScreenControl::StartScreen()
{
    send(QStringLiteral("Start"));
}

void clsScreenControl::StopScreen()
{
    send(QStringLiteral("Stop"));
}

void clsScreenControl::SuspendScreen()
{
    send(QStringLiteral("Suspend"));
}

void clsScreenControl::SkipScreen()
{
    send(QStringLiteral("Skip"));
}

void clsScreenControl::ChangeScreen()
{
    send(QStringLiteral("Change"));
}

void clsScreenControl::EndScreen()
{
    send(QStringLiteral("End"));
}

void clsScreenControl::ShowStartList(const QString& SelectClass, bool)
{
    // The empty third field must stay, as it keeps the classes in field 5 and Heat in field 6:
    // StartList,High,,Endless,M21 W21,Heat.
    sendPage(QStringLiteral("StartList,High,,Endless,") + classList(SelectClass) + QStringLiteral(",Heat"));
}

void clsScreenControl::ShowResult(const QString& SelectClass)
{
    sendPage(QStringLiteral("Result,High,,Endless,") + classList(SelectClass));
}

void clsScreenControl::ShowResultWithHtml(const QString& SelectClass, const QString& HtmlSource)
{
    sendPage(QStringLiteral("ResultWithHtml,High,,Endless,") + classList(SelectClass) + u',' + fieldText(HtmlSource));
}

void clsScreenControl::ShowPicture(const QString& DefinitionFile)
{
    sendPage(QStringLiteral("Picture,High,,Endless,") + fieldText(DefinitionFile));
}

void clsScreenControl::MenuInit()
{
    m_menu.clear();
}

void clsScreenControl::MenuAddStartList(const QString& SelectClass, bool Heat)
{
    // Without Heat the sixth field is left empty but its comma stays, as in
    // "StartList,Normal,Repeat,,M21,;". The closing semicolon lets the next item be appended
    // directly.
    m_menu += QStringLiteral("StartList,Normal,Repeat,,") + classList(SelectClass) + u','
              + (Heat ? QStringLiteral("Heat") : QString()) + u';';
}

void clsScreenControl::MenuAddResult(const QString& SelectClass)
{
    m_menu += QStringLiteral("Result,Normal,Repeat,,") + classList(SelectClass) + u';';
}

void clsScreenControl::MenuAddPicture(const QString& DefinitionFile)
{
    m_menu += QStringLiteral("Picture,Normal,Repeat,,") + fieldText(DefinitionFile) + u';';
}

void clsScreenControl::MenuSend()
{
    // send() would drop the menu silently while disconnected and the clear below would then lose
    // it, so the check comes first. An empty menu is still sent.
    if (!m_subLine->Connected())
        return;
    send(QStringLiteral("Menu"), m_menu);
    send(QStringLiteral("Change"));
    m_menu.clear();
}

void clsScreenControl::AddTelop(const QString& TelopValue, qint32 TelopColor, bool Blink, bool Run, qint32 TimeLong,
                                qint32 TimeShort, bool HighPriority, bool EmergencyPriority)
{
    // Emergency wins when both flags are set. A blinking caption "Hi" in colour 255 with times 15
    // and 5 and high priority goes out as "Telop:Hi,255,15,5,True,False,High".
    const QString priority = EmergencyPriority ? QStringLiteral("Emergency")
                             : HighPriority    ? QStringLiteral("High")
                                               : QStringLiteral("Normal");
    send(QStringLiteral("Telop"), fieldText(TelopValue) + u',' + QString::number(TelopColor) + u','
                                      + QString::number(TimeLong) + u',' + QString::number(TimeShort) + u','
                                      + flag(Blink) + u',' + flag(Run) + u',' + priority);
}

void clsScreenControl::subLineConnected()
{
    // A holder may let the control go while it hears of the connection.
    const QPointer<clsScreenControl> self(this);
    emit m_events.Connect();
    if (!self)
        return;
    send(QStringLiteral("RequestContentsList"));
    send(QStringLiteral("RequestHtmlList"));
}

void clsScreenControl::dataArrived(qint32, const QString& key, const QString& value)
{
    if (key == u"ContentsList") {
        const QPointer<clsScreenControl> self(this);
        emit m_events.ContentsListReceived(value);
        // A contents list that arrives brings a fresh request for the HTML list. It is sent after
        // the event, whose handler may have deleted this object, hence the guard.
        if (self)
            send(QStringLiteral("RequestHtmlList"));
    } else if (key == u"HtmlList") {
        emit m_events.HtmlListReceived(value);
    }
}
