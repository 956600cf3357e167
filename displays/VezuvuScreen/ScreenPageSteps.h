#pragma once

#include <QtGlobal>

class ScreenContents;
class ScreenRotation;
struct clsScreenData;

// The steps of the page kinds. Each shows the next step of the queue's first
// page through the rotation (its page, progress, page timer, display and
// contents) and answers 0 (the page goes on), 1 (the step shown is the
// page's last) or 2 (the page has ended, nothing new shown). Each step sets
// the page timer's interval for the step it shows.
class ScreenPageSteps {
public:
    virtual ~ScreenPageSteps() = default;
    // A page built from a command, before it is queued: settings that read
    // files (a picture list) read them now, so a later change of the file
    // does not change a queued page.
    virtual void PrepareSettings(clsScreenData& page, const ScreenContents& contents) {}
    virtual qint32 ShowFillerPage(ScreenRotation& rotation) = 0;
    virtual qint32 ShowStartListPage(ScreenRotation& rotation) = 0;
    virtual qint32 ShowResultPage(ScreenRotation& rotation) = 0;
    virtual qint32 ShowResultWithHtmlPage(ScreenRotation& rotation) = 0;
    virtual qint32 ShowPicturePage(ScreenRotation& rotation) = 0;
};

// The filler page: "Main.gif" until another page is queued behind it. The
// other kinds show it too here; ScreenPages gives them their own steps.
class ScreenBasicPages : public ScreenPageSteps {
public:
    qint32 ShowFillerPage(ScreenRotation& rotation) override;
    qint32 ShowStartListPage(ScreenRotation& rotation) override { return ShowFillerPage(rotation); }
    qint32 ShowResultPage(ScreenRotation& rotation) override { return ShowFillerPage(rotation); }
    qint32 ShowResultWithHtmlPage(ScreenRotation& rotation) override { return ShowFillerPage(rotation); }
    qint32 ShowPicturePage(ScreenRotation& rotation) override { return ShowFillerPage(rotation); }
};
