#pragma once

#include <QString>

class clsVezuvuConfigSystem;

// How the console reads its numbers and switches from the configuration: a
// value is used when it is not empty; a number is its numeric value taken to
// the nearest integer (a text that is no number reads as 0); a switch is on
// when that number is not 0. An empty value gives the default.
namespace ConsoleSettings {

// The key the console's own settings are stored under.
inline const QString MainKey = QStringLiteral("MAIN");

int number(const clsVezuvuConfigSystem& config, const QString& key, const QString& item, int defaultValue);
bool flag(const clsVezuvuConfigSystem& config, const QString& key, const QString& item, bool defaultValue);
// A switch as it is stored: "-1" on, "0" off.
QString flagText(bool on);

} // namespace ConsoleSettings
