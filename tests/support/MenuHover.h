#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStringList>
#include <QTest>

// Moves the mouse over a window's menus as an operator does: each menu of
// the menu bar drops down and the pointer passes over every entry in it,
// each entry telling the window its status tip (Qt's temporary message on
// the status bar), then the menu closes.
inline void HoverMenus(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !title->isVisible() || !title->isEnabled())
            continue;
        // Dropped down from the bar, as its status tips reach the window
        // only from a menu the bar opened.
        QTest::mouseMove(bar, bar->actionGeometry(title).center());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        if (!menu->isVisible())
            continue;
        for (QAction* entry : menu->actions())
            if (entry->isVisible() && !entry->isSeparator())
                QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTest::keyClick(menu, Qt::Key_Escape);
        menu->hide();
    }
}

// The texts a status bar shows: its temporary message, if any, and the
// text of every label it shows.
inline QStringList ShownStatusTexts(const QStatusBar& bar)
{
    QStringList texts;
    if (!bar.currentMessage().isEmpty())
        texts << bar.currentMessage();
    for (const QLabel* label : bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}
