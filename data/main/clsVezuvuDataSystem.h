#pragma once

#include <QObject>
#include <QString>

#include <memory>

class clsMainData;
class clsMainDataEventReceiver;
class clsOpenDatabase;
class clsVezuvuDataSystemPrivate;

// The public entry of the data library: it owns the main data object and
// the same-day entry slots, and hands out event receivers. A program makes
// one; receivers register with the one made last in the process.
class clsVezuvuDataSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuDataSystem(QObject* parent = nullptr);
    ~clsVezuvuDataSystem() override;

    // A new receiver registered under the host name; it hears every event
    // of the data library until it is released.
    std::shared_ptr<clsMainDataEventReceiver> NewReceiver(const QString& hostName = QString());
    // The same objects for the life of the data system; a clear empties them.
    clsMainData& MainDataObject() const;
    clsOpenDatabase& OpenDataObject() const;

private:
    std::unique_ptr<clsVezuvuDataSystemPrivate> m_private;
};
