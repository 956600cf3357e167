/*
 * Puts a chosen set on six shortcut buttons and turns mouse movement and clicks into highlighting,
 * commands or a popup menu. SetButton records each button's item in m_buttons, and painting, the
 * information text and clicks all read it back from there. A code below FirstCommandCode is a
 * group and opens the menu; any other code goes to the execute control, which must have been set
 * by then. Hovering and clicking meet in HighlightButton, which moves the highlight from m_current
 * to the new button.
 */
#include "clsShortCutControl.h"

#include "LayoutGeometry.h"
#include "ShapeWidget.h"
#include "frmMenu.h"

#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>
#include <console/commands/clsExecuteControl.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QLabel>

using basCommonGeneral::PixelsToTwips;
namespace Colors = ShortCutTable::Colors;

clsShortCutControl::clsShortCutControl(const Widgets& widgets, const Sources& sources, QObject* parent)
    : QObject(parent),
      m_widgets(widgets),
      m_sources(sources),
      m_menu(new frmMenu(widgets.mainForm, sources.statusHeight, sources.connected))
{
}

clsShortCutControl::~clsShortCutControl()
{
    // If the main window has already destroyed the menu, the QPointer is null and this delete does
    // nothing, so the menu is not freed twice.
    delete m_menu;
}

frmMenu* clsShortCutControl::menu() const
{
    return m_menu;
}

void clsShortCutControl::setExecuteControl(clsExecuteControl* execute)
{
    m_execute = execute;
    if (m_menu)
        m_menu->setExecuteControl(execute);
}

// The same code again is not skipped, so setting the current custom set once more rereads its
// buttons from the configuration.
void clsShortCutControl::setMainPanelType(int setCode)
{
    m_panelType = setCode;
    RefreshButtons();
}

void clsShortCutControl::RefreshButtons()
{
    const int code = m_panelType;
    const QList<ShortCutTable::Item> builtIn = ShortCutTable::builtInSet(code);
    // With code CustomSetBase + 3, custom is 3 and button 0 is read from CUSTOM_SHORTCUT_3_0. A
    // built-in set takes precedence, and an item with code 0 hides its button.
    const int custom = code - ShortCutTable::CustomSetBase;
    for (int i = 0; i < ButtonCount; ++i) {
        ShortCutTable::Item item;
        if (!builtIn.isEmpty()) {
            if (i < builtIn.size())
                item = builtIn[i];
        } else if (custom >= 1 && custom <= ShortCutTable::CustomSetCount && m_sources.config) {
            item = ShortCutTable::parseCustomButton(m_sources.config->Value(
                QStringLiteral("MAIN"), QStringLiteral("CUSTOM_SHORTCUT_%1_%2").arg(custom).arg(i)));
        }
        SetButton(i, item.title, item.code, item.comment, item.code != 0);
    }
}

void clsShortCutControl::SetButton(int index, const QString& title, int code, const QString& comment, bool visible)
{
    m_buttons[size_t(index)] = ShortCutTable::Item{code, title, comment};
    if (QLabel* label = m_widgets.lblButton[index]) {
        label->setText(title);
        // The panel may show the caption cut short: it is whole here.
        label->setToolTip(title);
    }
    for (QWidget* part : {static_cast<QWidget*>(m_widgets.imgButton[index]),
                          static_cast<QWidget*>(m_widgets.shpButton[index]),
                          static_cast<QWidget*>(m_widgets.shpButtonShadow[index]),
                          static_cast<QWidget*>(m_widgets.lblButton[index])})
        if (part)
            part->setVisible(visible);
    const bool group = code < ShortCutTable::FirstCommandCode;
    if (ShapeWidget* face = m_widgets.shpButton[index])
        face->setFillColor(group ? Colors::GroupFace : Colors::CommandFace);
    if (ShapeWidget* shadow = m_widgets.shpButtonShadow[index]) {
        shadow->setFillColor(group ? Colors::GroupShadow : Colors::CommandShadow);
        shadow->setBorderColor(group ? Colors::GroupShadow : Colors::CommandShadow);
    }
}

void clsShortCutControl::drawButton(int index, bool highlighted)
{
    if (index < 0 || index >= ButtonCount)
        return;
    const bool group = m_buttons[size_t(index)].code < ShortCutTable::FirstCommandCode;
    if (ShapeWidget* face = m_widgets.shpButton[index])
        face->setFillColor(highlighted ? Colors::HighlightFace : group ? Colors::GroupFace : Colors::CommandFace);
    if (QLabel* label = m_widgets.lblButton[index]) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorValue::toQColor(highlighted ? Colors::HighlightLabel : Colors::Black));
        label->setPalette(palette);
        QFont font = label->font();
        font.setUnderline(highlighted);
        label->setFont(font);
    }
}

void clsShortCutControl::setInfo(const QString& text)
{
    if (m_sources.info)
        m_sources.info(text);
}

// Going from button 2 to 4 repaints 2 as normal, clears the information text, then paints 4 and
// shows its comment. An index of -1 only removes the old highlight.
void clsShortCutControl::HighlightButton(int index)
{
    if (index == m_current)
        return;
    if (m_current != -1) {
        drawButton(m_current, false);
        setInfo(QString());
    }
    m_current = index;
    if (index < 0 || index >= ButtonCount)
        return;
    drawButton(index, true);
    setInfo(m_buttons[size_t(index)].comment);
}

// While the popup is open the highlight stays on the button it was opened from, even if the mouse
// crosses others.
void clsShortCutControl::ButtonControl(int index)
{
    if (!m_menu || !m_menu->isVisible())
        HighlightButton(index);
}

void clsShortCutControl::SubMenuShow(int index)
{
    if (index < 0 || index >= ButtonCount)
        return;
    HighlightButton(index);
    const int code = m_buttons[size_t(index)].code;
    // A command ends here, so only group codes reach the menu.
    if (code >= ShortCutTable::FirstCommandCode) {
        if (m_execute)
            m_execute->Execute(code);
        return;
    }
    if (!m_menu)
        return;
    // Image position, window position and offsets are summed in twips, so both pixel values are
    // converted first. A missing widget counts as position 0.
    QWidget* click = m_widgets.imgButton[index];
    QWidget* main = m_widgets.mainForm;
    const int clickLeft = click ? PixelsToTwips(click->x()) : 0;
    const int clickTop = click ? PixelsToTwips(click->y()) : 0;
    const QRect frame = main ? main->frameGeometry() : QRect();
    m_menu->setMenuType(clickLeft + PixelsToTwips(frame.left()) + LayoutGeometry::MenuOffsetX,
                        clickTop + PixelsToTwips(frame.top()) + LayoutGeometry::MenuOffsetY, code);
}
