#pragma once

#include "clsClassSettingData.h"

#include <common/Collection.h>
#include <common/EventFolder.h>
#include <common/Result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct ClassSettingTable;

// The punch type a class has unless its settings name another.
inline const QString EmitPunchType = QStringLiteral("ＥＭＩＴ");

// The class settings of one event folder: the class list built from
// Class.dat, Startlist.dat, Open.dat and Control.dat, the user fields of
// Class.dat and the spare cards of Spare.dat; and the writers that put the
// edited table back into Class.dat, Control.dat and Spare.dat. The class
// setting window reads and saves through it; it shows nothing itself.
class ClassSettingFolder {
public:
    // The questions reading may ask (a "Startlist.csv" to be renamed): the
    // answer is Yes; how a list whose encoding is in doubt was saved; and
    // the errors it reports.
    struct Prompts {
        std::function<bool(const QString& text)> askYesNo;
        EventFolder::ChooseReading chooseReading;
        std::function<void(const QString& text)> showError;
    };

    // Reads the folder: Class.dat, then Startlist.dat (or a renamed
    // Startlist.csv), Open.dat (or Open.csv), Control.dat and Spare.dat. A
    // missing file is skipped.
    void Read(const QString& folder, const Prompts& prompts);

    // The readers of the files' lines (as EventFolder::ReadListFileLines
    // gives them, quotes removed); nothing happens without lines.
    void ReadClassFile(const std::optional<QStringList>& lines);
    void AddEntryClasses(const std::optional<QStringList>& lines);
    void ReadControlFile(const std::optional<QStringList>& lines);
    void ReadSpareFile(const std::optional<QStringList>& lines);
    void AddSpareCard(qint32 cardNo);

    // The record of the class, appended with its defaults when missing.
    std::shared_ptr<clsClassSettingData> GetClassSetting(const QString& ClassName);

    QString mDataFolder;
    // Keys compare without regard to letter case.
    Collection<std::shared_ptr<clsClassSettingData>> mClassList;
    QStringList mUserFieldNames;
    Collection<qint32> mSpareCards;
    // Spare.dat lines that are no whole number: saving drops them.
    QStringList mSkippedSpareLines;
    // The files that are there but could not be read (a list saved as
    // UTF-8, a file without read rights): saving would replace what they
    // hold with what the window never saw.
    QStringList mUnreadFiles;

    // The records as the class setting grid shows them: fields 1 to 12 and
    // the user fields, a lane with its name, row type and file name only.
    ClassSettingTable Table() const;

    // A class's file name: half width, lower case, safe as a file name.
    static QString FileNameOf(const QString& className);
    // The number a text begins with, as a whole number (0 without one).
    static qint32 NumericValue(const QString& text);
};

// The edited class table as the window hands it to the writers: field
// names and records of texts, field 1 the class name, field 12 the unit
// setting text, fields 13 on the user fields.
struct ClassSettingTable {
    QStringList fieldNames;
    QList<QStringList> records;
};

namespace ClassSettingFiles {

inline constexpr int UnitField = 12;
inline constexpr int CourseField = 5;

// The names of fields 1 to 12.
const QStringList& FixedFieldNames();

// The texts of the three files, lines ended by CR LF.
QString ClassFileText(const ClassSettingTable& table);
QString ControlFileText(const ClassSettingTable& table);
QString SpareFileText(const Collection<qint32>& spareCards);

// Writes the three files into the folder. All three are prepared before
// any replaces its old file; a value code page 932 cannot hold, or a file
// that cannot be written, fails naming the file, and leaves the old files
// as they were.
Status Save(const QString& folder, const ClassSettingTable& table, const Collection<qint32>& spareCards);

} // namespace ClassSettingFiles
