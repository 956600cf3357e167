/*
 * Keeps settings as strings in the registry under HKEY_LOCAL_MACHINE, in the system key or in the
 * data key below it that ChangeFolder selects.
 */
#include "clsConfigControl.h"

#include <common/ui/CbasWinAPI.h>

namespace Vantrel2 {

const QString clsConfigControl::SystemKey = QStringLiteral("SOFTWARE\\Dadevadi\\Vantrel2");
const QString clsConfigControl::DefaultFolder = QStringLiteral("Vantrel2");

clsConfigControl::clsConfigControl()
{
    ChangeFolder(DefaultFolder);
}

void clsConfigControl::ChangeFolder(const QString& newValue)
{
    // Set first, as dataKey() builds its path from m_folder.
    m_folder = newValue;
    (void)CbasWinAPI::CreateRegKey(CbasWinAPI::HKEY_LOCAL_MACHINE, dataKey());
}

QString clsConfigControl::Value(int configFolder, const QString& item, const QString& defaultValue) const
{
    const QString value = CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, keyOf(configFolder), item.toUpper());
    // A stored empty string counts as no value, just as SetValue writes the default in place of an
    // empty one.
    return value.isEmpty() ? defaultValue : value;
}

void clsConfigControl::SetValue(int configFolder, const QString& item, const QString& defaultValue,
                                const QString& newValue)
{
    (void)CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, keyOf(configFolder), item.toUpper(),
                                   newValue.isEmpty() ? defaultValue : newValue);
}

} // namespace Vantrel2
