#pragma once

#include "frmBroadcastListView.h"

// The start list: a class or the classes of a shared course in start order,
// with each runner's start, seed, age, club and where he stands now.
class frmBroadcastStartlist : public frmBroadcastListView {
    Q_OBJECT
public:
    explicit frmBroadcastStartlist(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastStartlist"); }

protected:
    QString CaptionSuffix() const override { return QStringLiteral(" - スタートリスト"); }
    QString InitialCaption() const override { return QStringLiteral("スタートリスト"); }
    BroadcastRows BuildRows(qint32 patternNo) const override;
    QList<BroadcastPrintColumn> PrintColumns() const override;
    void PrepareGrid() override;
};
