#pragma once

#include "ShortCutTable.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QWidget;
class ShapeWidget;
class clsExecuteControl;
class clsVezuvuConfigSystem;
class frmMenu;

// Fills and highlights the six buttons of the console's shortcut panel from
// the chosen set (built-in or custom), runs a button's command or opens its
// group in the one popup menu.
class clsShortCutControl : public QObject {
    Q_OBJECT
public:
    static constexpr int ButtonCount = ShortCutTable::ButtonCount;

    // The shortcut panel's widgets and the main window; borrowed.
    struct Widgets {
        QWidget* mainForm = nullptr;
        std::array<ShapeWidget*, ButtonCount> shpButton{};
        std::array<ShapeWidget*, ButtonCount> shpButtonShadow{};
        std::array<QWidget*, ButtonCount> imgButton{};
        std::array<QLabel*, ButtonCount> lblButton{};
    };
    struct Sources {
        clsVezuvuConfigSystem* config = nullptr;
        std::function<bool()> connected;
        // The main window's information text (the status line's third panel).
        std::function<void(const QString&)> info;
        // The height of the main window's status bar, in pixels.
        std::function<int()> statusHeight;
    };

    clsShortCutControl(const Widgets& widgets, const Sources& sources, QObject* parent = nullptr);
    ~clsShortCutControl() override;

    void setExecuteControl(clsExecuteControl* execute);
    int MainPanelType() const { return m_panelType; }
    void setMainPanelType(int setCode);
    // The mouse over button i (-1 none): highlights it while no popup shows.
    void ButtonControl(int index);
    // A click on button i.
    void SubMenuShow(int index);

    frmMenu* menu() const;
    int currentButton() const { return m_current; }
    int buttonCode(int index) const { return m_buttons.at(size_t(index)).code; }
    QString buttonComment(int index) const { return m_buttons.at(size_t(index)).comment; }

private:
    void RefreshButtons();
    void SetButton(int index, const QString& title, int code, const QString& comment, bool visible);
    void HighlightButton(int index);
    void drawButton(int index, bool highlighted);
    void setInfo(const QString& text);

    Widgets m_widgets;
    Sources m_sources;
    clsExecuteControl* m_execute = nullptr;
    // Owned; a child window of the main window, so it may go with it.
    QPointer<frmMenu> m_menu;
    int m_panelType = 0;
    int m_current = 0;
    std::array<ShortCutTable::Item, ButtonCount> m_buttons{};
};
