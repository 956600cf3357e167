/*
 * Guards and number readings that the relay model leans on. Every call to a system object goes
 * through RelayReferences, which tests the pointer first, so the model can raise errors, notes and
 * events without asking which objects it was given. The RelayText functions turn cell text into
 * numbers and comparable names, and answer unusable numbers with 0 instead of failing.
 */
#include "basRelay_p.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <cmath>
#include <limits>

RelayReferences::~RelayReferences()
{
    // Release is called by hand because the receivers are shared pointers: another holder could
    // keep one alive after this struct is gone.
    if (dataEvent)
        dataEvent->Release();
    if (networkEvent)
        networkEvent->Release();
}

clsMainData* RelayReferences::mainData() const
{
    return dataSystem ? &dataSystem->MainDataObject() : nullptr;
}

void RelayReferences::raiseError(const QString& text) const
{
    if (errorSystem)
        errorSystem->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}

void RelayReferences::addNote(const QString& text) const
{
    if (errorSystem)
        errorSystem->AddNote(text);
}

void RelayReferences::raisePrivateEvent(QStringView key, QStringView value) const
{
    if (eventSystem)
        eventSystem->RaisePrivateEvent(key.toString(), value.toString());
}

namespace RelayText {

qint32 wholeNumber(const QString& text)
{
    const double value = NumberText::roundHalfEven(NumberText::leadingNumber(text));
    // The range is tested while the value is still a double, since converting one that does not
    // fit qint32 is undefined behaviour.
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min())
        || value > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(value);
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Whole values below 1e15 go through qint64, so they print with all their digits and without
    // an exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString halfWidth(const QString& text)
{
    return CbasGeneral::ToHalfWidth(CbasGeneral::HalfWidthKana(text));
}

QString upperFullWidth(const QString& text)
{
    return CbasGeneral::ToFullWidth(text).toUpper();
}

} // namespace RelayText
