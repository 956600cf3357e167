#pragma once

#include <QRect>
#include <QString>

// What the rotation, the captions and the page kinds need of the window.
class ScreenDisplay {
public:
    virtual ~ScreenDisplay() = default;
    // A picture becomes the background; any other file is an HTML page that
    // covers the window.
    virtual void ShowPage(const QString& path) = 0;
    // An HTML page covers the window: captions and clock are not drawn.
    virtual bool htmlShown() const = 0;
    // Copies an area of the composition into the window.
    virtual void present(const QRect& area) = 0;
    // The browser beside the rows of the half result page: loads a page and
    // is placed in composition pixels. A window without one ignores both.
    virtual void NavigateBrowser(const QString& path) {}
    virtual void PlaceBrowser(const QRect& area) {}
    // Where the browser waits, outside the composition, while no page shows
    // it.
    static inline const QRect ParkedBrowser{1499, -1, 816, 612};
};
