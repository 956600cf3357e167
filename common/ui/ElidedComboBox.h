#pragma once

#include <QComboBox>

// A list box for entries of any length (a port with its device path) in a
// row of fixed width: closed, it shows the chosen entry cut short with an
// ellipsis, the whole entry in its tooltip; open, its list is as wide as
// its longest entry. Its width comes from the row, never from the entries.
class ElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

    // The chosen entry as the closed box shows it at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRoom() const;
};
