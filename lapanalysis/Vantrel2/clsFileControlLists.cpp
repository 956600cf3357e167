// Hand-made lap lists: finding their field names, and the import-only list
// that fills in the club and sex of runners already loaded.

#include "clsFileControl.h"

#include "VantrelContext.h"
#include "basVantrelCommon.h"
#include "clsClassData.h"
#include "clsLapData.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <algorithm>
#include <initializer_list>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;

// Turns the loosely typed header of a comma-separated lap list into one fixed set of field names,
// and uses those names to fill in club and sex for runners already in memory. NormalizeFieldNames
// folds the fields with compareForm, finds the highest leg number in the line and lets
// rewriteField choose the final names. LoadImportOnly gets its lines from readListLines, cleans
// them with listLine and depends on that normalising to recognise a header, which sets the columns
// for the lines after it. It adds no runners: a line whose name matches nobody changes nothing.
bool isOneOf(const QString& text, std::initializer_list<const char16_t*> names)
{
    return std::any_of(names.begin(), names.end(), [&text](const char16_t* name) { return text == QStringView(name); });
}

// Lists are typed by hand: a number is a plain decimal one, not whatever
// a text happens to begin with.
bool isNumber(const QString& text)
{
    return NumberText::readNumber(text).has_value();
}

// text like "*#": anything, then one separator, then exactly one digit.
bool endsWithSeparatorAndDigit(const QString& text, QChar separator)
{
    // The size test comes first because at(n - 2) needs two characters. "3-4" and "12-3" match;
    // "3-12" does not, since its second-last character is a digit.
    const qsizetype n = text.size();
    return n >= 2 && text.at(n - 2) == separator && text.at(n - 1) >= u'0' && text.at(n - 1) <= u'9';
}

// The form a header field is compared in: upper case and, where the lists
// are Japanese, half width down to the katakana.
QString compareForm(const QString& field)
{
    // Katakana is folded to half width in the Japanese branch, which is why rewriteField spells
    // its kana alternatives in half width. The result is for comparing; NormalizeFieldNames keeps
    // the field as typed beside it.
    QString form = field.toUpper();
    if (basVantrelCommon::IsJapaneseLocale())
        form = ::CbasGeneral::HalfWidthKana(::CbasGeneral::ToHalfWidth(form));
    return ::CbasGeneral::Trim(form);
}

// Fixed names are tried before leg captions, and the first match wins. A field that fits nothing
// comes back as original, not as form, so an unknown heading keeps the width and case it was typed
// in.
QString rewriteField(QString form, const QString& original, int highestLeg)
{
    // The finish is the leg after the highest numbered one: with numbers up to 8 in the header, F
    // and ◎ become the caption of leg 9.
    const QString finish = basVantrelCommon::LegCaption(highestLeg, true, highestLeg + 1);
    if (isOneOf(form, {u"ｸﾗｽ", u"CLASS", u"**", u"ｸﾗｽ名"}))
        return QStringLiteral("クラス");
    if (isOneOf(form, {u"名前", u"NAMAE", u"NAME", u"氏名"}))
        return QStringLiteral("名前");
    if (isOneOf(form, {u"所属", u"SYOZOKU", u"SHOZOKU"}))
        return QStringLiteral("所属");
    if (isOneOf(form, {u"記録", u"総ﾀｲﾑ", u"ﾀｲﾑ", u"成績", u"時間", u"TIME", u"TOTAL", u"T", u"TT"}))
        return QStringLiteral("総タイム");
    if (isOneOf(form, {u"F", u"◎"}))
        return finish;
    if (isOneOf(form, {u"START", u"ｽﾀｰﾄ", u"STARTTIME", u"ｽﾀｰﾄ時間", u"ｽﾀｰﾄ時刻"}))
        return QStringLiteral("スタート時刻");
    if (isOneOf(form, {u"RANK", u"順位", u"ORDER", u"POSITION"}))
        return QStringLiteral("順位");
    if (isOneOf(form, {u"SEED", u"ｼｰﾄﾞ"}))
        return QStringLiteral("シード");
    // A bare number names the leg that ends at that control.
    if (isNumber(form))
        form.prepend(u'-');
    // A bare 5 is "-5" by now and splits as "4-5" does, with the end control in the second part.
    // So 5, 4-5 and 4→5 give the caption of leg 5, while 8→G gives the finish. A field that starts
    // with neither a start mark nor a number falls through unchanged.
    if (form.contains(u'-') || form.contains(u'→')) {
        form.replace(u'→', u'-');
        const QStringList parts = form.split(u'-');
        const QString from = parts.value(0);
        if (isOneOf(from, {u"△", u"S", u""}) || isNumber(from)) {
            const QString to = parts.value(1);
            if (isOneOf(to, {u"G", u"F", u"◎"}))
                return finish;
            return basVantrelCommon::LegCaption(highestLeg, true, NumberText::leadingWholeNumber(to));
        }
    }
    return original;
}

} // namespace

