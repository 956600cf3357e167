#pragma once

#include "BroadcastPicture.h"
#include "frmBroadcastView.h"

class QComboBox;
class QLabel;
class QPainter;
class QTimer;
class ScrollPicture;

// The rank chart view: for one class, the finished runners in result order
// and the runners still out where they would rank now, with the marks that
// tell how far the order is settled. Redrawn on every data refresh, every
// five seconds, on F5 and at every click on the chart; a click on a finished
// card selects that runner, and the still-out cards then show their gap to
// it.
class frmBroadcastEstimate : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastEstimate(const BroadcastViewContext& context, QWidget* parent = nullptr);
    ~frmBroadcastEstimate() override;

    QString WindowKind() const override { return QStringLiteral("frmBroadcastEstimate"); }

    // Fills the class list with the single classes and chooses none.
    void FillClassList();
    // Rebuilds the chart of the chosen class from the data model and draws it.
    void RefreshChart();

    // What the last refresh drew, in twips of the picture.
    const RecordedPicture& Picture() const { return m_picture; }
    // The ID of the runner whose card held the stored click point at the
    // last refresh; 0 for none.
    qint32 SelectedRunnerID() const { return m_selectedID; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize sizeHint() const override;

private:
    void cboClass_Click(int index);
    void picture_MouseDown(int button, int shift, float x, float y);
    void picture_Paint(QPainter* painter, const QRect& exposed);
    // Empties the picture, keeping its size and colour.
    void clearPicture();

    BroadcastViewContext m_context;
    QComboBox* m_cboClass = nullptr;
    QLabel* m_label1 = nullptr;
    ScrollPicture* m_picMain = nullptr;
    QTimer* m_timer1 = nullptr;
    RecordedPicture m_picture;
    QColor m_backColor;
    qint32 m_selectedID = 0;
    // The last click on the picture, in twips; kept across refreshes and
    // class changes, so the card under the point stays the selected one.
    float m_clickX = 0;
    float m_clickY = 0;
};
