#pragma once

#include "clsEcardTagLog.h"

#include <data/ecard/EcardCourseSettings.h>
#include <data/ecard/EcardCourseTable.h>

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// The reading station's store of what arrives over the network: the class
// e-card settings from the event's Control.dat, and the tag log rebuilt from
// the journal's reader-log records. Both are emptied when the connection is
// lost, so each connection loads them once.
class clsEcardDataListener : public EcardCourseSettings {
public:
    // What the listener hears and whom it tells; the receivers are the
    // program's, borrowed, and must outlive the listener. The error and
    // event system objects may be missing (nothing is then reported).
    struct Sources {
        clsNetworkEventReceiver* networkEvents = nullptr;
        clsMainDataEventReceiver* dataEvents = nullptr;
        const clsMainData* mainData = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
        clsVezuvuEventSystem* events = nullptr;
    };
    explicit clsEcardDataListener(const Sources& sources);
    ~clsEcardDataListener() override;
    clsEcardDataListener(const clsEcardDataListener&) = delete;
    clsEcardDataListener& operator=(const clsEcardDataListener&) = delete;

    // A class index below 1 (a runner of no class) reads as a class
    // without settings.
    qint32 EcardControlCount(qint32 classIndex) const override;
    bool IsPunchingFinish(qint32 classIndex) const override;
    qint32 EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const override;
    qint32 EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const override;
    bool IsLiftUpStart(qint32 classIndex) const override;

    const QStringList& EcardReaderLog() const { return m_tagLog.LogSet(); }
    // Whether the server holds a read of that content (its reader log came
    // back from the server, or was in the journal): a restart finds it.
    bool ServerHolds(const QString& regnlyText) const;
    clsEcardTagLog& EcardTagLog() { return m_tagLog; }

    // The lines of Control.dat; the blocks add to what the tables hold.
    void LoadControlData(const std::optional<QStringList>& lines);
    // Empties the tag log, the reads the server holds and the tables.
    void ResetSettings();

private:
    void onExtraChangeData(const QString& keyword, const QString& value);
    void onMainDataStatus(const QString& item, const QString& value);
    void raise(const QString& key, const QString& value) const;
    void error(const QString& text) const;
    QList<qint32> classesOf(const EcardControlBlock& block) const;

    Sources m_sources;
    EcardCourseTable m_table;
    clsEcardTagLog m_tagLog;
    // The keys of the reader logs the server relayed or replayed.
    QSet<QString> m_serverHeld;
    bool m_tagLogChanged = false;
    std::vector<QMetaObject::Connection> m_connections;
};
