/*
 * Builds one record per class from several line-based files and turns the edited table back into
 * text files. The readers share mClassList: they look a class up by name and append it when new,
 * so the file that names it first fixes its place. Control.dat has to come after Class.dat,
 * because its blocks are handed to classes by the course numbers read there. Table() flattens the
 * records to rows of text, and the writers work from such rows alone. Save composes and checks all
 * three texts before it opens a file.
 */
#include "ClassSettingFolder.h"

#include <common/CbasGeneral.h>
#include <common/EventFolder.h>
#include <common/Cp932.h>
#include <common/EventFileColumns.h>
#include <common/NumberText.h>
#include <common/WholeFile.h>
#include <data/ecard/EcardSettingsFile.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <array>

namespace {

// Ends the lines that are written and also splits them again in firstUnwritableValue, so both
// sides must use the same constant.
const QString LineEnd = QStringLiteral("\r\n");

// A cell of an event file as this editor takes it: the files go to every
// station ";"-joined in messages that "|" ends, so a value keeps neither.
QString cellAt(const QStringList& cells, int column)
{
    // Columns count from 0. A heading that was not found (-1) and a line too short for the column
    // both give an empty cell.
    return column >= 0 && column < cells.size() ? CbasGeneral::CleanFieldValue(cells.at(column)) : QString();
}

// The punch types as typed by hand; anything unknown punches with e-cards.
QString normalPunchType(const QString& cell)
{
    // Folding case and width first lets "si", "SI" and the full-width form this function returns
    // all match, so a saved value reads back as the same type.
    const QString key = CbasGeneral::ToHalfWidth(cell.toUpper());
    if (key == u"SI" || key == u"SPORTIDENT")
        return QStringLiteral("ＳＩ");
    if (key == u"CC")
        return QStringLiteral("ＣＣ");
    return EmitPunchType;
}

// The first value of the text that code page 932 cannot hold: the cell
// between "," (or the line) around the first such character; empty when
// every character fits.
QString firstUnwritableValue(const QString& text)
{
    const QStringList lines = text.split(LineEnd);
    for (const QString& line : lines) {
        for (const QString& cell : line.split(u',')) {
            // Going by whole code points keeps a surrogate pair together as one character. The
            // returned cell holds at least the offending character, so an empty result can only
            // mean that everything fits.
            for (char32_t c : cell.toUcs4())
                if (!Cp932::canEncode(c))
                    return cell;
        }
    }
    return QString();
}

} // namespace

// Half width and lower case come first, then the characters a file name cannot have, then the
// field separators: a full-width "Ｍ２１Ａ" becomes "m21a".
QString ClassSettingFolder::FileNameOf(const QString& className)
{
    // The half-width form may bring back the separators a cleaned name
    // lost, and the key is a value of Class.dat too.
    return CbasGeneral::CleanFieldValue(CbasGeneral::MakeValidFileName(CbasGeneral::ToHalfWidth(className).toLower()));
}

qint32 ClassSettingFolder::NumericValue(const QString& text)
{
    return NumberText::leadingWholeNumber(text);
}

// Each row has the 12 fixed fields in the order of FixedFieldNames() and then one per user field.
// Nothing checks that order, so a field added or moved there has to change in both branches here.
ClassSettingTable ClassSettingFolder::Table() const
{
    ClassSettingTable table;
    table.fieldNames = ClassSettingFiles::FixedFieldNames() + mUserFieldNames;
    for (const auto& record : mClassList) {
        QStringList fields;
        fields << record->ClassName;
        if (record->IsLane) {
            // A lane keeps its name and file name; its other fields stay at
            // their defaults.
            fields << QStringLiteral("レーン") << EmitPunchType;
            // Fields 4 to 10 are seven empty cells; the file name must land in field 11 and the
            // unit setting in field 12, as for a class.
            for (int f = 4; f <= 10; ++f)
                fields << QString();
            fields << record->Hankaku << QString();
        } else {
            fields << QStringLiteral("クラス") << record->PunchType << record->ControlCount << record->CourseNo
                   << record->PrizeCount << record->Capacity << record->LimitMinute << record->LimitPercent
                   << record->PrizePercent << record->Hankaku << record->UnitSettingText();
        }
        // A class that came from an entry list or a control block has no options, and its user
        // fields come out empty.
        for (const QString& name : mUserFieldNames)
            fields << CbasGeneral::GetCollectionItem(name, record->OptionData, QString());
        table.records << fields;
    }
    return table;
}

