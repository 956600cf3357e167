#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A serial device for tests: a pseudo-terminal whose slave path a program
// opens as its port, while the test (or a simulated device) reads what the
// program writes and writes what the device would send. Its own slave
// descriptor stays open, so the line settings the program made can be read
// back and the device side never sees a hang-up when the program closes.
class PseudoTerminal : public QObject {
    Q_OBJECT
public:
    explicit PseudoTerminal(QObject* parent = nullptr);
    ~PseudoTerminal() override;

    bool isOpen() const { return m_master >= 0; }
    // The path the program opens, such as /dev/pts/5.
    QString slavePath() const { return m_slavePath; }

    // Bytes from the device to the program.
    void write(const QByteArray& bytes);
    // Bytes written that the program has not read yet.
    int unread() const;
    // Every byte the program wrote so far.
    QByteArray received() const { return m_received; }

    // The line as the program set it.
    struct LineSettings {
        int baudRate = 0;
        int dataBits = 0;
        char parity = 'N';  // 'N', 'E' or 'O'
        int stopBits = 0;
    };
    LineSettings lineSettings() const;

signals:
    // The program wrote these bytes.
    void bytesReceived(const QByteArray& bytes);

private:
    void readMaster();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
};
