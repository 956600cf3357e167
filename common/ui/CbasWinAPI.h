#pragma once

#include <common/Result.h>

#include <QString>

#include <functional>

class QUrl;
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

// The desktop's work area (the screen without the task bar), in pixels.
void GetWorkArea(qint32& left, qint32& top, qint32& width, qint32& height);

// Puts a window in its normal state on the work area whole: its frame,
// title bar and borders with it, from the area's top left corner to its
// foot. A window manager tells a window's frame only once it shows, often
// after it answered the size asked with one of its own, so the window is
// fitted again as its frame becomes known, until the operator moves or
// sizes it. A minimised, maximised or full-screen window stays.
void FitToWorkArea(QWidget& window);

// Hands a document or folder to the desktop, which opens it with the
// application the user chose for its kind.
using UrlOpener = std::function<bool(const QUrl& url)>;

// Opens FileName (relative to Directory when relative and Directory is
// given) and reduces the outcome to 0 started, 2 file not found, 3 path not
// found, 4 any other failure. Nothing is shown; callers may ignore the
// result. The owner is not used: the desktop shows its own messages. An
// empty opener means the desktop's.
int ShellOpen(QWidget* ownerForm, const QString& fileName, const QString& directory, const UrlOpener& open = {});

} // namespace CbasWinAPI
