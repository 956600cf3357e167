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

namespace {

// Half-width katakana U+FF61 to U+FF9F as full-width characters, in order;
// the reverse of what the common helpers use to widen them.
constexpr char16_t HalfKanaToFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
constexpr char16_t HalfVoicedMark = 0xFF9E;
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;

// The half-width form of a full-width kana without marks; 0 when it has none.
char16_t halfKana(char16_t full)
{
    for (size_t i = 0; i < std::size(HalfKanaToFull); ++i)
        if (HalfKanaToFull[i] == full)
            return char16_t(0xFF61 + i);
    return 0;
}

// A voiced or semi-voiced katakana written as its base kana and a mark.
bool appendMarkedKana(QString& out, char16_t full)
{
    if (full == 0x30F4) { // ヴ
        out += QChar(halfKana(0x30A6));
        out += QChar(HalfVoicedMark);
        return true;
    }
    // The ハ row: base, voiced, semi-voiced in steps of one.
    if (full >= 0x30CF && full <= 0x30DD && (full - 0x30CF) % 3 != 0) {
        const char16_t base = char16_t(full - (full - 0x30CF) % 3);
        out += QChar(halfKana(base));
        out += QChar((full - 0x30CF) % 3 == 1 ? HalfVoicedMark : HalfSemiVoicedMark);
        return true;
    }
    // The カ, サ and タ rows: the voiced kana follows its base (ッ excepted).
    if (full >= 0x30AC && full <= 0x30C9 && full != 0x30C3) {
        const char16_t base = char16_t(full - 1);
        const char16_t half = halfKana(base);
        if (half != 0 && base != 0x30C3) {
            out += QChar(half);
            out += QChar(HalfVoicedMark);
            return true;
        }
    }
    return false;
}

} // namespace

qint32 wholeNumber(const QString& text)
{
    const double value = NumberText::roundHalfEven(NumberText::leadingNumber(text));
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min())
        || value > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(value);
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString halfWidth(const QString& text)
{
    QString narrow;
    narrow.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3001 && u <= 0x30FC) {
            if (const char16_t half = halfKana(u)) {
                narrow += QChar(half);
                continue;
            }
            if (appendMarkedKana(narrow, u))
                continue;
        }
        narrow += c;
    }
    return CbasGeneral::ToHalfWidth(narrow);
}

QString upperFullWidth(const QString& text)
{
    return CbasGeneral::ToFullWidth(text).toUpper();
}

} // namespace RelayText
