#include "ScreenPageSteps.h"

#include "ScreenContents.h"
#include "ScreenDisplay.h"
#include "ScreenRotation.h"
#include "ScreenTimer.h"

qint32 ScreenBasicPages::ShowFillerPage(ScreenRotation& rotation)
{
    // The filler holds the screen only until another page is queued.
    if (rotation.queue().size() > 1)
        return 2;
    if (!rotation.progress()) {
        rotation.display().ShowPage(rotation.contents().file(QStringLiteral("Main.gif")));
        rotation.pageTimer().restart(1000);
        rotation.progress() = ScreenProgress{};
    }
    return 0;
}
