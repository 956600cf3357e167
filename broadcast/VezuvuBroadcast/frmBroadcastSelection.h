#pragma once

#include "frmBroadcastClubView.h"

// チーム内セレ: the runners of one club within a class or shared course,
// each with his rank in the club beside his rank in the class or course.
class frmBroadcastSelection : public frmBroadcastClubView {
    Q_OBJECT
public:
    explicit frmBroadcastSelection(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastSelection"); }

protected:
    QString CaptionSuffix() const override { return QStringLiteral(" - チーム内セレ"); }
    QString InitialCaption() const override { return QStringLiteral("チーム内セレ"); }
    BroadcastRows BuildRows(qint32 patternNo) const override;
    QList<BroadcastPrintColumn> PrintColumns() const override;
    std::optional<float> PrintFontSize() const override { return 12.0f; }
    // The grid's widths, and the club list emptied.
    void PrepareGrid() override;
    // A class or course lists its clubs; the grid waits for a club.
    void ClassChosen(int index) override;
};
