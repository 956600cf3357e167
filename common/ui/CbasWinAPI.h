#pragma once

#include <common/Result.h>

#include <QString>

class QWidget;

// The registry calls of the libraries, on this system's configuration store
// (common/ConfigStore.h): a sub-key names a product and a group in it, and a
// missing key or value reads as the empty text.
namespace CbasWinAPI {

// The one root the suite keeps its values under.
enum RegistryRoot { HKEY_LOCAL_MACHINE };

// The text stored under the value name, or empty.
QString GetRegString(RegistryRoot rootKey, const QString& subKey, const QString& valueName);
// Makes sure the key can be written; an existing key is left unchanged.
Status CreateRegKey(RegistryRoot rootKey, const QString& subKey);
// Stores the text; a failure says why.
Status SetRegString(RegistryRoot rootKey, const QString& subKey, const QString& valueName, const QString& text);

// The widget under the mouse pointer, or null when it is over no window of
// this program.
QWidget* GetWindowUnderCursor();

} // namespace CbasWinAPI
