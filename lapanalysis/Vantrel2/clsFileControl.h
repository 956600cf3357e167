#pragma once

#include "Vantrel2Controls.h"

#include <common/Result.h>

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QXmlStreamWriter;

namespace Vantrel2 {

class clsCourseData;
class clsVantrel2;

// The data set's door to lap files. It holds no data set of its own: it
// works on the library's current one.
class clsFileControl : public _clsFileControl {
public:
    void AddReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver) override;
    void RemoveReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver) override;
    void SetUserInterface(std::shared_ptr<_clsVantrel2Ui> ui) override;
    std::shared_ptr<_clsVantrel2Ui> UserInterface() const override;
    bool ProgressVisible() const override { return m_progressVisible; }
    void SetProgressVisible(bool value) override { m_progressVisible = value; }
    bool LoadLapFile(const QString& fileName, int lapFileType, int loadMode, const QString& fileData) override;
    bool SaveLapFile(const QString& fileName, int lapFileType, int saveMode) override;
    VnLapFileTypeConst FileSaveMode(int filterIndex) const override;
    QString FileSaveFilter() const override;
    QString FileLoadFilter() const override;
    bool OutputHtml(const QString& outputFolder, const QString& indexFile, const QString& analysisFile,
                    const QString& resultFile, const QString& lap2File, const QString& lap1File, bool officialSite,
                    bool indexFileAddMode, const QString& activeXFile, const QString& activeXAddress,
                    bool analysisIncludeCourse, bool resultIncludeCourse, const QString& legDataFile,
                    bool legDataIncludeCourse, const QString& chartFile, bool chartIncludeCourse,
                    const QString& chartOption, const QString& linkStyleFile) override;

    // Library-internal: the folder archives are unpacked into and lap files
    // written before packing. Private to this user and process (mode 0700),
    // made on first use and removed when the process ends; "" when it could
    // not be made.
    static QString WorkFolder();

    // The progress of a reader: the window when ProgressVisible, and the
    // Progress event. Readers call begin, any steps, and end, also after a
    // failure.
    void beginProgress();
    void stepProgress(int percent);
    void endProgress();

    // The type of a file by its extension and first three lines; fileData,
    // when the file is read as text (one with LF line ends), becomes that
    // text. VN_FILETYPE_UNKNOWN, with the error comment, when it cannot tell.
    VnLapFileTypeConst DetectFileType(const QString& fileName, QString& fileData);

    // Column detection of hand-made lap lists, whose field names may stand
    // in the first line or the first column and be written many ways.
    // The score of one cell as a field name: 10 for a name, 1 for a number
    // up to 20, 0 for a larger number, -1 for anything else.
    static int FieldNameScore(const QString& cell);
    // The lines become the columns of the table.
    static void TransposeCsvLines(QStringList& lines);
    // A line holding a name field becomes a header of the names the text
    // lap reader knows, with a class column; any other line is unchanged.
    static void NormalizeFieldNames(QString& line);

private:
    VnLapFileTypeConst applyTextRules(QString& fileData);
    bool LoadVantrel2(const QString& fileName, int loadMode, const QString& fileData);
    // The writers: a failure says why, for the error comment that names the
    // file.
    Status SaveVantrel2(const QString& fileName, int saveMode);
    bool LoadVantrel1(const QString& fileName, int loadMode, const QString& fileData);
    Status SaveVantrel1(const QString& fileName);
    bool LoadImportOnly(const QString& fileName, int loadMode, const QString& fileData);
    // The SPORTident and OEvent imports and the IOF result list.
    bool LoadSportIdent(const QString& fileName, int loadMode, const QString& fileData);
    bool LoadOEvent(const QString& fileName, int loadMode, const QString& fileData);
    Status SaveIofResultList(const QString& fileName, int saveMode);
    // The course described in full, inside the Result element being written.
    void AppendCourseVariation(const clsCourseData& course, QXmlStreamWriter& xml);
    QString ExtractLapArchive(const QString& archivePath);
    Status PackLapArchive(const QString& lapFilePath, const QString& archivePath);
    // The lap file's bytes put in place whole, or the old file kept.
    static Status writeLapFile(const QString& fileName, const QByteArray& bytes);
    void raiseProgress(int percent);
    // A line of a text list as the readers walk it: nothing when it holds
    // only separators and blanks, else trimmed of blanks.
    static QString listLine(const QString& line);
    // The lines of a text list: the text given, else the file (nothing when
    // it does not exist); false with the failure text when it cannot be read.
    static bool readListLines(const QString& fileName, const QString& fileData, std::optional<QStringList>& lines,
                              QString& failure);

    bool m_progressVisible = false;
    std::vector<std::shared_ptr<_clsFileControlEvents>> m_receivers;
};

} // namespace Vantrel2
