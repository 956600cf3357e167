#pragma once

#include "frmBroadcastClubView.h"

// チーム対抗: the teams of a class or shared course, formed by club and
// ranked by the average of their finishers or the sum of their best N.
class frmBroadcastTeam : public frmBroadcastClubView {
    Q_OBJECT
public:
    explicit frmBroadcastTeam(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastTeam"); }

protected:
    QString CaptionSuffix() const override { return QStringLiteral(" - チーム対抗"); }
    QString InitialCaption() const override { return QStringLiteral("チーム対抗"); }
    BroadcastRows BuildRows(qint32 patternNo) const override;
    // The team view prints its own two-line layout.
    QList<BroadcastPrintColumn> PrintColumns() const override { return {}; }
    QString PrintText() const override;
    std::optional<float> PrintFontSize() const override { return 10.0f; }
    // The grid's widths, and the scoring rules listed again without a choice.
    void PrepareGrid() override;
};
