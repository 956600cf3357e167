#include "ServerEventFiles.h"

#include "clsVezuvuNetworkSystem.h"

#include <common/CbasGeneral.h>
#include <common/ListRefusals.h>
#include <common/WholeFile.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

std::unique_ptr<clsFileData> ServerEventFiles::load(const QString& folder, clsVezuvuNetworkSystem& system,
                                                   const basFileControl::Question& ask,
                                                   const EventFolder::ChooseReading& choose)
{
    auto files = std::make_unique<clsFileData>();
    // A folder holding none of an event's files is most likely not the one
    // meant (a parent folder, a new empty one): served as it is, it would
    // show an event without name, classes or runners and nothing to say why.
    static const char* const EventFiles[] = {
        basFileControl::ChangeFile,    basFileControl::ClassFile,     basFileControl::StartListFile,
        basFileControl::OldStartListFile, basFileControl::OpenFile,   basFileControl::OldOpenFile,
        basFileControl::ControlFile,   basFileControl::SpareFile,     basFileControl::OptionFile};
    const bool anyEventFile = std::any_of(std::begin(EventFiles), std::end(EventFiles), [&folder](const char* name) {
        return QFileInfo::exists(CbasGeneral::AddPathDelimiter(folder) + QLatin1String(name));
    });
    if (!anyEventFile)
        system.raiseFileNotice(
            QStringLiteral("大会フォルダ %1 には大会のファイル（Change.dat、Class.dat、Startlist.dat など）が"
                           "一つもありません。大会名・クラス・選手のない空の大会として開きます。\n"
                           "別のフォルダを開くときは、サーバを止めて大会フォルダを選び直してください。"
                           "新しい大会は起動メニューの「データ設定」→「データフォルダ新規作成」で作成できます。")
                .arg(QDir::toNativeSeparators(CbasGeneral::RemovePathDelimiter(folder))));
    // The journal must take appends, and its tail must be whole before the
    // first one: a record continued on a cut line, or one byte out of step,
    // would be lost to every station that replays the file.
    const Result<QString> journalReady = basFileControl::PrepareChangeData(folder);
    if (!journalReady.ok()) {
        system.raiseFileError(
            QStringLiteral("Change.dat に変更データを記録できないため、サーバを開始できません。\n%1").arg(journalReady.error()));
        return nullptr;
    }
    if (!journalReady->isEmpty())
        system.raiseFileError(*journalReady);
    // A file that is there but cannot be read is reported and served as no
    // lines, like a missing one; the journal alone must be read, since
    // clients served without it would show an event that lost its results.
    // A value is sent as it stands in its file, cleaned of what would split
    // it on the line; the operator learns once which lines to mend.
    QStringList cleanedLines;
    QStringList lineBreakLines;
    const auto where = [](const char* file, const QList<qsizetype>& numbered) {
        constexpr qsizetype Named = 10;
        QStringList numbers;
        for (qsizetype i = 0; i < std::min(numbered.size(), Named); ++i)
            numbers << QString::number(numbered[i]);
        QString text = QStringLiteral("%1 %2行目").arg(QLatin1String(file), numbers.join(QStringLiteral(", ")));
        if (numbered.size() > Named)
            text += QStringLiteral(" ほか%1行").arg(numbered.size() - Named);
        return text;
    };
    const auto clean = [&](std::optional<QStringList>& lines, const char* file, bool keepListSeparator) {
        if (!lines)
            return;
        // A line break between two CR LF line ends was read as part of its
        // value, as the file's own line ends decide; the operator learns
        // which line holds one, since it may be two lines run together.
        QList<qsizetype> broken;
        for (qsizetype n = 0; n < lines->size(); ++n)
            if (lines->at(n).contains(u'\n') || lines->at(n).contains(u'\r'))
                broken << n + 1;
        QList<qsizetype> changed = basFileControl::CleanEventFileLines(*lines, keepListSeparator);
        changed.removeIf([&broken](qsizetype n) { return broken.contains(n); });
        if (!broken.isEmpty())
            lineBreakLines << where(file, broken);
        if (!changed.isEmpty())
            cleanedLines << where(file, changed);
    };
    // A refusal told at an earlier opening no longer holds once its list
    // reads: the window that still shows it drops it.
    const auto lines = [&system, &clean, &folder](const basFileControl::Lines& read, const char* file,
                                               bool keepListSeparator = false) -> std::optional<QStringList> {
        const QString path = CbasGeneral::AddPathDelimiter(folder) + QLatin1String(file);
        if (read.ok()) {
            ListRefusals::instance().read(path);
            std::optional<QStringList> value = *read;
            clean(value, file, keepListSeparator);
            return value;
        }
        const QString refusal = QStringLiteral("%1 を読み込めませんでした。\n%2").arg(QLatin1String(file), read.error());
        ListRefusals::instance().refused(path, refusal);
        system.raiseFileError(refusal);
        return std::nullopt;
    };

    files->setClassList(lines(basFileControl::ReadClassList(folder, choose), basFileControl::ClassFile));
    system.RaiseClassListArrival(files->ClassList());
    files->setControlData(lines(basFileControl::ReadControlData(folder, choose), basFileControl::ControlFile));
    system.RaiseEmitDataArrival(files->ControlData());
    files->setStartList(lines(basFileControl::ReadStartList(folder, ask, choose), basFileControl::StartListFile));
    system.RaiseStartListArrival(files->StartList());
    files->setSpareData(lines(basFileControl::ReadSpareData(folder, choose), basFileControl::SpareFile));
    system.RaiseSpareCardDataArrival(files->SpareData());
    files->setOpenData(lines(basFileControl::ReadOpenData(folder, ask, choose), basFileControl::OpenFile));
    system.RaiseOpenDataArrival(files->OpenData());
    files->setOptionData(lines(basFileControl::ReadOptionData(folder, choose), basFileControl::OptionFile, true));
    system.RaiseOptionDataArrival(files->OptionData());

    const basFileControl::Lines journal = basFileControl::ReadChangeData(folder);
    if (!journal.ok()) {
        system.raiseFileError(
            QStringLiteral("Change.dat を読み込めないため、サーバを開始できません。\n%1").arg(journal.error()));
        return nullptr;
    }
    std::optional<QStringList> records = *journal;
    clean(records, basFileControl::ChangeFile, false);
    if (!cleanedLines.isEmpty())
        system.raiseFileError(
            QStringLiteral("次の行の値に「;」「|」または制御文字が含まれていたため、「；」「｜」または空白に置き換えて送ります。"
                           "ファイルを確認してください。\n")
            + cleanedLines.join(u'\n'));
    if (!lineBreakLines.isEmpty())
        system.raiseFileError(
            QStringLiteral("次の行は値の中に改行を含んでいたため、改行を値の一部として読み込み、空白に置き換えて送ります。"
                           "2 行がつながっていないか、ファイルを確認してください。\n")
            + lineBreakLines.join(u'\n'));
    files->setChangeData(records);
    system.RaiseChangeDataArrival(files->ChangeData(), 0);
    return files;
}

