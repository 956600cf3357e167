#pragma once

#include <QList>
#include <QString>

class clsFileData;

// What a station that gave the password is sent, in the handshake's order,
// from the server's copy of the event files: its slot number, the table of
// stations when its mask asks for it, the event files its mask asks for,
// the journal, and the end of the join. The journal of a large event is
// tens of megabytes: its message is made in one piece, once for every
// station that joins before the next change.
class StationJoin {
public:
    // One message of a join; a framed one is the journal's, sent from its
    // own code units.
    struct Part {
        QString text;
        bool framed = false;
    };

    // The event's files; the journal's message is made anew from them.
    void setFiles(const clsFileData* files);
    // A change reached the journal: the next join makes its message anew.
    void journalChanged() { m_journal = QString(); }
    // How often the journal's message was made.
    qint64 journalMessagesMade() const { return m_journalMessagesMade; }

    // The messages for the station in slot index with the given mask;
    // stationTable is the Network body it is sent when its mask has the
    // network data.
    QList<Part> parts(qint32 index, qint32 dataType, const QString& stationTable);

private:
    const QString& journalMessage();

    const clsFileData* m_files = nullptr;
    QString m_journal; // null: to be made anew
    qint64 m_journalMessagesMade = 0;
};
