#pragma once

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace CbasWinAPI {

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
