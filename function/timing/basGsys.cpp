#include "basGsys.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/WholeFile.h>
#include <common/ui/CbasControl.h>
#include <common/ui/frmDialog.h>
#include <data/main/clsGsysData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QFileDialog>

#include <algorithm>
#include <limits>

namespace basGsys {

namespace {

const QString ConfigKey = QStringLiteral("GSYS");
const QString NameWidthBlank = QStringLiteral("当日参加者");
constexpr int NameWidth = 14;

const QString WriteError = QStringLiteral("ＧＳＹＳスタートリスト出力中にエラーが発生しました");
const QString ReadError = QStringLiteral("ＧＳＹＳゴールデータ読込中にエラーが発生しました");

QString configValue(basStandardFunction& refs, const QString& item)
{
    return refs.config ? refs.config->Value(ConfigKey, item) : QString();
}

void setConfigValue(basStandardFunction& refs, const QString& item, const QString& value)
{
    if (refs.config)
        refs.config->setValue(ConfigKey, item, value);
}

QString askFile(basStandardFunction& refs, int mode, const QString& preset, const QString& title,
                const QString& filter)
{
    if (!refs.dialogHost)
        return QString();
    QFileDialog& dialog = refs.dialogHost->Dialog();
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    return CbasControl::ShowFileDialog(dialog, mode, title, filter);
}

void addLine(QString& text, const QString& line)
{
    text += line;
    text += QStringLiteral("\r\n");
}

// A goal time as the timer writes it: a time of day, to the second.
std::optional<TimeValue> readGoalTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<TimeValue> value = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text));
    if (!value || value->milliseconds() < 0 || value->milliseconds() >= TimeValue::MsPerDay)
        return std::nullopt;
    return value->roundedToSecond();
}

bool isAsciiDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The floppy number as typed: whole and within the disks the event keeps
// (0 reads the data without a disk count).
std::optional<qint32> readFloppyNumber(const QString& answer)
{
    if (!isAsciiDigits(answer) || answer.size() > 3)
        return std::nullopt;
    const qint32 number = answer.toInt();
    if (number > clsGsysData::DiskCount)
        return std::nullopt;
    return number;
}

QString formatTime(TimeValue value)
{
    return CbasGeneral::FormatTime(value, QStringLiteral("hh:nn:ss"));
}

} // namespace

// Writing -----------------------------------------------------------------

QByteArray StartListBytes(const clsMainData& mainData, const clsOpenDatabase* openData)
{
    QList<std::shared_ptr<clsRunnerData>> runners;
    for (const std::shared_ptr<clsRunnerData>& runner : mainData.Runners())
        if (runner)
            runners << runner;
    std::stable_sort(runners.begin(), runners.end(),
                     [](const auto& a, const auto& b) { return a->ID() < b->ID(); });

    QString text;
    for (const std::shared_ptr<clsRunnerData>& runner : runners) {
        addLine(text, QString::number(runner->ID()));
        addLine(text, runner->ClassName());
        addLine(text, CbasGeneral::AlignByteWidth(runner->EntryNamae(), NameWidth, false, true));
    }
    const int slotCount = openData ? openData->Count() : 0;
    for (int index = 1; index <= slotCount; ++index) {
        // A slot without a readable ID has nothing the timer could match.
        constexpr qint32 NoID = std::numeric_limits<qint32>::min();
        qint32 id = NoID;
        QString className;
        TimeValue startTime;
        qint32 ecard = 0;
        openData->GetData(index, id, className, startTime, ecard);
        if (id == NoID)
            continue;
        addLine(text, QString::number(id));
        addLine(text, className);
        addLine(text, CbasGeneral::AlignByteWidth(NameWidthBlank, NameWidth, false, true));
    }
    return Cp932::encode(text);
}

void WriteGsysStartList(basStandardFunction& refs, const QString& fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        QString preset = configValue(refs, QStringLiteral("OUTPUT"));
        if (preset.isEmpty())
            preset = QStringLiteral("Startlist.gsw");
        name = askFile(refs, 1, preset, QStringLiteral("ＧＳＹＳスタートリスト出力"),
                       QStringLiteral("ＧＳＹＳスタートリスト (Startlist.gsw)|Startlist.gsw"));
    }
    if (name.isEmpty())
        return;
    setConfigValue(refs, QStringLiteral("OUTPUT"), name);
    if (!refs.mainData) {
        refs.raiseError(WriteError);
        return;
    }

    // The timer takes the floppy's file as it finds it: a half-written list
    // would give it a short field of runners, so the old file stays until the
    // new one is complete.
    const QByteArray bytes = StartListBytes(*refs.mainData, refs.openData);
    const Status written = WholeFile::Write(name, bytes);
    if (!written)
        refs.raiseError(WriteError + u'\n' + written.error());
}

