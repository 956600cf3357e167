#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The settings of a start-list page.
struct clsScreenStartListData {
    // The page starts again at its first class instead of ending.
    bool Repeat = false;
    bool AllClass = true;
    // Class or start-lane names joined with ",".
    QString SelectedClass;
    // True: by start lane; False: by class.
    bool Lane = true;
};

// The settings of a result page and of the half result page beside an HTML
// page.
struct clsScreenResultData {
    bool Repeat = false;
    bool AllClass = true;
    QString SelectedClass;
    // The full path of the HTML page; empty when the command named a file
    // outside the contents folder, which then shows as a missing page.
    QString HtmlSource;
};

// The settings of a picture page. The definition file is resolved inside
// the contents folder when the command arrives; DefinitionFilePath is empty
// when the name was refused, and the page then has no entries.
struct clsScreenPictureData {
    bool Repeat = false;
    QString DefinitionFileName;
    QString DefinitionFilePath;
    // The entries read from the definition file, in its order: the file to
    // show ("$" before an HTML page loaded afresh each time; empty for a name
    // outside the contents folder, which shows as a missing file) and its
    // whole seconds (-1: until Skip).
    QStringList Files;
    QList<qint32> Times;

    qint32 DataCount() const { return qint32(Files.size()); }
    // Index from 1.
    QString PictureFileName(qint32 index) const { return Files.value(index - 1); }
    qint32 TimeCount(qint32 index) const { return Times.value(index - 1); }
};

// The kinds of page the queue rotates.
enum ScreenPageKind : qint32 {
    SCREEN_FILLER = 0,
    SCREEN_STARTLIST = 1,
    SCREEN_RESULT = 2,
    SCREEN_RESULT_WITH_HTML = 3,
    SCREEN_PICTURE = 4,
};

// One queued page: its kind, the kind's settings and whether it goes back to
// the end of the queue once shown.
struct clsScreenData {
    qint32 DataType = SCREEN_FILLER;
    std::shared_ptr<clsScreenStartListData> startList;
    std::shared_ptr<clsScreenResultData> result;
    std::shared_ptr<clsScreenPictureData> picture;
    bool Repeat = false;
    // Captions run while the page shows; no command clears it.
    bool Telop = true;
};

// Where a list page has got to.
struct clsScreenClassData {
    qint32 ClassListIndex = 0;
    qint32 ClassPageIndex = 0;

    bool operator==(const clsScreenClassData&) const = default;
};

// The progress of the page on display; the queue keeps it empty (nullopt)
// until the page's first step. Filler and picture pages count entries shown,
// list pages keep their class position.
struct ScreenProgress {
    qint32 Count = 0;
    clsScreenClassData Class;

    bool operator==(const ScreenProgress&) const = default;
};
