#pragma once

#include "RTR2Timer.h"

#include <QColor>
#include <QFont>
#include <QTime>
#include <QWidget>

#include <functional>

class QLabel;

// The time of day beside the RTR2 reader, as hours, minutes and seconds or
// as the minute of the day and the second; a click switches between them.
class ctlRTR2Clock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
public:
    static constexpr int TickMs = 500;

    explicit ctlRTR2Clock(QWidget* parent = nullptr);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    // Defaults to the colour of button text.
    QColor ForeColor() const;
    void setForeColor(const QColor& color);
    // The label's font: the host's until one is set. Setting it through the
    // control also reports the change.
    QFont Font() const;
    void setFont(const QFont& font);

    // The program's time of day unless a test sets another source.
    void setTimeSource(std::function<QTime()> source);
    RTR2Timer& timer() { return m_timer; }
    QString text() const;
    bool showsHms() const { return m_showHms; }

    // "hh:nn:ss", or the minute of the day, ":" and two digits of seconds.
    static QString clockText(const QTime& time, bool showHms);

signals:
    void propertyChanged(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();

    QLabel* m_label = nullptr;
    RTR2Timer m_timer;
    std::function<QTime()> m_timeSource;
    QColor m_backColor{224, 224, 224};
    bool m_showHms = false;
};
