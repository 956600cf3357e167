#pragma once

#include <QString>

class QWidget;
class clsVezuvuErrorSystem;

#include <functional>
#include <optional>

// The one place the commentary views hand a text block to the print dialog.
namespace BroadcastPrint {

// The window the print dialogs are shown over (the main window) and the
// error object their failures go to; borrowed, set once at start-up.
void SetProgramObjects(QWidget* mainForm, clsVezuvuErrorSystem* errors);

// Opens a new print dialog on the block, with the body font size when one
// is given.
void OpenPrintDialog(const QString& block, std::optional<float> fontSize);

// How the views reach the print dialog: OpenPrintDialog unless a test puts
// a recorder in its place.
using Opener = std::function<void(const QString& block, std::optional<float> fontSize)>;
Opener DefaultOpener();

} // namespace BroadcastPrint
