/*
 * Passes changes of a field's look on to the control that owns the format, then stores them.
 * Without an owner a setter only stores. Visibility and default text are compared first and an
 * unchanged value goes no further; the other setters do not compare.
 */
#include "clsFieldFormat.h"

#include "FieldFormatOwner.h"

// The owner is called before the value is stored: it may read the old value
// while it applies the new one.

void clsFieldFormat::setForeColor(qint32 color)
{
    if (m_owner)
        m_owner->SetFieldForeColor(m_index, color);
    m_foreColor = color;
}

void clsFieldFormat::setBackColor(qint32 color)
{
    if (m_owner)
        m_owner->SetFieldBackColor(m_index, color);
    m_backColor = color;
}

void clsFieldFormat::setAlign(qint32 align)
{
    if (m_owner)
        m_owner->SetFieldAlign(m_index, align);
    m_align = align;
}

void clsFieldFormat::setFieldNameAlign(qint32 align)
{
    if (m_owner)
        m_owner->SetFieldNameAlign(m_index, align);
    m_fieldNameAlign = align;
}

void clsFieldFormat::setFieldName(const QString& name)
{
    if (m_owner)
        m_owner->SetFieldName(m_index, name);
    m_fieldName = name;
}

void clsFieldFormat::setFieldWidth(qint32 twips)
{
    // A hidden field's new width is stored but not passed on, as the owner has no shown column to
    // apply it to.
    if (m_visible && m_owner)
        m_owner->SetFieldWidth(m_index, twips);
    m_fieldWidth = twips;
}

void clsFieldFormat::setUnderLine(bool underLine)
{
    if (m_owner)
        m_owner->SetFieldUnderLine(m_index, underLine);
    m_underLine = underLine;
}

void clsFieldFormat::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    // A refusal leaves m_visible alone, so Visible() still tells what the grid shows. During the
    // call it reads the old state.
    if (m_owner && !m_owner->SetFieldVisible(m_index, visible))
        return;
    m_visible = visible;
}

void clsFieldFormat::setDefaultValue(const QString& text)
{
    if (text == m_defaultValue)
        return;
    if (m_owner)
        m_owner->SetFieldDefaultText(m_index, text);
    m_defaultValue = text;
}
