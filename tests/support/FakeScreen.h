#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <vector>

class QTcpSocket;

// A live display screen made of bytes, written from the line's description
// and apart from the project's codec, so that a controller's commands are
// seen exactly as they travel: messages are UTF-16LE code units ended by
// "|", each "Key:Value". It takes the greeting ("Connect:host") and the login
// ("Login:password,program,unique"), answers "Login:" when the password is
// the one the test set and "WrongPassword:" otherwise, then records every
// message and answers the two list requests with the lists the test set.
class FakeScreen : public QObject {
    Q_OBJECT
public:
    explicit FakeScreen(QObject* parent = nullptr);
    ~FakeScreen() override;

    // Listens on the loopback port (0: any free one); false when it cannot.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    QString password;     // the login a controller must give
    QString contentsList; // the answer to "RequestContentsList:"
    QString htmlList;     // the answer to "RequestHtmlList:"

    // Every message of every logged-in controller, in arrival order, as
    // "Key:Value".
    const QStringList& commands() const { return m_commands; }
    // The login values received ("password,program,unique"), accepted or not.
    const QStringList& logins() const { return m_logins; }
    // The host names of the greetings received.
    const QStringList& greetings() const { return m_greetings; }
    int connectionCount() const { return int(m_connections.size()); }
    int loggedInCount() const;

    bool waitForCommands(qsizetype count);
    bool waitForLogins(qsizetype count);
    void clearCommands() { m_commands.clear(); }
    // Closes every connection, as a screen that is shut down.
    void closeAll();

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray bytes;
        qsizetype decoded = 0;
        QString tail;
        bool loggedIn = false;
    };
    void accept();
    void read(Connection& connection);
    void handle(Connection& connection, const QString& message);
    void send(Connection& connection, const QString& message);

    QTcpServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QStringList m_commands;
    QStringList m_logins;
    QStringList m_greetings;
};
