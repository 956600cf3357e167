#pragma once

#include <QDialog>

class QFrame;

namespace Category {

// The small progress window of category printing: a bar that grows with the
// share of ticked classes printed.
class frmProgressBar : public QDialog {
    Q_OBJECT
public:
    // The bar's length at 100 %.
    static constexpr int FullWidthTwips = 4395;

    explicit frmProgressBar(QWidget* parent = nullptr);
    ~frmProgressBar() override;

    int Percent() const { return m_percent; }
    // 0 to 100; the bar is redrawn at once, as printing does not return to
    // the event loop between classes.
    void SetPercent(int percent);
    int barWidthTwips() const;

private:
    QFrame* m_bar = nullptr;
    int m_percent = 0;
};

} // namespace Category
