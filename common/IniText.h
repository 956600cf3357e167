#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The text of a settings file in the INI form that the settings objects
// read and write, changed in place: a few values set, the rest of the text
// left byte for byte as it was. Lines, sections and keys are found as the
// settings object's reader finds them, and a value is written as its
// writer writes it.
namespace IniText {

// The text with each value stored under its name in the group ("" the
// file's top level, "A/B" a group in a group). The first line of the name,
// in any letter case, becomes the value's line and later ones go; a name
// not there gets a line at the end of its group's last section, a group
// not there a section at the end of the text. Of a name given twice, the
// last value counts.
QByteArray withValues(const QByteArray& text, const QString& group, const QList<std::pair<QString, QString>>& values);

} // namespace IniText