// The list's own record is returned, not a copy, so what a caller sets shows in mClassList at
// once. Because keys ignore letter case, "m21a" finds an existing "M21A" and the first spelling
// stays.
std::shared_ptr<clsClassSettingData> ClassSettingFolder::GetClassSetting(const QString& ClassName)
{
    if (auto* found = mClassList.find(ClassName))
        return *found;
    auto record = std::make_shared<clsClassSettingData>();
    record->ClassName = ClassName;
    record->Hankaku = FileNameOf(ClassName);
    mClassList.add(record, ClassName);
    return record;
}

// Starts from nothing: all that an earlier folder left is cleared before the first file is read.
void ClassSettingFolder::Read(const QString& folder, const Prompts& prompts)
{
    mDataFolder = CbasGeneral::AddPathDelimiter(folder);
    mClassList.clear();
    mUserFieldNames.clear();
    mSpareCards.clear();
    mSkippedSpareLines.clear();
    mUnreadFiles.clear();

    // A missing file and an unreadable one both give no lines, but only the unreadable one is
    // noted in mUnreadFiles, so that a caller can tell them apart before saving.
    auto linesOf = [&](const QString& name) -> std::optional<QStringList> {
        const QString path = mDataFolder + name;
        if (!CbasGeneral::IsFileExist(path))
            return std::nullopt;
        auto lines = EventFolder::ReadListFileLines(path, true, prompts.chooseReading);
        if (!lines.ok()) {
            mUnreadFiles << name;
            if (prompts.showError)
                prompts.showError(lines.error());
            return std::nullopt;
        }
        return *lines;
    };
    // A list exported by a spreadsheet keeps its .csv name until the
    // operator agrees to take it as the event's file.
    auto entryLines = [&](const QString& datName, const QString& csvName,
                          const QString& question) -> std::optional<QStringList> {
        // An existing .dat wins, and the .csv beside it is then not even asked about. Without an
        // askYesNo callback the .csv stays untouched and unread.
        if (CbasGeneral::IsFileExist(mDataFolder + datName))
            return linesOf(datName);
        if (!CbasGeneral::IsFileExist(mDataFolder + csvName))
            return std::nullopt;
        if (!prompts.askYesNo || !prompts.askYesNo(question))
            return std::nullopt;
        QFile csv(mDataFolder + csvName);
        if (!csv.rename(mDataFolder + datName)) {
            if (prompts.showError)
                prompts.showError(csv.errorString());
            return std::nullopt;
        }
        return linesOf(datName);
    };

    // The order matters. Class.dat sets the order of the classes and their course numbers, the
    // entry lists append classes it lacks, and Control.dat then finds the classes of a course by
    // those numbers.
    ReadClassFile(linesOf(QStringLiteral("Class.dat")));
    AddEntryClasses(entryLines(QStringLiteral("Startlist.dat"), QStringLiteral("Startlist.csv"),
                               QStringLiteral("Startlist.csvが見つかりました。\r\nこれをStartlist.datに変更して読み込みますか？")));
    AddEntryClasses(entryLines(QStringLiteral("Open.dat"), QStringLiteral("Open.csv"),
                               QStringLiteral("Open.csvが見つかりました。\r\nOpen.datに変更して読み込みますか？")));
    ReadControlFile(linesOf(QStringLiteral("Control.dat")));
    ReadSpareFile(linesOf(QStringLiteral("Spare.dat")));
}

