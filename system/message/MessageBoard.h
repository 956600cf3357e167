#pragma once

// Library-internal: what the message library keeps once per process.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuEventSystem;
class clsVezuvuMessageSystem;
class clsVezuvuNetworkSystem;
class frmMessage;
class frmNewMessage;
class QWidget;

// One message as it arrived.
struct clsMessageItem {
    QString FromPC;   // the sending station's name
    QString FromName; // the sender's name as typed there; may be empty
    QString Message;
    QDateTime SendTime; // when it arrived here
};

// The most of a message's text that is kept and shown; a longer text is cut
// there and says so.
inline constexpr qsizetype MaxShownMessageChars = 4000;

// A Message body: the station and the sender's name separated by ",", then
// ";" and the text. Only the first ";" separates, so the text may hold more
// ";" and ","; a body without ";" is no message. A text longer than
// MaxShownMessageChars is cut, with a note of its full length.
std::optional<clsMessageItem> parseMessageBody(const QString& body, const QDateTime& arrival);

// The process's messages, the line they travel on and the open windows. The
// class and both windows follow the line through it: an arrival is added to
// the list before any window hears of it.
class MessageBoard : public QObject {
    Q_OBJECT
public:
    static MessageBoard& instance();

    const QList<clsMessageItem>& messages() const { return m_messages; }

    void setCurrent(clsVezuvuMessageSystem* system);
    clsVezuvuMessageSystem* current() const;
    // Forgets everything of the current object: closes the windows, leaves
    // the line and empties the list.
    void reset();

    void setNetworkSystem(clsVezuvuNetworkSystem* networkSystem);
    clsNetwork* network() const;
    bool lineConnected() const;
    // This station as the server lists it.
    QString ownStation() const;
    void setEventSystem(clsVezuvuEventSystem* eventSystem) { m_eventSystem = eventSystem; }
    clsVezuvuEventSystem* eventSystem() const { return m_eventSystem; }
    void setMainForm(QWidget* mainForm);
    QWidget* mainForm() const;

    // The operator's own name, typed in the message window; kept in memory
    // only.
    QString ownName() const { return m_ownName; }
    void setOwnName(const QString& name) { m_ownName = name; }

    frmMessage* messageWindow() const;
    void setMessageWindow(frmMessage* window);
    frmNewMessage* popup() const;
    void setPopup(frmNewMessage* window);

    // Opens a new message window, or focuses the open one.
    void openMessageWindow();
    // Sends a message to every station that takes messages, through the
    // server; it comes back here like any other.
    void send(const QString& senderName, const QString& text);

signals:
    // A message was added at the end of the list.
    void messageAdded(const clsMessageItem& item);
    // The line dropped: the list is empty and the windows close.
    void lineLost();

private:
    MessageBoard() = default;
    void arrival(const QString& body);
    void disconnected();
    void releaseReceiver();

    QList<clsMessageItem> m_messages;
    QPointer<clsVezuvuMessageSystem> m_current;
    QPointer<clsVezuvuNetworkSystem> m_networkSystem;
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
    clsVezuvuEventSystem* m_eventSystem = nullptr;
    QPointer<QWidget> m_mainForm;
    QString m_ownName;
    QPointer<frmMessage> m_messageWindow;
    QPointer<frmNewMessage> m_popup;
};
