#pragma once

#include <QObject>
#include <QString>

#include <memory>

class clsMainData;
class clsMainDataEventReceiver;
class clsOpenDatabase;
class clsVezuvuDataSystemPrivate;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;

// The public entry of the data library: it owns the main data object and
// the same-day entry slots, and hands out event receivers. A program makes
// one; receivers register with the one made last in the process.
class clsVezuvuDataSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuDataSystem(QObject* parent = nullptr);
    ~clsVezuvuDataSystem() override;

    // "Name", "Version", "イベントハンドラ数", "イベントハンドラ名" or
    // "FileVersion" (the journal's format); the empty text for any other key.
    // The item is not used.
    QString GetStatus(const QString& key, const QString& item = QString()) const;
    // The error object every reader and the applier report to (borrowed).
    void setErrorSystemObject(clsVezuvuErrorSystem* errorSystem);
    // The main line whose pushed files and change records fill the model
    // (borrowed); set it before the line connects. The model is cleared when
    // the line drops or the server resets it.
    void setNetworkSystem(clsVezuvuNetworkSystem* networkSystem);

    // A new receiver registered under the host name; it hears every event
    // of the data library until it is released.
    std::shared_ptr<clsMainDataEventReceiver> NewReceiver(const QString& hostName = QString());
    // The same objects for the life of the data system; a clear empties them.
    clsMainData& MainDataObject() const;
    clsOpenDatabase& OpenDataObject() const;

private:
    std::unique_ptr<clsVezuvuDataSystemPrivate> m_private;
};
