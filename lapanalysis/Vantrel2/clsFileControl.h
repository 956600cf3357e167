#pragma once

#include "Vantrel2Controls.h"

namespace Vantrel2 {

// The data set's door to lap files. It holds no data set of its own: it
// works on the library's current one.
class clsFileControl : public _clsFileControl {
public:
    bool ProgressVisible() const override { return m_progressVisible; }
    void SetProgressVisible(bool value) override { m_progressVisible = value; }
    bool LoadLapFile(const QString& fileName, int lapFileType, int loadMode, const QString& fileData) override;
    bool SaveLapFile(const QString& fileName, int lapFileType, int saveMode) override;
    VnLapFileTypeConst FileSaveMode(int filterIndex) const override;
    QString FileSaveFilter() const override;
    QString FileLoadFilter() const override;

private:
    bool m_progressVisible = false;
};

} // namespace Vantrel2
