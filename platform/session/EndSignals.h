#pragma once

#include <QObject>

class QSocketNotifier;

// The signals by which the system asks a program to end (SIGTERM at a
// logout or shutdown, SIGINT from a terminal's Ctrl+C, SIGHUP when the
// terminal goes), turned into a Qt signal on the UI thread, so that the
// program ends by its own close path and writes what it holds, as it does
// when its window is closed. The handler only writes a byte into a socket
// pair, which is all a signal handler may safely do; the rest runs from the
// event loop. One a process at a time; the handlers it replaced come back
// when it goes, or the signals are ignored from then on.
class EndSignals : public QObject {
    Q_OBJECT
public:
    // What becomes of the signals once it goes.
    enum class Afterwards {
        // Handled as before it came.
        AsBefore,
        // Ignored: a program that ends by its own close path when one came
        // goes on to the end of that path, whatever signal follows.
        Ignored,
    };

    explicit EndSignals(QObject* parent = nullptr);
    explicit EndSignals(Afterwards afterwards, QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the handlers could not be set: the signals then end the
    // program as they would without it.
    bool active() const { return m_notifier != nullptr; }

signals:
    // Once for each signal that came, with its number.
    void endRequested(int signalNumber);

private:
    void takeSignals();

    QSocketNotifier* m_notifier = nullptr;
    Afterwards m_afterwards = Afterwards::AsBefore;
};
