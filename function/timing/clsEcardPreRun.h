#pragma once

#include <QObject>
#include <QStringList>

class clsMainDataEventReceiver;
class clsVezuvuEventSystem;

// The pre-run reads of the event: the REGNLY texts of every "Ｅカード試走データ"
// record that reached the program, oldest first, each arrival announced as
// the private event ECARD_PRERUN / "ARRIVAL". The journal replayed at
// connection fills it with every pre-run read of the event; it is emptied
// when the line drops and when the data model is reset, so a replay never
// lists a read twice.
class clsEcardPreRun : public QObject {
    Q_OBJECT
public:
    // Both borrowed; the event system may be null (nothing is announced).
    clsEcardPreRun(clsMainDataEventReceiver& dataEvents, clsVezuvuEventSystem* events, QObject* parent = nullptr);

    const QStringList& PreRunData() const { return m_reads; }

private:
    void onExtraChangeData(const QString& keyword, const QString& value);

    clsVezuvuEventSystem* m_events = nullptr;
    QStringList m_reads;
};
