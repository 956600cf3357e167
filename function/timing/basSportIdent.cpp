#include "basSportIdent.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <common/ui/CbasControl.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/frmDialog.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QFileDialog>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>

namespace basSportIdent {

namespace {

const QString ClassRecordKey = QStringLiteral("クラス情報");
const QString AutoTimingKey = QStringLiteral("自動計時データ");
const QString LapKey = QStringLiteral("ラップ");
const QString SiPunchType = QStringLiteral("ＳＩ");
const QString LapFileReadError = QStringLiteral("ラップファイル読み込み中にエラーが発生しました");
const QString SiReadError = QStringLiteral("ＳＩラップファイル読み込み中にエラーが発生しました");
const QString AllFilesFilter = QStringLiteral("全てのファイル (*.*)|*.*");

// The stored lap table's size: legs past it can be neither kept nor compared.
constexpr int StoredLegs = clsLapData::MaxLegs;
// The own reader's lap table.
constexpr int SiLegs = 31;

const TimeValue NoTime = clsLapData::MarkNoTime;

// The class record: name, an empty prize count, the number of controls, five
// empty settings and the punch type.
SportIdentRecord classRecord(const QString& className, qint32 controls, const QString& punchType)
{
    return {ClassRecordKey,
            {className, QString(), QString::number(controls), QString(), QString(), QString(), QString(), QString(),
             punchType}};
}

QString legText(TimeValue leg)
{
    if (leg == NoTime)
        return QStringLiteral("-2");
    // The skip mark and no time at all both go out as the zero time.
    if (leg < TimeValue())
        leg = TimeValue();
    return CbasGeneral::FormatTime(leg, QStringLiteral("hh:nn:ss"));
}

bool sameTime(TimeValue a, TimeValue b)
{
    return a.roundedSeconds() == b.roundedSeconds();
}

// Whether the stored laps of the runner differ from legs 1 to the count. A
// stored leg that cannot be read counts as a difference.
bool lapsDiffer(const clsMainData& mainData, qint32 id, int legCount, const std::function<TimeValue(int)>& leg)
{
    if (!mainData.IsLapDataExist(id))
        return true;
    const std::shared_ptr<clsLapData> stored = mainData.LapData(id);
    if (!stored)
        return true;
    for (int g = 1; g <= legCount; ++g) {
        if (g > StoredLegs)
            return true;
        if (!sameTime(stored->LapTime(g), leg(g)))
            return true;
    }
    return false;
}

// Whether the file's result is the one the runner shows: the same time to
// the second, or the same text.
bool sameResult(const QString& result, const std::optional<TimeValue>& resultTime, const QString& shown)
{
    if (resultTime) {
        const std::optional<TimeValue> shownTime = CbasGeneral::ReadDateTime(shown);
        return shownTime && sameTime(*resultTime, *shownTime);
    }
    return result == shown;
}

void addRunner(SportIdentImport& found, qint32 id, bool isTime, const QString& result, int legCount,
               const std::function<TimeValue(int)>& leg)
{
    const QString idText = QString::number(id);
    if (isTime)
        found.records << SportIdentRecord{AutoTimingKey, {idText, QString(), result}};
    else
        found.records << SportIdentRecord{AutoTimingKey, {idText, result}};
    SportIdentRecord laps{LapKey, {idText}};
    for (int g = 1; g <= std::min(legCount, StoredLegs); ++g)
        laps.values << legText(leg(g));
    found.records << laps;
    found.sentIds << idText;
}

// A time as the file gives it: what ParseTimeText makes of it, when that
// reads as a time.
std::optional<TimeValue> readTime(const QString& text, QString* rendered = nullptr)
{
    const QString parsed = CbasGeneral::ParseTimeText(text, true, QStringLiteral("hh\\:nn\\:ss"));
    const std::optional<TimeValue> value = CbasGeneral::ReadDateTime(parsed);
    if (value && rendered)
        *rendered = parsed;
    return value;
}

// Reading the own way ---------------------------------------------------

// The character at a 1-based position, blank or not; a line too short has
// none there.
bool markedAt(const QString& line, int position)
{
    return position >= 1 && position <= line.size() && line.at(position - 1) != u' ';
}

QString mid(const QString& line, int position, int length)
{
    if (position < 1 || length <= 0)
        return QString();
    return line.mid(position - 1, length);
}

// The part of a printout line that is length columns wide from column
// start, columns counted in code page 932 bytes: the printout is laid out in
// them, and a name in half-width katakana takes one column a letter there.
// A two-byte character cut by the window becomes one blank.
QString byteColumns(const QString& line, int start, int length)
{
    QString out;
    if (start < 1 || length <= 0)
        return out;
    const int last = start + length - 1;
    int column = 1;
    for (QChar c : line) {
        const ushort u = c.unicode();
        const int width = (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : Cp932::byteLength(QString(c));
        const bool firstIn = column >= start && column <= last;
        const bool lastIn = column + width - 1 >= start && column + width - 1 <= last;
        if (firstIn && lastIn)
            out += c;
        else if (firstIn || lastIn)
            out += u' ';
        column += width;
        if (column > last)
            break;
    }
    return out;
}

qint32 numberOf(const QString& text)
{
    return NumberText::leadingWholeNumber(text);
}

// Three characters of a leg column: its leg number, the "(" of the control
// code behind it removed.
QString legNumberText(const QString& line, int position)
{
    QString three = mid(line, position, 3);
    if (three.endsWith(u'('))
        three.chop(1);
    return CbasGeneral::Trim(three);
}

// The leg ranges of one class, read from the rows below its class line.
struct LegRows {
    std::array<int, 2> first{};
    std::array<int, 2> last{};
    int legCount = 0;
    int width = 0;
};

LegRows readLegRows(const QStringList& lines, int classLine, int stnoColumn, int timeColumn)
{
    LegRows rows;
    int k = 0;
    for (int r = classLine + 1; r < lines.size(); ++r) {
        const QString& text = lines.at(r);
        if (r == classLine + 1) {
            QString bare = text;
            bare.replace(u'(', u' ').replace(u')', u' ');
            const int one = int(bare.indexOf(QStringLiteral(" 1 "))) + 1;
            const int two = int(bare.indexOf(QStringLiteral(" 2 "))) + 1;
            rows.width = two - one;
        }
        if (CbasGeneral::Trim(text).isEmpty() || markedAt(text, stnoColumn + 3))
            break;
        if (k >= 2) {
            ++k;
            continue;
        }
        const int width = rows.width;
        int s = timeColumn + width - 3;
        const int previousLast = k > 0 ? rows.last[k - 1] : 0;
        if (CbasGeneral::Trim(mid(text, s, width)) == u"F") {
            rows.first[k] = previousLast + 1;
            rows.last[k] = previousLast;
        } else {
            rows.first[k] = numberOf(legNumberText(text, s));
        }
        // A width that does not move the scan on would never reach the end
        // of the line: the scan then ends after its first column.
        while (s >= 1 && s <= text.size()) {
            if (CbasGeneral::Trim(mid(text, s, width)) == u"F") {
                rows.last[k] += 1;
                rows.legCount = rows.last[k];
            } else {
                const QString number = legNumberText(text, s);
                if (number.isEmpty())
                    break;
                rows.last[k] = numberOf(number);
            }
            if (width <= 0)
                break;
            s += width;
        }
        ++k;
    }
    return rows;
}

} // namespace

QString SportIdentRecord::text() const
{
    return key + u',' + clsNetworkSend::JoinValues(values);
}

SportIdentImport ReadSportIdentLines(const clsMainData& mainData, const QStringList& lines,
                                     const std::function<void(const QString&)>& progress)
{
    SportIdentImport found;
    auto tell = [&](const QString& value) {
        if (progress)
            progress(value);
    };
    // Fewer than six lines hold no column header, so no runner either.
    if (lines.size() < 6 || !lines.at(2).contains(QStringLiteral("SPORTident results")))
        return found;
    tell(QStringLiteral("START"));

    const QString& header = lines.at(5);
    const int stnoColumn = int(header.indexOf(QStringLiteral("Stno"))) + 1;
    const int timeColumn = int(header.indexOf(QStringLiteral("Time"))) + 1;
    const int lineCount = int(lines.size());

    std::shared_ptr<clsClassData> currentClass;
    LegRows rows;
    // The text after the file's last line break is never a line of its own.
    for (int i = 6; i < lineCount - 1; ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty() || line.at(0) != u' ') {
            const qsizetype blank = line.indexOf(u' ');
            if (blank < 0)
                continue;
            const qint32 classIndex = mainData.ClassIndex(line.left(blank));
            currentClass = classIndex != 0 ? mainData.ClassData(int(classIndex)) : nullptr;
            if (!currentClass)
                continue;
            const double percent = double(i) / double(lineCount - 1) * 100.0;
            tell(currentClass->ClassName() + QStringLiteral(" - ") + QString::number(qRound(percent)) + u'%');
            // The number of controls stands just before the last " C "; a
            // class line without one sets none.
            const int c = int(line.lastIndexOf(QStringLiteral(" C "))) + 1;
            if (c > 3 && currentClass->PunchType() != SiPunchType)
                found.records << classRecord(currentClass->ClassName(), numberOf(mid(line, c - 3, 3)), SiPunchType);
            rows = readLegRows(lines, i, stnoColumn, timeColumn);
            continue;
        }

        if (!currentClass || !markedAt(line, stnoColumn + 3) || stnoColumn - 2 < 1)
            continue;
        const qint32 id = numberOf(byteColumns(line, stnoColumn - 2, 6));
        if (mainData.IsEmptyID(id))
            continue;
        const std::shared_ptr<clsRunnerData> runner = mainData.RunnerData(id);
        if (!runner)
            continue;

        std::array<TimeValue, SiLegs + 1> laps;
        laps.fill(NoTime);
        for (int k = 0; k < 2; ++k) {
            if (rows.first[k] < 1)
                continue;
            const int timeLine = i + 2 * k + 1;
            for (int leg = rows.first[k]; leg <= rows.last[k]; ++leg) {
                if (leg > SiLegs)
                    break;
                const int j = leg - rows.first[k] + 1;
                const int column = timeColumn + j * rows.width - 4;
                if (timeLine >= lineCount || column < 1)
                    continue;
                const QString text = CbasGeneral::Trim(byteColumns(lines.at(timeLine), column, 8));
                laps[leg] = readTime(text).value_or(NoTime);
            }
        }
        const int legCount = rows.legCount;
        // Legs past the table are not held: they read as no time.
        auto leg = [&](int g) { return g >= 1 && g <= SiLegs ? laps[g] : NoTime; };

        const QString raw = timeColumn - 4 >= 1
                                ? CbasGeneral::Trim(byteColumns(line, timeColumn - 4, 8))
                                : QString();
        QString result;
        const std::optional<TimeValue> resultTime = readTime(raw, &result);
        if (!resultTime) {
            if (raw == u"mp") {
                if (legCount == 0 || legCount > SiLegs || laps[legCount] == NoTime) {
                    result = QStringLiteral("DNF");
                } else {
                    const auto missing = std::count(laps.begin() + 1, laps.begin() + legCount, NoTime);
                    // The form the result codes are read in: "P" and the
                    // number of controls missed.
                    result = u'P' + QString::number(missing);
                }
            } else if (raw == u"dnf") {
                result = QStringLiteral("DNF");
            } else {
                result = QStringLiteral("DISQ");
            }
            if (runner->Status() == rdsDISQ)
                result = runner->Result();
        }

        const clsResultMatrix& matrix = runner->ResultMatrix();
        bool changed = resultTime ? !sameTime(*resultTime, matrix.AutoRecordTime()) : matrix.AutoResult() != result;
        if (!changed) {
            try {
                changed = lapsDiffer(mainData, id, legCount, leg);
            } catch (const std::exception&) {
                changed = true;
            }
        }
        if (changed)
            addRunner(found, id, resultTime.has_value(), result, legCount, leg);
    }
    tell(QStringLiteral("FINISH"));
    return found;
}

// Through the lap analysis library ---------------------------------------

float LibraryVersion(const Vantrel2::_clsVantrel2& root)
{
    return float(NumberText::leadingNumber(root.Version()));
}

QString LapFileFilter(Vantrel2::_clsVantrel2& root, float version)
{
    if (version >= 2.1f)
        return root.FileControl()->FileLoadFilter();
    return AllFilesFilter;
}

QString LapImportComment(Vantrel2::_clsVantrel2& root, float version)
{
    QString application;
    if (version >= 2.13f)
        application = root.MetaData()->CreateApplication();
    return clsNetworkSend::JoinValues({QStringLiteral("【ラップファイル取込】"), application}, QStringLiteral(" "));
}

SportIdentImport CompareLapDataSet(const clsMainData& mainData, Vantrel2::_clsVantrel2& root)
{
    SportIdentImport found;
    const qint32 classCount = root.ClassCount();
    for (qint32 c = 1; c <= classCount; ++c) {
        const std::shared_ptr<Vantrel2::_clsClassData> fileClass = root.ClassData(int(c));
        if (!fileClass)
            continue;
        if (mainData.IsClassExist(fileClass->ClassName())) {
            const std::shared_ptr<clsClassData> eventClass = mainData.ClassData(fileClass->ClassName());
            if (eventClass && eventClass->ControlCount() != fileClass->ControlCount())
                found.records << classRecord(eventClass->ClassName(), fileClass->ControlCount(), QString());
        }
        const qint32 lapCount = fileClass->LapCount();
        for (qint32 r = 1; r <= lapCount; ++r) {
            const std::shared_ptr<Vantrel2::_clsLapData> fileRunner = fileClass->LapData(int(r));
            if (!fileRunner || mainData.IsEmptyID(fileRunner->ID()))
                continue;
            const qint32 id = fileRunner->ID();
            const std::shared_ptr<clsRunnerData> runner = mainData.RunnerData(id);
            if (!runner)
                continue;
            const QString result = fileRunner->Result();
            const std::optional<TimeValue> resultTime = CbasGeneral::ReadDateTime(result);
            const int legCount = std::min(int(fileRunner->LegCount()), StoredLegs);
            auto leg = [&](int g) {
                const std::shared_ptr<Vantrel2::_clsTimeValue> value = fileRunner->Lap(g);
                return value ? TimeValue::fromDays(value->Value()) : TimeValue();
            };

            // A file may give as the result what the centre shows for the
            // runner already: a lap file the centre wrote itself gives every
            // runner's shown result, a status set over a timed finish
            // included. That says nothing new, and taken for the automatic
            // record it would put the shown result in place of the timing
            // (a DNF over the finish time, lost once the status goes).
            const bool shown = sameResult(result, resultTime, runner->Result());
            const clsResultMatrix& matrix = runner->ResultMatrix();
            const bool automaticDiffers =
                resultTime ? !sameTime(*resultTime, matrix.AutoRecordTime()) : matrix.AutoResult() != result;
            bool changed = !shown && (runner->Result() == u"DNS" || automaticDiffers);
            // A runner without laps in the file and in the event has the
            // same laps: none.
            if (!changed && (legCount > 0 || mainData.IsLapDataExist(id)))
                changed = lapsDiffer(mainData, id, legCount, leg);
            if (!changed)
                continue;
            // The laps alone differ: the automatic record goes with empty
            // fields, which leave its values as they are.
            if (shown && automaticDiffers)
                addRunner(found, id, false, QString(), legCount, leg);
            else
                addRunner(found, id, resultTime.has_value(), result, legCount, leg);
        }
    }
    return found;
}

// The imports -------------------------------------------------------------

namespace {

QString askFile(basStandardFunction& refs, const QString& preset, const QString& title, const QString& filter)
{
    if (!refs.dialogHost)
        return QString();
    QFileDialog& dialog = refs.dialogHost->Dialog();
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    return CbasControl::ShowFileDialog(dialog, 0, title, filter);
}

// Holds the one-import-at-a-time mark for the length of a call.
class ImportMark {
public:
    explicit ImportMark(basStandardFunction& refs) : m_refs(refs), m_taken(!refs.lapImportRunning)
    {
        if (m_taken)
            m_refs.lapImportRunning = true;
    }
    ~ImportMark()
    {
        if (m_taken)
            m_refs.lapImportRunning = false;
    }
    ImportMark(const ImportMark&) = delete;
    ImportMark& operator=(const ImportMark&) = delete;
    bool taken() const { return m_taken; }

private:
    basStandardFunction& m_refs;
    bool m_taken;
};

class WaitCursor {
public:
    explicit WaitCursor(basStandardFunction& refs) : m_refs(refs)
    {
        basCommonGeneral::SetWaitCursor(true, m_refs.mainForm);
    }
    ~WaitCursor() { basCommonGeneral::SetWaitCursor(false, m_refs.mainForm); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    basStandardFunction& m_refs;
};

void sendRecords(basStandardFunction& refs, const SportIdentImport& found)
{
    clsNetworkSend send(refs.network);
    send.Clear();
    for (const SportIdentRecord& record : found.records)
        send.AddKeyData(record.key, clsNetworkSend::JoinValues(record.values));
    send.SendStock();
}

} // namespace

void ReadSportIdentResult(basStandardFunction& refs, const QString& fileName)
{
    ImportMark mark(refs);
    if (!mark.taken())
        return;
    const QString configKey = QStringLiteral("SPORTIDENT");
    const QString configItem = QStringLiteral("LAPFILE");
    QString name = fileName;
    if (name.isEmpty())
        name = askFile(refs, refs.config ? refs.config->Value(configKey, configItem) : QString(),
                       QStringLiteral("ＳＩラップファイル読込"),
                       QStringLiteral("ＳＩラップファイル (*.txt)|*.txt|全てのファイル (*.*)|*.*"));
    if (name.isEmpty() || !CbasGeneral::IsFileExist(name))
        return;
    if (refs.config)
        refs.config->setValue(configKey, configItem, name);
    const Result<std::optional<QStringList>> read = CbasGeneral::ReadTextLines(name, false);
    if (!read || !read.value()) {
        refs.raiseError(read ? SiReadError : SiReadError + u'\n' + read.error());
        return;
    }
    if (!refs.mainData)
        return;

    SportIdentImport found;
    {
        WaitCursor wait(refs);
        found = ReadSportIdentLines(*refs.mainData, **read, [&](const QString& value) {
            if (refs.eventSystem)
                refs.eventSystem->RaisePrivateEvent(QStringLiteral("SI_LOAD"), value);
        });
    }
    if (!refs.connected()) {
        if (!found.records.isEmpty())
            refs.raiseError(SiReadError);
        return;
    }
    sendRecords(refs, found);
}

void ImportLapFile(basStandardFunction& refs, const QString& fileName)
{
    if (refs.lapImportRunning)
        return;
    ImportLapFile(refs, refs.createLapRoot(), fileName);
}

void ImportLapFile(basStandardFunction& refs, const std::shared_ptr<Vantrel2::_clsVantrel2>& root,
                   const QString& fileName)
{
    if (!root)
        return;
    ImportMark mark(refs);
    if (!mark.taken())
        return;
    // The library may fail anywhere in its members; whatever it throws ends
    // the import with its message and nothing sent, never the program.
    try {
        const float version = LibraryVersion(*root);
        QString name = fileName;
        if (name.isEmpty())
            name = askFile(refs, QString(), QStringLiteral("ラップファイル読み込み"), LapFileFilter(*root, version));
        if (name.isEmpty())
            return;
        // The file is used as named: the operator chose it, or a caller
        // that knows its path gave it.
        const std::shared_ptr<Vantrel2::_clsFileControl> files = root->FileControl();
        files->SetProgressVisible(true);
        if (!files->LoadLapFile(name)) {
            refs.raiseError(LapFileReadError);
            return;
        }
        if (!refs.mainData)
            return;
        SportIdentImport found;
        QString comment;
        {
            WaitCursor wait(refs);
            found = CompareLapDataSet(*refs.mainData, *root);
            comment = LapImportComment(*root, version);
        }
        sendRecords(refs, found);
        clsNetworkSend(refs.network).SendOperationLog(found.sentIds.join(u' '), comment);
    } catch (const std::exception&) {
        refs.raiseError(LapFileReadError);
    }
}

} // namespace basSportIdent
