#pragma once

#include "frmBroadcastView.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The time calculation: a typed runner ID gives one line with his running
// time so far and the place it is worth in his class; lines pile up, the
// newest on top, and are never updated.
class frmBroadcastTimeWatcher : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastTimeWatcher(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastTimeWatcher"); }

    void cmdCalc_Click();
    QStringList Lines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    BroadcastViewContext m_context;
    QLineEdit* m_txtID = nullptr;
    QPushButton* m_cmdCalc = nullptr;
    QListWidget* m_lstBroadcast = nullptr;
};
