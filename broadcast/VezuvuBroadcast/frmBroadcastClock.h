#pragma once

#include "frmBroadcastView.h"

#include <QTimer>

class QLabel;

// The clock: the time of day in large digits. It keeps its size whatever
// the tiling asks, takes no activation stamp and, having no data events,
// stays open through a disconnection.
class frmBroadcastClock : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastClock(QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastClock"); }
    bool TakesStamp() const override { return false; }

    void Timer1_Timer();
    QString Text() const;
    QTimer& timer() { return m_timer; }

    // The window's one size, frame included, in twips; larger only where
    // the digits need more room.
    static QSize FixedSizeTwips() { return QSize(4305, 1530); }
    // Holds the frame the main window put around a view at a size in
    // twips, or at the view's room (pixels, inside the frame) where that is
    // more, so tiling and restoring move it but never stretch it; nothing
    // while the view has no frame.
    static void HoldFrameSize(QWidget* view, QSize twips, QSize room = QSize());

protected:
    bool event(QEvent* event) override;
    QSize sizeHint() const override;

private:
    QLabel* m_label = nullptr;
    // The room the view needs for its digits, inside its frame.
    QSize m_room;
    QTimer m_timer;
};
