#pragma once

#include <QLocale>
#include <QString>

// The reading station's numbered texts, each in Japanese and in English:
// the Japanese one on a Japanese system, the English one elsewhere.
namespace StationTexts {

// Empty for a number the table does not hold.
QString Text(int number, const QLocale& locale = QLocale());

} // namespace StationTexts
