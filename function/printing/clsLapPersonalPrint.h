#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

class basStandardFunction;

// Prints a runner's personal lap sheet by itself: for a class without
// e-cards when the runner's finish is registered, for an e-card class each
// time an e-card read is applied, on the printer, paper and orientation of
// the LAP_PERSONAL items. Made and released by the facade's
// PrintPersonalLapService switch; it remembers no runner, so every matching
// event prints again.
class clsLapPersonalPrint : public QObject {
    Q_OBJECT
public:
    explicit clsLapPersonalPrint(basStandardFunction& refs, QObject* parent = nullptr);
    ~clsLapPersonalPrint() override;

private:
    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);

    basStandardFunction& m_refs;
    QMetaObject::Connection mDataEvent;
};