// A class listed twice keeps the place of its first line and takes the values of its last, since
// each line overwrites the whole set of fields.
void ClassSettingFolder::ReadClassFile(const std::optional<QStringList>& lines)
{
    using namespace EventFileColumns;
    if (!lines || lines->isEmpty())
        return;
    const Headings headings = Recognise(lines->first(), ClassListTable());
    for (const UserColumn& c : headings.user)
        mUserFieldNames.append(c.key);
    // Without a class-name heading first the file has no heading line.
    const int first = headings.position(ClassNameColumn) == 0 ? 1 : 0;
    for (int n = first; n < lines->size(); ++n) {
        const QString& line = lines->at(n);
        // The name is taken from the first cell, with or without a heading line.
        const QString name =
            CbasGeneral::Trim(CbasGeneral::CleanFieldValue(CbasGeneral::GetField(line, 1, QStringLiteral(","))));
        if (name.isEmpty())
            continue;
        const QStringList cells = line.split(u',');
        auto cell = [&](ClassColumn column) { return cellAt(cells, headings.position(column)); };
        Collection<QString> options;
        for (const UserColumn& c : headings.user)
            options.add(cellAt(cells, c.position), c.key);

        const std::shared_ptr<clsClassSettingData> record = GetClassSetting(name);
        record->OptionData = std::move(options);
        record->IsLane = cell(RowTypeColumn) == u"レーン";
        record->PunchType = normalPunchType(cell(PunchTypeColumn));
        record->Capacity = cell(CapacityColumn);
        record->ControlCount = cell(ControlCountColumn);
        record->CourseNo = cell(CourseNoColumn);
        // A missing column and an empty cell differ: without the column the file name is derived
        // from the class name, while an empty cell stays empty. The prize count works the same way
        // with "3" as its default.
        record->Hankaku = headings.position(HankakuColumn) >= 0 ? cell(HankakuColumn) : FileNameOf(name);
        record->LimitMinute = cell(LimitMinuteColumn);
        record->LimitPercent = cell(LimitPercentColumn);
        record->PrizeCount = headings.position(PrizeCountColumn) >= 0 ? cell(PrizeCountColumn) : QStringLiteral("3");
        record->PrizePercent = cell(PrizePercentColumn);
    }
}

// Only the class names of an entry list matter here. Its first line must be a heading line that
// names the class column; otherwise the list adds nothing.
void ClassSettingFolder::AddEntryClasses(const std::optional<QStringList>& lines)
{
    if (!lines || lines->isEmpty())
        return;
    const int column =
        EventFileColumns::Recognise(lines->first(), {EventFileColumns::StartListClassHeadings()}).position(0);
    if (column < 0)
        return;
    // Entries of one class usually stand together, so a repeat of the previous name skips the
    // lookup. A name that returns later is still found by GetClassSetting and makes no second
    // record.
    QString last;
    for (int n = 1; n < lines->size(); ++n) {
        const QString line = CbasGeneral::Trim(lines->at(n));
        if (line.isEmpty())
            continue;
        // Class names are trimmed as the data model trims them, so a blank
        // around a name never makes a class of its own.
        const QString name = CbasGeneral::Trim(cellAt(line.split(u','), column));
        if (name.isEmpty() || name == last)
            continue;
        GetClassSetting(name);
        last = name;
    }
}

// Works as a small state machine: a heading line chooses the records in block, and the lines after
// it apply to all of them until the next heading. A heading that chooses nobody leaves block
// empty, so its lines have no effect.
void ClassSettingFolder::ReadControlFile(const std::optional<QStringList>& lines)
{
    using EcardSettingsFile::ControlLine;
    if (!lines)
        return;
    QSet<qint32> doneCourses;
    QList<std::shared_ptr<clsClassSettingData>> block;
    bool inBlock = false;
    for (const QString& text : *lines) {
        const ControlLine line = EcardSettingsFile::readControlLine(text);
        if (line.kind == ControlLine::Blank)
            continue;
        if (line.kind == ControlLine::Heading) {
            block.clear();
            inBlock = true;
            // A heading names either a course or a class. A class that has a course number is
            // turned into its course, so both spellings lead to the same block.
            std::optional<qint32> course = line.courseNo;
            if (!course) {
                const QString name = CbasGeneral::Trim(CbasGeneral::CleanFieldValue(line.value));
                if (name.isEmpty())
                    continue;
                const std::shared_ptr<clsClassSettingData> record = GetClassSetting(name);
                // A class with a course number heads its course's block.
                if (NumericValue(record->CourseNo) != 0 && NumberText::readNumber(record->CourseNo))
                    course = NumericValue(record->CourseNo);
                else
                    block.append(record);
            }
            if (course) {
                // The first block of a course wins. If M21A and W21A both run course 5, "**:5"
                // gives its units to both, and a later "**:M21A" resolves to course 5 and is
                // passed over, so no unit is added twice.
                if (doneCourses.contains(*course))
                    continue;
                doneCourses.insert(*course);
                for (const auto& record : mClassList)
                    if (NumericValue(record->CourseNo) == *course)
                        block.append(record);
            }
            continue;
        }
        // Lines before any heading, and keys that name no position, belong
        // to no class: the e-card stations stop at them, this editor skips
        // them and never writes them back.
        if (!inBlock || line.entry.position < 0)
            continue;
        // Position 0 is the start, where the value -1 means no lift-up start and any other value
        // means one. Position 51 is stored as the finish, and other positions keep their number.
        for (const auto& record : std::as_const(block)) {
            if (line.entry.position == 0)
                record->IsLiftUpStart = line.entry.value != -1;
            else
                record->AddUnit(line.entry.position == 51 ? clsClassSettingData::FinishPosition : line.entry.position,
                                line.entry.value);
            // A class with unit lines is an e-card class, whatever punch type Class.dat gave it.
            record->PunchType = EmitPunchType;
        }
    }
}