// Rates how much a cell looks like a heading: 10 for a known name or a leg such as 3→4, 1 for a
// number up to 20, 0 for a larger number and -1 for other text. So 12 scores 1 and 45 scores 0.
int clsFileControl::FieldNameScore(const QString& cell)
{
    const QString text = ::CbasGeneral::ToHalfWidth(cell.toUpper());
    if (isOneOf(text, {u"名前", u"クラス", u"氏名", u"所属", u"年齢", u"順位", u"RANK", u"NAME", u"CLASS", u"**", u"記録",
                       u"総タイム", u"成績", u"TOTAL", u"S", u"G", u"F", u"◎", u"AGE"}))
        return 10;
    if (text.startsWith(QStringLiteral("スタート")) || text.startsWith(QStringLiteral("ゴール"))
        || endsWithSeparatorAndDigit(text, u'→') || endsWithSeparatorAndDigit(text, u'-'))
        return 10;
    if (const auto number = NumberText::readNumber(text))
        return *number <= 20 ? 1 : 0;
    return -1;
}

// Swaps rows and columns in place. Short lines are padded with empty cells to the widest one:
// "a,b" and "c" become "a,c" and "b,".
void clsFileControl::TransposeCsvLines(QStringList& lines)
{
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    qsizetype width = 0;
    for (const QString& line : lines) {
        rows.push_back(line.split(u','));
        width = std::max(width, rows.back().size());
    }
    QStringList columns;
    columns.reserve(width);
    for (qsizetype c = 0; c < width; ++c) {
        QStringList cells;
        cells.reserve(qsizetype(rows.size()));
        for (const QStringList& row : rows)
            cells.append(row.value(c));
        columns.append(cells.join(u','));
    }
    lines = columns;
}

// Acts on a line that holds some form of the name heading and leaves other lines untouched, so a
// caller can pass it data lines too. Field i of the result stems from field i of the input, with
// at most one field added at the end.
void clsFileControl::NormalizeFieldNames(QString& line)
{
    // Field by field, so that a full-width comma inside a field, narrowed to
    // ",", cannot shift the fields against the line as written.
    const QStringList originals = line.split(u',');
    QStringList forms;
    forms.reserve(originals.size());
    for (const QString& field : originals)
        forms.append(compareForm(field));
    const QString joined = forms.join(u',');
    if (!joined.contains(QStringLiteral("氏名")) && !joined.contains(QStringLiteral("名前"))
        && !joined.contains(QStringLiteral("NAMAE")) && !joined.contains(QStringLiteral("NAME")))
        return;

    double highest = 0;
    // Taken by value, since arrows and hyphens are replaced for the number search alone and forms
    // is still needed below. 1→2, 2→3 and 3→F are cut at the arrows and yield 3.
    for (QString form : forms) {
        form.replace(u'→', u',').replace(u'-', u',');
        for (const QString& item : form.split(u','))
            if (const auto number = NumberText::readNumber(item); number && *number > highest)
                highest = *number;
    }
    // The cap brings the value into the range of int before the conversion. Without a number in
    // the header it stays 0, and the finish becomes leg 1.
    const int highestLeg = int(std::min(NumberText::roundHalfEven(highest), 1.0e6));

    QStringList fields;
    fields.reserve(forms.size());
    for (qsizetype i = 0; i < forms.size(); ++i)
        fields.append(rewriteField(forms.at(i), originals.at(i), highestLeg));
    // The text lap reader takes a line with a class field for its header, so
    // every header gets one.
    if (!fields.contains(QStringLiteral("クラス")))
        fields.append(QStringLiteral("クラス"));
    line = fields.join(u',');
}

