#pragma once

#include "EditableMatrixConst.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class FieldFormatOwner;

// The format of one field of an editable matrix. Its owner makes it and
// hands it out; members that change what the grid shows are passed on to
// the owner as they are set, the others are read when a cell is edited.
class clsFieldFormat {
public:
    // Only an owner can make this key, so only owners create formats and
    // tell them their number and owner.
    class OwnerKey {
        friend class FieldFormatOwner;
        OwnerKey() = default;
    };
    explicit clsFieldFormat(OwnerKey) {}
    clsFieldFormat(const clsFieldFormat&) = delete;
    clsFieldFormat& operator=(const clsFieldFormat&) = delete;

    void SetIndex(OwnerKey, int index) { m_index = index; }
    void SetOwner(OwnerKey, FieldFormatOwner* owner) { m_owner = owner; }
    int Index() const { return m_index; }

    qint32 IMEMode() const { return m_imeMode; }
    void setIMEMode(qint32 mode) { m_imeMode = mode; }
    qint32 EditType() const { return m_editType; }
    void setEditType(qint32 editType) { m_editType = editType; }
    // Nothing until a host sets a list.
    const std::optional<QStringList>& Choises() const { return m_choises; }
    void setChoises(std::optional<QStringList> choises) { m_choises = std::move(choises); }
    bool SkipFocus() const { return m_skipFocus; }
    void setSkipFocus(bool skip) { m_skipFocus = skip; }
    qint32 TextFormat() const { return m_textFormat; }
    void setTextFormat(qint32 format) { m_textFormat = format; }
    // 0 is no limit.
    qint32 TextMaxLength() const { return m_textMaxLength; }
    void setTextMaxLength(qint32 length) { m_textMaxLength = length; }

    // Colours 0x00BBGGRR; 0 is the grid's standard colour. Setting one
    // applies it again even when it is unchanged, to records added since.
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 color);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    qint32 Align() const { return m_align; }
    void setAlign(qint32 align);
    qint32 FieldNameAlign() const { return m_fieldNameAlign; }
    void setFieldNameAlign(qint32 align);
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // Twips. A hidden field keeps its width and gets it back when shown.
    qint32 FieldWidth() const { return m_fieldWidth; }
    void setFieldWidth(qint32 twips);
    bool UnderLine() const { return m_underLine; }
    void setUnderLine(bool underLine);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    QString DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& text);

private:
    FieldFormatOwner* m_owner = nullptr;
    int m_index = 0;
    qint32 m_imeMode = emiFree;
    qint32 m_editType = emeNone;
    std::optional<QStringList> m_choises;
    bool m_skipFocus = false;
    qint32 m_textFormat = emtFree;
    qint32 m_textMaxLength = 0;
    qint32 m_foreColor = 0;
    qint32 m_backColor = 0;
    qint32 m_align = emaGeneral;
    qint32 m_fieldNameAlign = emaGeneral;
    QString m_fieldName;
    qint32 m_fieldWidth = 1050;
    bool m_underLine = false;
    bool m_visible = true;
    QString m_defaultValue;
};