// A line that gives no card number is kept as text in mSkippedSpareLines rather than dropped
// silently.
void ClassSettingFolder::ReadSpareFile(const std::optional<QStringList>& lines)
{
    if (!lines)
        return;
    for (const QString& line : *lines) {
        const QString trimmed = CbasGeneral::Trim(line);
        if (trimmed.isEmpty())
            continue;
        if (const std::optional<qint32> card = EcardSettingsFile::readSpareCard(trimmed))
            AddSpareCard(*card);
        else
            mSkippedSpareLines.append(trimmed);
    }
}

// The number itself is the key, so a repeated card is ignored and the first one keeps its place.
void ClassSettingFolder::AddSpareCard(qint32 cardNo)
{
    const QString key = QString::number(cardNo);
    if (!mSpareCards.contains(key))
        mSpareCards.add(cardNo, key);
}

namespace ClassSettingFiles {

namespace {

// The unit setting goes to Control.dat instead, so Class.dat has one column fewer than the table.
bool writtenToClassFile(int field)
{
    return field != UnitField;
}

// Field numbers count from 1, as in UnitField and CourseField. A number outside the record gives
// an empty text, so short records need no padding.
QString field(const QStringList& record, int fieldNo)
{
    return fieldNo >= 1 && fieldNo <= record.size() ? record.at(fieldNo - 1) : QString();
}

} // namespace

// These names are also the heading line of Class.dat, by which ReadClassFile finds its columns
// again.
const QStringList& FixedFieldNames()
{
    static const QStringList names = {
        QStringLiteral("クラス名"),   QStringLiteral("種類"),       QStringLiteral("方式"),
        QStringLiteral("ポスト数"),   QStringLiteral("コース番号"), QStringLiteral("表彰人数"),
        QStringLiteral("通過人数"),   QStringLiteral("規定時間分"), QStringLiteral("規定時間％"),
        QStringLiteral("表彰制限％"), QStringLiteral("ファイル名"), QStringLiteral("ユニット設定"),
    };
    return names;
}

QString ClassFileText(const ClassSettingTable& table)
{
    QString text;
    const int fieldCount = int(table.fieldNames.size());
    QString heading = CbasGeneral::CleanFieldValue(field(table.fieldNames, 1));
    // A line end inside a field name would break the heading line in two, so it is taken out.
    for (int f = 2; f <= fieldCount; ++f)
        if (writtenToClassFile(f))
            heading += u',' + CbasGeneral::CleanFieldValue(QString(field(table.fieldNames, f)).remove(LineEnd));
    text += heading + LineEnd;
    for (const QStringList& record : table.records) {
        const QString name = CbasGeneral::Trim(CbasGeneral::CleanFieldValue(field(record, 1)));
        if (name.isEmpty())
            continue;
        QString line = name;
        // Runs over the field names, not over the record, so each line has as many cells as the
        // heading: 14 names give 13 cells, the unit setting being left out.
        for (int f = 2; f <= fieldCount; ++f)
            if (writtenToClassFile(f))
                line += u',' + CbasGeneral::CleanFieldValue(field(record, f));
        text += line + LineEnd;
    }
    return text;
}

// The unit text is split at "→" into start, controls and finish. "0→101→102,103→200" gives 00:0,
// 01:101, 02:102, 02:103 and 99:200, one per line below the block's heading.
QString ControlFileText(const ClassSettingTable& table)
{
    QString text;
    QSet<qint32> doneCourses;
    for (const QStringList& record : table.records) {
        const QString name = CbasGeneral::Trim(CbasGeneral::CleanFieldValue(field(record, 1)));
        const QString units = field(record, UnitField);
        // Records without units are passed over before their course is marked as done, so the
        // block of a course comes from its first class that has units.
        if (name.isEmpty() || units.isEmpty())
            continue;
        // The classes of a course share one block, at the place of the first.
        const qint32 course = ClassSettingFolder::NumericValue(field(record, CourseField));
        if (course != 0) {
            if (doneCourses.contains(course))
                continue;
            doneCourses.insert(course);
            text += QStringLiteral("**:") + QString::number(course) + LineEnd;
        } else {
            text += QStringLiteral("**:") + name + LineEnd;
        }
        const QStringList elements = units.split(u'→');
        // The index of the last element, which is the finish. With a single element it is 0, and
        // the start line is written alone.
        const qsizetype n = elements.size() - 1;
        text += (elements.first() == u"0" ? QStringLiteral("00:0") : QStringLiteral("00:-1")) + LineEnd;
        for (qsizetype i = 1; i <= n; ++i) {
            // An empty position writes no line but still counts: in "0→→102→200" the unit 102
            // stays at key 02.
            if (elements.at(i).isEmpty())
                continue;
            // A key from 51 to 98 would stop every station's reading of
            // the file: positions past 50 are not written.
            if (i != n && i > clsClassSettingData::ControlSlots)
                continue;
            const QString prefix = i == n ? QStringLiteral("99:") : QStringLiteral("%1:").arg(i, 2, 10, QLatin1Char('0'));
            for (const QString& unit : elements.at(i).split(u','))
                text += prefix + unit + LineEnd;
        }
        // The blank line only sets the blocks apart; ReadControlFile skips it.
        text += LineEnd;
    }
    return text;
}

QString SpareFileText(const Collection<qint32>& spareCards)
{
    QString text;
    for (qint32 card : spareCards)
        text += QString::number(card) + LineEnd;
    return text;
}

// Works in three passes: check that the texts can be encoded, write each to a temporary file, then
// commit. A failure in the first two passes returns before an old file has been replaced.
Status Save(const QString& folder, const ClassSettingTable& table, const Collection<qint32>& spareCards)
{
    const std::array<std::pair<QString, QString>, 3> files = {{
        {QStringLiteral("Class.dat"), ClassFileText(table)},
        {QStringLiteral("Control.dat"), ControlFileText(table)},
        {QStringLiteral("Spare.dat"), SpareFileText(spareCards)},
    }};
    for (const auto& [name, text] : files) {
        const QString value = firstUnwritableValue(text);
        if (!value.isEmpty())
            return Status::failure(name + QStringLiteral("に保存できない文字を含む値があります。\r\n'") + value
                                   + QStringLiteral("'"));
    }
    // Every file is written beside its old one first; only when all three
    // are complete do they replace the old ones.
    const QString base = CbasGeneral::AddPathDelimiter(folder);
    // The files must outlive the writing loop, since a QSaveFile destroyed without a commit
    // discards what it wrote. An early return therefore throws away the new files written so far.
    std::array<std::unique_ptr<QSaveFile>, 3> saves;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [name, text] = files[i];
        saves[i] = std::make_unique<QSaveFile>(base + name);
        QSaveFile& save = *saves[i];
        // The check above has already refused characters that code page 932 lacks, so encoding has
        // nothing to replace here.
        const QByteArray bytes = Cp932::encode(text);
        // The flush takes the bytes to the disk: a failure there would not
        // stop the commit.
        if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.flush()
            || save.size() != bytes.size())
            return Status::failure(name + QStringLiteral("を保存できませんでした。\r\n") + save.errorString());
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (!saves[i]->commit())
            return Status::failure(files[i].first + QStringLiteral("を保存できませんでした。\r\n")
                                   + saves[i]->errorString());
    // The three new names are in one folder: one sync makes them last.
    if (const Status synced = WholeFile::SyncFolder(base + files[0].first); !synced)
        return Status::failure(files[0].first + QStringLiteral("を保存できませんでした。\r\n")
                               + synced.error());
    return Status::success();
}

} // namespace ClassSettingFiles
