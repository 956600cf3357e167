#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsSubLineEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuSubLineSystem;

// The events of one screen control, apart from it because two of them
// share their names with the control's own methods.
class clsScreenControlEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The screen accepted the login.
    void Connect();
    // The connection ended, or a connection attempt failed.
    void DisConnect();
    // A connection attempt failed or the login was refused; DisConnect follows.
    void CannnotConnect();
    // The screen's picture-list files, joined with ",".
    void ContentsListReceived(const QString& list);
    // The screen's HTML files, joined with ",".
    void HtmlListReceived(const QString& list);
};

// The controlling end of one live display screen: a sub-line client that
// sends the screen its pages, captions and rotation commands, and hears the
// screen's lists of picture-list and HTML files. Every command goes out only
// while the screen has accepted the login; nothing is kept for later except
// the menu being put together.
class clsScreenControl : public QObject {
    Q_OBJECT
public:
    // The configuration (borrowed) gives the sub-line's port and the
    // password the screens check; without one the line keeps its defaults.
    explicit clsScreenControl(clsVezuvuConfigSystem* config, QObject* parent = nullptr);
    ~clsScreenControl() override;

    // HostValue is the screen's host name; the password comes from the
    // configuration. Ignored while connected.
    void Connect(const QString& HostValue, const QString& ProgramID = QString(), bool UniqueProgram = false);
    QString HostValue() const;
    bool Connected() const;
    void DisConnect();

    void SetClockTelop(const QString& TelopValue, qint32 TelopColor);
    void ClearClockTelop();
    void StartScreen();
    void StopScreen();
    void SuspendScreen();
    void SkipScreen();
    void ChangeScreen();
    void EndScreen();
    // The screens read field 6 as "Heat" for class-wise pages; this command
    // always asks for them, whatever Heat says.
    void ShowStartList(const QString& SelectClass, bool Heat);
    void ShowResult(const QString& SelectClass);
    void ShowResultWithHtml(const QString& SelectClass, const QString& HtmlSource);
    void ShowPicture(const QString& DefinitionFile);
    void MenuInit();
    void MenuAddStartList(const QString& SelectClass, bool Heat);
    void MenuAddResult(const QString& SelectClass);
    void MenuAddPicture(const QString& DefinitionFile);
    // While disconnected the menu is kept, so a later MenuSend sends it with
    // whatever was added meanwhile.
    void MenuSend();
    // On the wire the two times come before the two flags.
    void AddTelop(const QString& TelopValue, qint32 TelopColor, bool Blink, bool Run, qint32 TimeLong,
                  qint32 TimeShort, bool HighPriority, bool EmergencyPriority);

    // The menu put together so far, for tests.
    QString menuText() const { return m_menu; }
    clsVezuvuSubLineSystem& subLine() { return *m_subLine; }

    clsScreenControlEvents& events() { return m_events; }

private:
    void send(const QString& key, const QString& value = QString());
    void sendPage(const QString& item);
    void subLineConnected();
    void dataArrived(qint32 index, const QString& key, const QString& value);

    clsScreenControlEvents m_events;
    QPointer<clsVezuvuConfigSystem> m_config;
    std::unique_ptr<clsVezuvuSubLineSystem> m_subLine;
    std::shared_ptr<clsSubLineEventReceiver> mSubLineEvent;
    QString m_menu;
};
