#pragma once

#include <QtGlobal>

// The enumerations of the editable matrix and its field formats. The values
// are what hosts store and pass, so they never change.

enum EditableMatrixEditConst : qint32 {
    emeNone = 0,
    emeTextBox = 1,
    emeComboBox = 2,
    emeListBox = 3,
};

// Bits of a field's TextFormat, combined by bitwise or.
enum EditableMatrixTextConst : qint32 {
    emtFree = 0,
    emtNarrow = 1,
    emtNumeric = 2,
    emtLapTimeFormat = 4,
    emtTime = 8,
    emtTimeFormat = 16,
    emtDate = 32,
    emtFinancial = 128,
    emtNoSpace = 4096,
    emtTrim = 8192,
    emtNoDoubleSpace = 16384,
    emtOmitZero = 32768,
    emtSmall = 65536,
};

enum EditableMatrixIMEConst : qint32 {
    emiFree = 0,
    emiOn = 1,
    emiOff = 2,
    emiNotAvailable = 3,
};

// The grid's cell alignment codes.
enum EditableMatrixAlignConst : qint32 {
    emaLeft = 1,
    emaCenter = 4,
    emaRight = 7,
    emaGeneral = 9,
};

enum EditableMatrixStyleConst : qint32 {
    emsHorizontal = 0,
    emsVertical = 1,
};

enum EditableMatrixIncreaseConst : qint32 {
    emiAuto = 0,
    emiManual = 1,
    emiAutoByFirstField = 2,
};

enum EditableMatrixMoveConst : qint32 {
    emmDown = 0,
    emmUp = 1,
    emmRight = 2,
    emmLeft = 3,
    emmReturn = 4,
    emmTab = 5,
};
