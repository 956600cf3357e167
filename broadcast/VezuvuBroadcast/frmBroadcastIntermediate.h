#pragma once

#include "frmBroadcastListView.h"

class QComboBox;

// The intermediate passing list: who of a class passed a radio point, and
// how far behind the leader. Refreshes on every data change and on every
// intermediate time that arrives, whatever class or point it concerns.
class frmBroadcastIntermediate : public frmBroadcastListView {
    Q_OBJECT
public:
    explicit frmBroadcastIntermediate(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastIntermediate"); }

protected:
    QString CaptionSuffix() const override;
    QString InitialCaption() const override { return QStringLiteral("中間情報"); }
    BroadcastRows BuildRows(qint32 patternNo) const override;
    QList<BroadcastPrintColumn> PrintColumns() const override;
    // The choice of this view is a class by name and a point, not a course
    // pattern: both lists are filled here, after the frame's own filling.
    void PrepareGrid() override;
    QSize sizeHint() const override;

private:
    void cboPoint_Click(int index);
    void mPrivateEvent_PrivateEvent(const QString& key, const QString& value);

    QComboBox* m_cboClass = nullptr;
    QComboBox* m_cboPoint = nullptr;
};
