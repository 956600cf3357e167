#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the file dialog, the
// context menus of text boxes) in Japanese, like every text of the programs.
namespace QtTranslation {

// Loads Qt's Japanese translation from Qt's translation folder and installs
// it on the application; false, with a warning on the log, when it is not
// installed there (the English texts stay).
bool InstallJapanese(QCoreApplication& application);

} // namespace QtTranslation
