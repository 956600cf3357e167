#pragma once

#include "frmBroadcastView.h"

#include <QTimer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The runner time report: a typed runner ID shows the runner's name, club
// and start and, while he is out, his running time each second with the
// place it is worth; once he is back, his result and rank.
class frmBroadcastRunnerReport : public frmBroadcastView {
    Q_OBJECT
public:
    explicit frmBroadcastRunnerReport(const BroadcastViewContext& context, QWidget* parent = nullptr);

    QString WindowKind() const override { return QStringLiteral("frmBroadcastRunnerReport"); }

    // The window's one size, frame included, in twips.
    static QSize FixedSizeTwips() { return QSize(3450, 2355); }

    void ShowRunnerInfo();
    void timCountDown_Timer();
    void cmdStop_Click();
    void cmdView_Click();

    QTimer& timer() { return m_timCountDown; }
    // The chosen runner's ID, 0 before any.
    qint32 RunnerID() const { return m_runnerId; }
    QColor StopButtonColour() const { return m_stopColour; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

private:
    void chooseRunner(const QString& text);
    void setStopButton(const QString& caption, const QColor& colour);
    void setTextColour(const QColor& colour);

    BroadcastViewContext m_context;
    qint32 m_runnerId = 0;
    QColor m_stopColour;
    QTimer m_timCountDown;
    QLineEdit* m_txtID = nullptr;
    QFrame* m_picInfo = nullptr;
    QLabel* m_lblName = nullptr;
    QLabel* m_lblClub = nullptr;
    QLabel* m_lblStart = nullptr;
    QLabel* m_lblTime = nullptr;
    QLabel* m_lblRank = nullptr;
    QPushButton* m_cmdView = nullptr;
    QPushButton* m_cmdStop = nullptr;
};
