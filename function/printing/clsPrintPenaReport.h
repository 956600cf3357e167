#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

class basStandardFunction;

// Prints the penalty reports of a disqualified runner by itself each time
// an e-card read is applied for the runner: PENA_REPORT_COUNT copies, each a
// document of its own. Made and released by the facade's
// PrintPenaReportService switch.
class clsPrintPenaReport : public QObject {
    Q_OBJECT
public:
    explicit clsPrintPenaReport(basStandardFunction& refs, QObject* parent = nullptr);
    ~clsPrintPenaReport() override;

private:
    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);

    basStandardFunction& m_refs;
    QMetaObject::Connection mDataEvent;
};