// Reading -----------------------------------------------------------------

QList<GoalLine> ParseGoalData(const QStringList& fileLines)
{
    QList<GoalLine> lines;
    int lineNo = 0;
    for (const QString& fileLine : fileLines) {
        for (const QString& piece : fileLine.split(u'\r')) {
            ++lineNo;
            const QString text = CbasGeneral::Trim(piece);
            if (text.isEmpty())
                continue;
            GoalLine line;
            line.lineNo = lineNo;
            line.text = text;
            const QStringList fields = text.split(u',');
            auto field = [&](int k) { return CbasGeneral::Trim(fields.value(k)); };
            const QString goalText = field(0);
            const std::optional<TimeValue> time = readGoalTime(field(1));
            const QString id = field(2).left(4);
            bool goalOk = isAsciiDigits(goalText) && goalText.size() <= 4;
            if (goalOk) {
                line.goalNum = goalText.toInt();
                goalOk = line.goalNum >= 1 && line.goalNum <= clsGsysData::GoalCount;
            }
            if (time)
                line.goalTime = *time;
            line.id = id;
            line.valid = goalOk && time && id.size() == 4 && isAsciiDigits(id);
            lines << line;
        }
    }
    return lines;
}

namespace {

// Whether the line tells the event anything new: another entry at its goal
// number, or a runner whose manual goal time is not the line's.
bool lineDiffers(const clsMainData& mainData, const GoalLine& line)
{
    const std::shared_ptr<clsGsysData> gsys = mainData.GsysData();
    if (!gsys)
        return true;
    const qint32 id = line.id.toInt();
    if (gsys->ID(line.goalNum) != id || gsys->GoalTime(line.goalNum) != line.goalTime)
        return true;
    if (mainData.IsEmptyID(id))
        return false;
    const std::shared_ptr<clsRunnerData> runner = mainData.RunnerData(id);
    return !runner || runner->ResultMatrix().ManualGoalTime() != line.goalTime;
}

} // namespace

void ReadGsysGoalData(basStandardFunction& refs, const QString& fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = askFile(refs, 0, configValue(refs, QStringLiteral("INPUT")),
                       QStringLiteral("ＧＳＹＳゴールデータ入力"),
                       QStringLiteral("ＧＳＹＳゴールデータ (Goal.dat)|Goal.dat|全てのファイル (*.*)|*.*"));
    if (name.isEmpty() || !CbasGeneral::IsFileExist(name))
        return;
    setConfigValue(refs, QStringLiteral("INPUT"), name);

    const Result<std::optional<QStringList>> read = CbasGeneral::ReadTextLines(name, false);
    if (!read || !read.value()) {
        refs.raiseError(read ? ReadError : ReadError + u'\n' + read.error());
        return;
    }
    const QList<GoalLine> lines = ParseGoalData(**read);

    // The floppy's number is asked after reading, so the operator can take
    // the disk out and read the number on its label.
    const QString prompt = QStringLiteral("ＧＳＹＳゴールデータを読み込みました。\n"
                                          "フロッピーディスクを抜いてＧＳＹＳフロッピー番号を\n"
                                          "確認してその番号を入力してください。");
    QString answer;
    std::optional<qint32> floppy;
    while (!floppy) {
        if (!refs.inputBox)
            return;
        const std::optional<QString> typed = refs.inputBox(refs.mainForm, prompt, answer);
        if (!typed)
            return;
        answer = CbasGeneral::Trim(CbasGeneral::ToHalfWidth(*typed));
        if (answer.isEmpty())
            return;
        floppy = readFloppyNumber(answer);
    }
    if (!refs.mainData || !refs.network)
        return;

    // The last goal number counts only what the event can take; a line the
    // timer could not have written names no goal number.
    qint32 lastGoal = 0;
    QStringList refused;
    for (const GoalLine& line : lines) {
        if (line.valid)
            lastGoal = line.goalNum;
        else
            refused << QStringLiteral("%1行目: ").arg(line.lineNo) + CbasGeneral::QuoteRecord(line.text);
    }

    // Records carry the values read, never the file's text, so nothing on a
    // floppy can add a record or cut the message.
    QStringList records;
    records << QStringLiteral("GSYS読込,%1,%2").arg(*floppy).arg(lastGoal);
    for (const GoalLine& line : lines) {
        if (!line.valid || !lineDiffers(*refs.mainData, line))
            continue;
        records << QStringLiteral("GSYSデータ,%1,%2,%3").arg(line.goalNum).arg(formatTime(line.goalTime), line.id);
    }
    records << QStringLiteral("GSYS有効範囲,");
    clsNetworkSend(refs.network).SendChangeData(records.join(u';'));

    if (!refused.isEmpty())
        refs.raiseError(ReadError + u'\n' + refused.join(u'\n'));
}

} // namespace basGsys
