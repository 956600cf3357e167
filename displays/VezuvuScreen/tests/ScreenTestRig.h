#pragma once

#include "ScreenManualTimer.h"

#include "ScreenCaptions.h"
#include "ScreenContents.h"
#include "ScreenDisplay.h"
#include "ScreenPageSteps.h"
#include "ScreenRotation.h"
#include "ScreenSurface.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A window that records what it was asked to show.
class ScreenRecordingDisplay : public ScreenDisplay {
public:
    void ShowPage(const QString& path) override
    {
        shown << path.section(u'/', -1);
        html = !path.endsWith(QStringLiteral(".gif"));
    }
    bool htmlShown() const override { return html; }
    void present(const QRect& area) override { presented << area; }

    QStringList shown;
    QList<QRect> presented;
    bool html = false;
};

// Steps the test scripts: each page kind answers from a list, and every
// step is recorded with the page's kind.
class ScreenScriptedPages : public ScreenPageSteps {
public:
    qint32 ShowFillerPage(ScreenRotation& rotation) override { return step(rotation); }
    qint32 ShowStartListPage(ScreenRotation& rotation) override { return step(rotation); }
    qint32 ShowResultPage(ScreenRotation& rotation) override { return step(rotation); }
    qint32 ShowResultWithHtmlPage(ScreenRotation& rotation) override { return step(rotation); }
    qint32 ShowPicturePage(ScreenRotation& rotation) override { return step(rotation); }

    // The answers of a page by its name (the settings' SelectedClass of a
    // result page); a page steps through them, then answers 2.
    std::function<QList<qint32>(const clsScreenData&)> script = [](const clsScreenData&) {
        return QList<qint32>{0, 1};
    };
    // Runs inside every step, as a command served while a page draws.
    std::function<void(ScreenRotation&)> duringStep;
    QStringList steps;

private:
    qint32 step(ScreenRotation& rotation)
    {
        const auto page = rotation.currentPage();
        std::optional<ScreenProgress>& progress = rotation.progress();
        if (!progress)
            progress = ScreenProgress{};
        const QList<qint32> answers = script(*page);
        const qint32 answer = progress->Count < answers.size() ? answers.at(progress->Count) : 2;
        steps << name(*page) + u'#' + QString::number(progress->Count);
        ++progress->Count;
        if (duringStep)
            duringStep(rotation);
        if (answer != 2)
            rotation.pageTimer().restart(12000);
        return answer;
    }

public:
    static QString name(const clsScreenData& page)
    {
        return page.result ? page.result->SelectedClass : QStringLiteral("?");
    }
};

// A surface, captions and rotation on manual timers and a clock the test
// turns.
struct ScreenRig {
    ScreenRig()
        : contents(folder.path())
        , captions(surface, display, telopTimer, clockTimer, [this] { return now; })
        , rotation(captions, display, surface, contents, pageTimer, pages)
    {
        telopTimer.timeout = [this] { captions.timTelop_Timer(); };
        clockTimer.timeout = [this] { captions.timClock_Timer(); };
        pageTimer.timeout = [this] { rotation.timData_Timer(); };
        // Every character 10 pixels wide, whatever fonts are installed.
        surface.measure = [](int, const QString& text) { return int(text.size()) * 10; };
    }

    static ScreenRotation::Page resultPage(const QString& name, bool repeat = false)
    {
        auto page = std::make_shared<clsScreenData>();
        page->DataType = SCREEN_RESULT;
        page->result = std::make_shared<clsScreenResultData>();
        page->result->SelectedClass = name;
        page->Repeat = repeat;
        return page;
    }

    QStringList queueNames() const
    {
        QStringList names;
        for (const auto& page : rotation.queue())
            names << ScreenScriptedPages::name(*page);
        return names;
    }

    // Advances the clock and fires the caption timer.
    bool telopTick(int ms)
    {
        now = now.addMSecs(ms);
        return telopTimer.fire();
    }

    QTemporaryDir folder;
    QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(10, 0, 0));
    ScreenSurface surface;
    ScreenRecordingDisplay display;
    ScreenManualTimer pageTimer;
    ScreenManualTimer telopTimer;
    ScreenManualTimer clockTimer;
    ScreenScriptedPages pages;
    ScreenContents contents;
    ScreenCaptions captions;
    ScreenRotation rotation;
};
