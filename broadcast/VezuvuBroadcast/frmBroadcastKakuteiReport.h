#pragma once

#include "frmBroadcastGoalReport.h"

// The confirmation report: every runner whose rank has just become fixed,
// newest at the bottom.
class frmBroadcastKakuteiReport : public frmBroadcastEventReport {
    Q_OBJECT
public:
    explicit frmBroadcastKakuteiReport(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastKakuteiReport"); }
};
