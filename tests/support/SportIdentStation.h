#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

class PseudoTerminal;

// One SI-Card 5 as a read-out station holds it. Times are the card's seconds
// on its 12-hour clock.
struct SportIdentCard {
    struct Punch {
        int code = 0;
        int seconds = 0;
    };
    // The printed number: series × 100000 + number for series 2 and up.
    int number = 0;
    int startNumber = 0;
    std::optional<int> finishSeconds;
    QList<Punch> punches;
    // The card's punch counter; by default the punches + 1.
    std::optional<int> punchCounter;

    // The card's 128 data bytes.
    QByteArray data() const;
};

// A SPORTident read-out station in its older byte protocol on a
// pseudo-terminal, written from the link's message table and the published
// SI-Card 5 layout, apart from the control it talks to. It answers the
// opening command with its station code, reports a card inserted, sends
// the card's contents (STX, the command byte, its code, the data with DLE
// escapes, ETX) when asked, and waits for the ACK before it takes the next
// card out of its queue, or until the card is taken out ("card removed").
// It can report being turned off.
class SportIdentStation : public QObject {
    Q_OBJECT
public:
    explicit SportIdentStation(PseudoTerminal& device, QObject* parent = nullptr);

    void setStationCode(int code) { m_stationCode = code; }
    // Off: the opening command goes unanswered.
    void setAnswering(bool on) { m_answering = on; }

    // The card goes in: "card inserted" now, or after the ACK of the card
    // before it.
    void insert(const SportIdentCard& card);
    void turnOff();
    // The next card's contents stop after their first bytesSent bytes, as
    // when the cable is pulled while they go out: the rest never does.
    void cutNextContents(int bytesSent) { m_cutContents = bytesSent; }
    // The card taken out: "card removed" goes out, and a read of it that
    // was never acknowledged ends with it.
    void takeOut();
    // The station's own cable pulled out of it behind an adapter that stays
    // in the PC, so the port stays open, or put back: while it is out,
    // nothing the station sends arrives and nothing sent to it is heard.
    void setCableIn(bool in) { m_cableIn = in; }

    int openingCommands() const { return m_openings; }
    int readCommands() const { return m_reads; }
    int acknowledgements() const { return m_acks; }
    bool waitingForAck() const { return m_waitingForAck; }

    // Bytes on the line, for tests that feed a link without a device.
    static QByteArray escaped(const QByteArray& bytes);
    static QByteArray connectAnswer(int stationCode);
    static QByteArray cardInserted();
    static QByteArray cardRemoved();
    static QByteArray turnOffMessage();
    static QByteArray contents(const SportIdentCard& card, int stationCode);

signals:
    void acknowledged();

private:
    void take(const QByteArray& bytes);
    void insertNext();
    void send(const QByteArray& bytes);

    PseudoTerminal& m_device;
    QByteArray m_pending;
    QList<SportIdentCard> m_queue;
    std::optional<SportIdentCard> m_inserted;
    int m_stationCode = 2;
    bool m_answering = true;
    bool m_cableIn = true;
    std::optional<int> m_cutContents;
    bool m_waitingForAck = false;
    int m_openings = 0;
    int m_reads = 0;
    int m_acks = 0;
};
