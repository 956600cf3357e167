#pragma once

#include "clsFieldFormat.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// What a field format asks of the control that made it, so that a change of
// the format shows in the grid at once. Only owners create field formats.
class FieldFormatOwner {
public:
    virtual ~FieldFormatOwner() = default;

    virtual void SetFieldName(int fieldIndex, const QString& text) = 0;
    virtual void SetFieldWidth(int fieldIndex, int twips) = 0;
    virtual int GetFieldWidth(int fieldIndex) const = 0;
    virtual void SetFieldBackColor(int fieldIndex, qint32 color) = 0;
    virtual void SetFieldForeColor(int fieldIndex, qint32 color) = 0;
    virtual void SetFieldUnderLine(int fieldIndex, bool underLine) = 0;
    virtual void SetFieldAlign(int fieldIndex, qint32 align) = 0;
    virtual void SetFieldNameAlign(int fieldIndex, qint32 align) = 0;
    // False when the owner refuses the change: an open entry that fails
    // its check keeps the field shown.
    virtual bool SetFieldVisible(int fieldIndex, bool visible) = 0;
    virtual void SetFieldDefaultText(int fieldIndex, const QString& text) = 0;

protected:
    // A new format told its number and then its owner, as owners must.
    std::shared_ptr<clsFieldFormat> NewFieldFormat(int fieldIndex)
    {
        auto format = std::make_shared<clsFieldFormat>(clsFieldFormat::OwnerKey());
        format->SetIndex(clsFieldFormat::OwnerKey(), fieldIndex);
        format->SetOwner(clsFieldFormat::OwnerKey(), this);
        return format;
    }
    static void DetachFieldFormat(clsFieldFormat& format)
    {
        format.SetOwner(clsFieldFormat::OwnerKey(), nullptr);
    }
};
