#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QFont;
class QLabel;
class ShapeWidget;
class clsExecuteControl;

// The popup menu of a shortcut group: up to six rows beside the button,
// each running a command or opening a nested group in the same window, a
// breadcrumb at the bottom and a close button. Geometry is in twips, at the
// screen's logical resolution.
class frmMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowCount = 6;
    static constexpr int GroupCount = 20;
    static constexpr int CloseItem = 99;
    // The wrap width of a row's comment.
    static constexpr int CommentWidth = 2460;

    // The owner window gives the limits of the popup's place (its status
    // bar's height through statusHeight, in pixels).
    explicit frmMenu(QWidget* mainForm, std::function<int()> statusHeight, std::function<bool()> connected);
    ~frmMenu() override;

    void setExecuteControl(clsExecuteControl* execute) { m_execute = execute; }
    // Shows the rows of a group at a screen place (twips); a code without
    // rows shows nothing.
    void setMenuType(int left, int top, int groupCode);
    int MenuType() const { return m_menuType; }
    int currentItem() const { return m_current; }

    // The comment broken once, with CR LF, at the first character that
    // takes the text past the width in the font; the rest follows whole.
    static QString WrapComment(const QString& comment, const QFont& font, int widthTwips);
    // The popup's font.
    static QFont MenuFont();

    // The row's widgets, for the main window's tests and screenshots.
    QWidget* clickArea(int row) const { return m_rows.at(size_t(row)).click; }
    QLabel* titleLabel(int row) const { return m_rows.at(size_t(row)).title; }
    QLabel* commentLabel(int row) const { return m_rows.at(size_t(row)).comment; }
    ShapeWidget* face(int row) const { return m_rows.at(size_t(row)).face; }
    QLabel* breadcrumb() const { return m_lblSubMenuTitle; }
    QLabel* closeLabel() const { return m_lblButtonClose; }
    QWidget* closeButton() const { return m_picButtonClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayoutMenu(int rows, int left, int top);
    void SetMenuItem(int row, const QString& title, const QString& comment, int code);
    void ItemClick(int row);
    void HighlightItem(int row);
    void drawItem(int row, bool highlighted);
    int rowOf(QObject* watched) const;

    struct Row {
        ShapeWidget* face = nullptr;
        ShapeWidget* shadow = nullptr;
        QLabel* title = nullptr;
        QLabel* comment = nullptr;
        QWidget* click = nullptr;
    };

    QWidget* m_mainForm = nullptr;
    std::function<int()> m_statusHeight;
    std::function<bool()> m_connected;
    clsExecuteControl* m_execute = nullptr;
    int m_menuType = 0;
    int m_current = 0;
    std::array<std::array<int, GroupCount>, RowCount> m_codes{};
    std::array<Row, RowCount> m_rows{};
    ShapeWidget* m_background = nullptr;
    QLabel* m_lblSubMenuTitle = nullptr;
    QWidget* m_picButtonClose = nullptr;
    QLabel* m_lblButtonClose = nullptr;
};
