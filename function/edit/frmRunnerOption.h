#pragma once

#include "RunnerChangeLock.h"

#include <function/facade/FunctionWindow.h>

class QLabel;
class QLineEdit;
class QPushButton;

// Edits one per-runner option value (seed, next runner, an option column,
// one value of the result matrix) under the runner's lock, and sends it as
// one "参加者オプションデータ" record with its log line.
class frmRunnerOption : public FunctionWindow {
    Q_OBJECT
public:
    explicit frmRunnerOption(basStandardFunction& refs, QWidget* parent = nullptr);

    // The key is the kind, the item, the caption and the value, joined by
    // ","; a value may itself hold ",". Shows the window in every case;
    // without a runner or its lock nothing can be sent.
    void DataSet(qint32 id, const QString& key);

    qint32 LockHandle() const { return m_lock.handle(); }

private:
    void okClick();
    void Unload() override;

    RunnerChangeLock m_lock;
    qint32 m_id = 0;
    QString m_recordHead;
    QString m_caption;
    QLabel* m_lblKey = nullptr;
    QLineEdit* m_txtValue = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
