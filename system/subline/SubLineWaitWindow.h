#pragma once

#include <QString>
#include <QWidget>

class QCloseEvent;

// The small window a sub-line request shows while its answer is slow to
// come; closing it gives up the wait instead of closing at once.
class SubLineWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit SubLineWaitWindow(const QString& description, QWidget* parent = nullptr);

    QString Expression() const { return m_expression; }

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_expression;
};
