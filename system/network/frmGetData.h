#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class LineClock;
class QEventLoop;
class QLabel;
class QTimer;

// The small window of a request that waits for its answer. The wait keeps
// the event loop running; the window shows itself only when the wait lasts,
// and closing it gives the wait up.
class frmGetData : public QDialog {
    Q_OBJECT
public:
    static constexpr qint64 ShowAfterMs = 2000;
    static constexpr qint64 LimitMs = 60000;

    // Without a clock the process's steady clock measures the wait.
    explicit frmGetData(LineClock* clock = nullptr, QWidget* parent = nullptr);
    ~frmGetData() override;

    QString RequestID() const { return m_requestId; }
    void setRequestID(const QString& key) { m_requestId = key; }
    QString Expression() const { return m_expression; }
    // The request's description, shown under the notice.
    void setExpression(const QString& text);

    // The answer is in: the wait ends the next time it looks.
    void Received();
    bool isReceived() const { return m_received; }
    // Returns when the answer came, the limit passed or the window was
    // closed, and hides the window.
    void GetData();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void look();

    QPointer<LineClock> m_clock;
    QString m_requestId;
    QString m_expression;
    bool m_received = false;
    qint64 m_start = 0;
    QEventLoop* m_loop = nullptr;
    QTimer* m_ticker = nullptr;
    QLabel* m_description = nullptr;
};
