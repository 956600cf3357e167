#pragma once

#include "Vantrel2Enums.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>

// The working objects a lap data set hands out: its file door and its
// settings store. The output objects are declared by their own headers.
namespace Vantrel2 {

class _clsGraphicControl;
class _clsHtmlControl;
class _clsTextControl;

// What a file control tells its host while it loads. The host implements it
// and registers it with AddReceiver; calls come synchronously, receivers in
// the order they were added.
class _clsFileControlEvents {
public:
    virtual ~_clsFileControlEvents() = default;
    // The share of the current load done, 0 at its start to 100 at its end
    // (also when it failed).
    virtual void Progress(qint32 percent) = 0;
};

// The library's small windows: the progress bar, the chooser of a lap file
// in an archive and the message of a reader. The library brings its own; a
// host may put another in their place (a test one that answers and records).
class _clsVantrel2Ui {
public:
    virtual ~_clsVantrel2Ui() = default;
    virtual void ShowProgress() = 0;
    virtual void SetProgressPercent(qint32 percent) = 0;
    virtual void HideProgress() = 0;
    // Shows the names and answers the chosen one, or "" when the user
    // cancelled or chose none.
    virtual QString ChooseArchiveFile(const QStringList& fileNames) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

// Loads and saves lap files into and from the data set.
class _clsFileControl {
public:
    virtual ~_clsFileControl() = default;

    virtual void AddReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver) = 0;
    virtual void RemoveReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver) = 0;
    // The windows every object of the library uses; null brings back the
    // library's own.
    virtual void SetUserInterface(std::shared_ptr<_clsVantrel2Ui> ui) = 0;
    virtual std::shared_ptr<_clsVantrel2Ui> UserInterface() const = 0;

    virtual bool ProgressVisible() const = 0;
    virtual void SetProgressVisible(bool value) = 0;
    // lapFileType is a VnLapFileTypeConst, loadMode a sum of
    // VnLapFileLoadModeCosnt values; fileData, when given, is read in place
    // of the file; a ".lzh" archive is unpacked first and one lap file of it
    // read (the user chooses when there are several). False when the type is
    // unknown or reading failed (the root's ErrorComment says why).
    virtual bool LoadLapFile(const QString& fileName, int lapFileType = VN_FILETYPE_AUTODETECT,
                             int loadMode = VN_LOADMODE_NORMAL, const QString& fileData = QString()) = 0;
    // A ".lzh" name packs the written lap file into that archive. False when
    // the writing or the packing failed; the archive is then left as it was.
    virtual bool SaveLapFile(const QString& fileName, int lapFileType = VN_FILETYPE_AUTODETECT,
                             int saveMode = VN_SAVEMODE_NORMAL) = 0;
    // The file type of the entry (from 1) of FileSaveFilter a dialog reported.
    virtual VnLapFileTypeConst FileSaveMode(int filterIndex) const = 0;
    // Dialog filters: caption and pattern pairs joined by "|".
    virtual QString FileSaveFilter() const = 0;
    virtual QString FileLoadFilter() const = 0;
    // Publishes the whole data set as web pages in outputFolder: an index
    // page, and for every class (and course, as the flags ask) its result,
    // lap-analysis, leg-data and chart pages with the chart images, a viewer
    // page and the lap data in both lap file formats. A "*" in a name pattern
    // becomes the entry's file name; an empty name writes no such file.
    // chartOption lists chart modes ("0,2,5"). False when a file could not be
    // written (ErrorComment says which); files written before stay.
    virtual bool OutputHtml(const QString& outputFolder, const QString& indexFile, const QString& analysisFile,
                            const QString& resultFile, const QString& lap2File, const QString& lap1File,
                            bool officialSite, bool indexFileAddMode, const QString& activeXFile,
                            const QString& activeXAddress, bool analysisIncludeCourse, bool resultIncludeCourse,
                            const QString& legDataFile, bool legDataIncludeCourse, const QString& chartFile,
                            bool chartIncludeCourse, const QString& chartOption, const QString& linkStyleFile) = 0;
};

// The library's own settings: a system set and named data sets. Item names
// are stored in upper case; an empty value reads and writes the default.
class _clsConfigControl {
public:
    virtual ~_clsConfigControl() = default;

    // Points the data set at another name (created when missing) for the
    // life of this store.
    virtual void ChangeFolder(const QString& newValue) = 0;
    // configFolder is a VnConfigFolderConst; any value but 1 is the system set.
    virtual QString Value(int configFolder, const QString& item, const QString& defaultValue) const = 0;
    virtual void SetValue(int configFolder, const QString& item, const QString& defaultValue,
                          const QString& newValue) = 0;
};

} // namespace Vantrel2
