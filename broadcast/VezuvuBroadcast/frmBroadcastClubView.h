#pragma once

#include "frmBroadcastListView.h"

#include <QColor>

class QCheckBox;
class QComboBox;

// The frame of the views that group a class or shared course by club: a
// second choice list after the class list, the buttons after that, and
// under the grid the box that ignores numbers at the end of a club name.
// The grid waits until the second list has a choice.
class frmBroadcastClubView : public frmBroadcastListView {
    Q_OBJECT
public:
    frmBroadcastClubView(const BroadcastViewContext& context, int typeWidthTwips, const QColor& headerColour,
                         QWidget* parent = nullptr);

protected:
    bool ChoicesMade() const override;

    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

    QComboBox* m_cboType = nullptr;
    // Read at each refresh: the box has no handler of its own.
    QCheckBox* m_chkNumeric = nullptr;
};
