/*
 * Keeps the process's one message list and passes it between the main line and the windows. An
 * arrival is parsed, appended, signalled and, when neither window is open, shown in a new pop-up;
 * a disconnection empties the list. send() adds nothing to the list itself, since a sent message
 * is listed only when the line brings it back. setNetworkSystem() has to come before any message
 * can arrive or leave, and reset() lets go of everything again.
 */
#include "MessageBoard.h"

#include "clsVezuvuMessageSystem.h"
#include "frmMessage.h"
#include "frmNewMessage.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QWidget>

namespace {

// The library's receivers carry its file name.
const QString LibraryName = QStringLiteral("VezuvuMessage");

// Laying out a text of megabytes in the pop-up and the list would hold the
// whole program for a minute; nobody reads that much of a chat line anyway.
QString shownText(const QString& text)
{
    if (text.size() <= MaxShownMessageChars)
        return text;
    qsizetype kept = MaxShownMessageChars;
    // Sizes count UTF-16 units. If unit 4000 is the first half of a surrogate pair, the cut moves
    // back to 3999, so that no half character is left at the end.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept)
           + QStringLiteral("\n（メッセージが長すぎるため、先頭の %1 文字だけを表示しています。全体は %2 文字です。）")
                 .arg(MaxShownMessageChars)
                 .arg(text.size());
}

} // namespace

std::optional<clsMessageItem> parseMessageBody(const QString& body, const QDateTime& arrival)
{
    const qsizetype separator = body.indexOf(MainLine::ListSeparator);
    if (separator < 0)
        return std::nullopt;
    // "PC2,A;x;y" gives the station PC2, the name A and the text "x;y", because only the part
    // before the first ";" is split at commas.
    const QString head = body.left(separator);
    const QString comma(MainLine::FieldSeparator);
    return clsMessageItem{CbasGeneral::GetField(head, 1, comma), CbasGeneral::GetField(head, 2, comma),
                          shownText(body.mid(separator + 1)), arrival};
}

MessageBoard& MessageBoard::instance()
{
    static MessageBoard board;
    return board;
}

void MessageBoard::setCurrent(clsVezuvuMessageSystem* system)
{
    // Only the operator's name is forgotten with a change of the current object; the messages, the
    // line and the windows stay as they are.
    m_current = system;
    m_ownName.clear();
}

clsVezuvuMessageSystem* MessageBoard::current() const
{
    return m_current;
}

frmMessage* MessageBoard::messageWindow() const
{
    return m_messageWindow;
}

void MessageBoard::setMessageWindow(frmMessage* window)
{
    m_messageWindow = window;
}

frmNewMessage* MessageBoard::popup() const
{
    return m_popup;
}

void MessageBoard::setPopup(frmNewMessage* window)
{
    m_popup = window;
}

void MessageBoard::reset()
{
    // The windows close first, while the line, the event system and the main form are still set
    // for whatever closing them needs. Both pointers are QPointers, so a window that is already
    // deleted reads as null and is skipped.
    if (m_popup)
        m_popup->close();
    if (m_messageWindow)
        m_messageWindow->close();
    releaseReceiver();
    m_networkSystem = nullptr;
    m_eventSystem = nullptr;
    m_mainForm = nullptr;
    m_messages.clear();
    m_ownName.clear();
    m_current = nullptr;
}

void MessageBoard::releaseReceiver()
{
    if (!m_receiver)
        return;
    // The receiver is shared, so it may live on after the reset below; disconnecting it keeps its
    // later signals away from the board.
    QObject::disconnect(m_receiver.get(), nullptr, this, nullptr);
    m_receiver->Release();
    m_receiver.reset();
}

void MessageBoard::setNetworkSystem(clsVezuvuNetworkSystem* networkSystem)
{
    // The old receiver goes first, even when the same system is set again, so there is one
    // connection at most and a message is not listed twice. A null system just leaves the line.
    releaseReceiver();
    m_networkSystem = networkSystem;
    if (!networkSystem)
        return;
    m_receiver = networkSystem->NewReceiver(LibraryName);
    connect(m_receiver.get(), &clsNetworkEventReceiver::MessageArrival, this, &MessageBoard::arrival);
    connect(m_receiver.get(), &clsNetworkEventReceiver::NetworkDisconnect, this, &MessageBoard::disconnected);
}

clsNetwork* MessageBoard::network() const
{
    // Null before a system is set and also once the system has been destroyed, as m_networkSystem
    // is a QPointer. The line is asked for on each call and not kept, so callers have to check the
    // result every time.
    return m_networkSystem ? m_networkSystem->NetworkObject() : nullptr;
}

bool MessageBoard::lineConnected() const
{
    const clsNetwork* line = network();
    return line && line->Connected();
}

QString MessageBoard::ownStation() const
{
    const clsNetwork* line = network();
    return line ? line->ClientName(line->MyClientIndex()) : QString();
}

void MessageBoard::setMainForm(QWidget* mainForm)
{
    m_mainForm = mainForm;
}

QWidget* MessageBoard::mainForm() const
{
    return m_mainForm;
}

void MessageBoard::arrival(const QString& body)
{
    const std::optional<clsMessageItem> item = parseMessageBody(body, ProgramClock::now());
    if (!item)
        return;
    m_messages.append(*item);
    emit messageAdded(*item);
    // An open window can take the item from the signal above, so no pop-up is made for it. The
    // test relies on the windows being registered through setMessageWindow() and setPopup().
    if (m_messageWindow || m_popup)
        return;
    auto* popup = new frmNewMessage(m_mainForm);
    basCommonGeneral::ShowForm(popup, 0, m_mainForm);
}

void MessageBoard::disconnected()
{
    // Emptied before the signal, so that a slot of lineLost already finds no messages. The
    // receiver is kept, as only releaseReceiver() gives it up.
    m_messages.clear();
    emit lineLost();
}

void MessageBoard::openMessageWindow()
{
    if (m_messageWindow) {
        m_messageWindow->activateWindow();
        m_messageWindow->setFocus();
        return;
    }
    auto* window = new frmMessage(m_mainForm);
    basCommonGeneral::ShowForm(window, 0, m_mainForm);
}

void MessageBoard::send(const QString& senderName, const QString& text)
{
    clsNetwork* line = network();
    if (!line)
        return;
    // Names and text travel unescaped between "," and ";", so each is made
    // safe whatever reached the text boxes.
    const QString body = CbasGeneral::CleanFieldValue(ownStation()) + MainLine::FieldSeparator
                         + CbasGeneral::CleanFieldValue(senderName) + MainLine::ListSeparator
                         + CbasGeneral::CleanFieldValue(text);
    // The station PC2, the name A and the text Hello travel as "PC2,A;Hello", the form that
    // parseMessageBody() takes apart on arrival.
    line->SendData(MainLine::ServerIndex, MainLine::buildMessage(MainLine::Command::Message, body));
}
