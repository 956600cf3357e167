#include "CbasWinAPI.h"

#include <common/ConfigStore.h>

#include <QApplication>
#include <QCursor>

namespace CbasWinAPI {

QString GetRegString(RegistryRoot, const QString& subKey, const QString& valueName)
{
    return ConfigStore::readValue(subKey, valueName);
}

Status CreateRegKey(RegistryRoot, const QString& subKey)
{
    return ConfigStore::createKey(subKey);
}

Status SetRegString(RegistryRoot, const QString& subKey, const QString& valueName, const QString& text)
{
    return ConfigStore::writeValue(subKey, valueName, text);
}

QWidget* GetWindowUnderCursor()
{
    return QApplication::widgetAt(QCursor::pos());
}

} // namespace CbasWinAPI
