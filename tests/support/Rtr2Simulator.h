#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class PseudoTerminal;

// An Emit RTR2 reader on a pseudo-terminal, written from the wire format the
// reader speaks, apart from the library that talks to it. Commands end with
// CR. "+" CR answers the greeting "!-9999"; "?" is answered with the reader's
// current package line (22 characters, the check character, CR) or "-" CR
// when it has none; the line moves on only after a "+" acknowledgement.
class Rtr2Simulator : public QObject {
    Q_OBJECT
public:
    explicit Rtr2Simulator(PseudoTerminal& device, QObject* parent = nullptr);

    // The check character of a line: the sum of its bytes AND 127, plus 32
    // when that is below 32.
    static char checkCharacter(const QByteArray& data);
    // The line on the wire: data, check character, CR.
    static QByteArray wireLine(const QByteArray& data);

    // Lines still to send, the current one first.
    void addLine(const QByteArray& data) { m_lines.append(data); }
    int pendingLines() const { return int(m_lines.size()); }

    // Faults, each for the next time it applies.
    void silentGreetings(int count) { m_silentGreetings = count; }
    void silentPolls(int count) { m_silentPolls = count; }
    void wrongCheckOnNextLine() { m_wrongCheck = true; }
    // The next "?" finds a lone "+" CR on the line instead of an answer.
    void strayPlusOnNextPoll() { m_strayPlus = true; }

    // Every command received, without its CR, in order.
    QStringList commands() const { return m_commands; }
    int count(const QString& command) const { return int(m_commands.count(command)); }

signals:
    void commandReceived(const QString& command);

private:
    void take(const QByteArray& bytes);
    void answer(const QByteArray& command);

    PseudoTerminal& m_device;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
    bool m_currentSent = false;
    int m_silentGreetings = 0;
    int m_silentPolls = 0;
    bool m_wrongCheck = false;
    bool m_strayPlus = false;
    QStringList m_commands;
};
