#pragma once

// Library-internal: the objects one relay system hands to its model, and the
// text conversions the sections and records share.

#include <QPointer>
#include <QString>

#include <memory>

class clsMainData;
class clsMainDataEventReceiver;
class clsNetworkEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;
class clsVezuvuNetworkSystem;

// The system objects a relay system was given, shared with the models it
// made, so that an object set after Init still serves the model. Objects
// that may die first are held as QPointer; the event system object is
// borrowed and must outlive the relay system. The two receivers belong to
// the references and are released with them.
struct RelayReferences {
    RelayReferences() = default;
    ~RelayReferences();
    RelayReferences(const RelayReferences&) = delete;
    RelayReferences& operator=(const RelayReferences&) = delete;

    // nullptr without a data system object.
    clsMainData* mainData() const;
    // Each does nothing without its object.
    void raiseError(const QString& text) const;
    void addNote(const QString& text) const;
    void raisePrivateEvent(QStringView key, QStringView value) const;

    // Kept for the programs' sake; the library reads no setting.
    clsVezuvuConfigSystem* configSystem = nullptr;
    QPointer<clsVezuvuDataSystem> dataSystem;
    std::shared_ptr<clsMainDataEventReceiver> dataEvent;
    clsVezuvuEventSystem* eventSystem = nullptr;
    QPointer<clsVezuvuErrorSystem> errorSystem;
    QPointer<clsVezuvuNetworkSystem> networkSystem;
    std::shared_ptr<clsNetworkEventReceiver> networkEvent;
    QPointer<QObject> mainForm;
};

// The readings of cells and fields the relay sections and records share.
namespace RelayText {

// The number the text starts with (blanks inside skipped), halves to the
// even neighbour; 0 when there is none or it does not fit 32 bits.
qint32 wholeNumber(const QString& text);
// A number as plain decimal text: 7, 12.5, 0.
QString plainNumber(double value);
// Full-width letters, digits, symbols, blanks and katakana to half-width.
QString halfWidth(const QString& text);
// Upper case and full-width: the form in which heading names compare.
QString upperFullWidth(const QString& text);

} // namespace RelayText
