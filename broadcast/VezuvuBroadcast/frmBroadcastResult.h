#pragma once

#include "frmBroadcastListView.h"

// The result list: the results of a class or of the classes of a shared
// course, in result order with gaps, recent finishers highlighted.
class frmBroadcastResult : public frmBroadcastListView {
    Q_OBJECT
public:
    explicit frmBroadcastResult(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastResult"); }

protected:
    QString CaptionSuffix() const override { return QStringLiteral(" - 成績"); }
    QString InitialCaption() const override { return QStringLiteral("成績"); }
    BroadcastRows BuildRows(qint32 patternNo) const override;
    QList<BroadcastPrintColumn> PrintColumns() const override;
    void PrepareGrid() override;
};
