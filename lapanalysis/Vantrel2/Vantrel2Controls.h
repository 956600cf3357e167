#pragma once

#include "Vantrel2Enums.h"

#include <QString>

// The working objects a lap data set hands out: its file door and its
// settings store. The output objects are declared by their own headers.
namespace Vantrel2 {

class _clsGraphicControl;
class _clsHtmlControl;
class _clsTextControl;

// Loads and saves lap files into and from the data set.
class _clsFileControl {
public:
    virtual ~_clsFileControl() = default;

    virtual bool ProgressVisible() const = 0;
    virtual void SetProgressVisible(bool value) = 0;
    // lapFileType is a VnLapFileTypeConst, loadMode a sum of
    // VnLapFileLoadModeCosnt values; fileData, when given, is read in place
    // of the file. False when the type is unknown or reading failed (the
    // root's ErrorComment says why).
    virtual bool LoadLapFile(const QString& fileName, int lapFileType = VN_FILETYPE_AUTODETECT,
                             int loadMode = VN_LOADMODE_NORMAL, const QString& fileData = QString()) = 0;
    virtual bool SaveLapFile(const QString& fileName, int lapFileType = VN_FILETYPE_AUTODETECT,
                             int saveMode = VN_SAVEMODE_NORMAL) = 0;
    // The file type of the entry (from 1) of FileSaveFilter a dialog reported.
    virtual VnLapFileTypeConst FileSaveMode(int filterIndex) const = 0;
    // Dialog filters: caption and pattern pairs joined by "|".
    virtual QString FileSaveFilter() const = 0;
    virtual QString FileLoadFilter() const = 0;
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
