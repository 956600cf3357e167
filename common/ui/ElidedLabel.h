#pragma once

#include <QLabel>

// A one-line label for texts of any length in a window of fixed size: the
// text never widens the window; what does not fit ends in an ellipsis (or
// has one in its middle), and the whole text is the tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Sets the text and its tooltip.
    void setFullText(const QString& text);
    // Cuts a text that does not fit in its middle instead of at its end,
    // keeping its last keptEnd characters whole where they fit on their
    // own (a file's name after its folder).
    void setElideMiddle(qsizetype keptEnd);
    // The text as it shows at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode = Qt::ElideRight;
    qsizetype m_keptEnd = 0;
};