// A row of empty cells such as ",, ," counts as a blank line. An empty line passes all_of as well
// and gives the same empty result.
QString clsFileControl::listLine(const QString& line)
{
    const bool onlySeparators = std::all_of(line.begin(), line.end(), [](QChar c) {
        return c == u',' || c == u' ' || c == QChar(0x3000) || c == QChar(0);
    });
    return onlySeparators ? QString() : ::CbasGeneral::Trim(line);
}

// Text handed over in fileData takes the place of the file, which is then not opened. False means
// the read failed and failure says why; on true the caller still has to check that lines holds
// something.
bool clsFileControl::readListLines(const QString& fileName, const QString& fileData, std::optional<QStringList>& lines,
                                   QString& failure)
{
    if (!fileData.isEmpty()) {
        lines = fileData.split(CrLf);
        return true;
    }
    const auto read = ::CbasGeneral::ReadTextLines(fileName, false);
    if (!read) {
        failure = read.error();
        return false;
    }
    lines = *read;
    return true;
}

// Runners are matched by name alone through all classes, so namesakes get the same club and sex.
// False without an error comment means there was no data set or no line to read.
bool clsFileControl::LoadImportOnly(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    std::optional<QStringList> read;
    QString failure;
    const bool readable = readListLines(fileName, fileData, read, failure);
    if (readable && (!read || read->isEmpty()))
        return false;
    beginProgress();
    if (!readable) {
        endProgress();
        VantrelContext::instance().setErrorComment(QStringLiteral("ファイルを開けません") + CrLf
                                                   + QStringLiteral("clsFileControl.LoadImportOnly") + CrLf + failure);
        return false;
    }

    const QStringList& lines = *read;
    const qsizetype count = lines.size();
    const bool newDataWins = (loadMode & VN_LOADMODE_PRIORITY_NEWDATA) != 0;
    // -1 stands for a column not found. Data lines are skipped until a header with a name column
    // has been met.
    qsizetype nameColumn = -1;
    qsizetype clubColumn = -1;
    qsizetype sexColumn = -1;
    for (qsizetype i = 0; i < count; ++i) {
        QString line = listLine(lines.at(i));
        const qsizetype lineNo = i + 1;
        if (m_progressVisible) {
            const int percent = int(NumberText::roundHalfEven(100.0 * double(lineNo) / double(count)));
            if ((lineNo - 1) % 20 == 0 || lineNo == count)
                VantrelContext::instance().ui()->SetProgressPercent(percent);
            raiseProgress(percent);
        }
        if (line.isEmpty())
            continue;
        NormalizeFieldNames(line);
        QStringList items = line.split(u',');
        for (QString& item : items)
            item = ::CbasGeneral::Trim(item);

        // NormalizeFieldNames has turned NAME, 氏名 and the like into 名前, so one test finds a
        // header. A later header starts afresh, so its columns may stand in another order. 性別 has
        // no alternatives in rewriteField and must be typed just so.
        if (line.contains(QStringLiteral("名前"))) {
            nameColumn = clubColumn = sexColumn = -1;
            for (qsizetype c = 0; c < items.size(); ++c) {
                if (items.at(c) == QStringLiteral("名前"))
                    nameColumn = c;
                else if (items.at(c) == QStringLiteral("所属"))
                    clubColumn = c;
                else if (items.at(c) == QStringLiteral("性別"))
                    sexColumn = c;
            }
            continue;
        }
        if (nameColumn < 0)
            continue;
        // Spaces are dropped on both sides of the comparison, so "A B" in the list finds "AB" in
        // the data.
        const QString key = ::CbasGeneral::RemoveSpaces(items.value(nameColumn));
        // A line without a name would otherwise fill in every nameless runner.
        if (key.isEmpty())
            continue;
        const QString club = clubColumn < 0 ? QString() : items.value(clubColumn);
        const QString sex = sexColumn < 0 ? QString() : items.value(sexColumn);
        for (const auto& classData : root->classes()) {
            for (const auto& record : classData->records()) {
                if (::CbasGeneral::RemoveSpaces(record->RunnerName()) != key)
                    continue;
                // New data wins only with something to win with: an empty
                // club in the list never erases one already known.
                if (record->ClubName().isEmpty() || (newDataWins && !club.isEmpty()))
                    record->SetClubName(club);
                // Unlike the club, a sex already known is kept whatever the load mode.
                if (record->Sex().isEmpty())
                    record->SetSex(sex);
            }
        }
    }
    endProgress();
    return true;
}

} // namespace Vantrel2
