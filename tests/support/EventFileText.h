#pragma once

#include <common/Cp932.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// The text of an event file as the programs write it: UTF-16LE behind its
// byte-order mark, else code page 932. Empty when the file cannot be read.
inline QString readEventFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return Cp932::decode(bytes);
}