QString ServerEventFiles::eventIdentity(const QString& folder, clsVezuvuNetworkSystem& system)
{
    const QString path = CbasGeneral::AddPathDelimiter(folder) + QLatin1String(basFileControl::EventIdentityFile);
    // One line of letters, digits and "-": anything else is no stamp of ours.
    static const QRegularExpression Stamp(QStringLiteral("^[0-9A-Za-z-]{8,64}$"));
    // Read as any event file is: a copy the backup agent wrote is UTF-16LE.
    const Result<std::optional<QStringList>> read = CbasGeneral::ReadTextLines(path, false);
    if (read.ok() && *read && !(*read)->isEmpty()) {
        const QString kept = (*read)->first().trimmed();
        if (Stamp.match(kept).hasMatch())
            return kept;
    }
    // The moment the folder was first served and a random part: two folders
    // named in the same millisecond are still two events.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + u'-'
                          + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
    if (const Status written = WholeFile::Write(path, stamp.toLatin1() + "\r\n"); !written) {
        system.raiseFileError(QStringLiteral("%1 を書き込めませんでした。Ｅカードリーダーは大会の代わりに日付でＭＴＲの"
                                             "読み取りを区別します。\n%2")
                                  .arg(QLatin1String(basFileControl::EventIdentityFile), written.error()));
        return {};
    }
    return stamp;
}
