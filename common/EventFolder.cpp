#include "EventFolder.h"

#include "CbasGeneral.h"
#include "Cp932.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace EventFolder {

bool IsDataFolder(const QString& folder)
{
    return !folder.isEmpty()
           && CbasGeneral::IsFileExist(CbasGeneral::AddPathDelimiter(folder) + QLatin1String(ChangeFileName));
}

QString FolderName(const QString& folder)
{
    return CbasGeneral::GetFileName(CbasGeneral::RemovePathDelimiter(folder));
}

QString ConfiguredFolder(const QString& configured, const QString& programFolder)
{
    if (CbasGeneral::Trim(configured).isEmpty())
        return QString();
    return CbasGeneral::GetAbsolutePath(configured, programFolder);
}

QString SearchFolder(const QString& configuredFolder, const QString& defaultFolder)
{
    if (!configuredFolder.isEmpty())
        return CbasGeneral::GetAbsolutePath(QStringLiteral("../"), configuredFolder);
    return CbasGeneral::AddPathDelimiter(defaultFolder);
}

QStringList FindEventFolders(const QString& parentFolder)
{
    const QString parent = CbasGeneral::AddPathDelimiter(parentFolder);
    QStringList found;
    const QStringList names = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString path = parent + name + u'/';
        if (IsDataFolder(path))
            found << path;
    }
    return found;
}

QString DialogFolder(const QString& configuredFolder)
{
    if (!configuredFolder.isEmpty() && QFileInfo(configuredFolder).isDir())
        return CbasGeneral::AddPathDelimiter(configuredFolder);
    return CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

bool IsLastingFolder(const QString& folder)
{
    const QString named = CbasGeneral::AddPathDelimiter(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString resolved = canonical.isEmpty() ? QString() : CbasGeneral::AddPathDelimiter(canonical);
    // The places the system empties: its temporary folder (where mktemp
    // makes folders), shared memory and the session's runtime folder. Each
    // is compared as named and as resolved, /tmp being a link on some
    // systems.
    for (const QString& place : {QDir::tempPath(), QStringLiteral("/dev/shm"),
                                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)}) {
        if (place.isEmpty())
            continue;
        const QString root = CbasGeneral::AddPathDelimiter(QDir::cleanPath(place));
        const QString rootResolved = QFileInfo(place).canonicalFilePath();
        if (named.startsWith(root)
            || (!resolved.isEmpty() && !rootResolved.isEmpty()
                && resolved.startsWith(CbasGeneral::AddPathDelimiter(rootResolved))))
            return false;
    }
    return true;
}

bool TakesConfiguredPlace(const QString& chosenFolder, const QString& configuredFolder)
{
    if (IsLastingFolder(chosenFolder) || configuredFolder.isEmpty())
        return true;
    return !(IsDataFolder(configuredFolder) && IsLastingFolder(configuredFolder));
}

namespace {

// Whether a new folder can be made inside the folder and last: the folder
// is there or can be made, level by level, below one that takes files.
bool canHoldNewFolder(const QString& folder)
{
    // The nearest level that exists decides: the levels below it are made
    // by whoever makes the new folder. A link to nothing (a drive not
    // mounted) is no level anyone can make: mkdir stops at it.
    QString level = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(level)) {
        if (QFileInfo(level).isSymLink())
            return false;
        const QString up = QFileInfo(level).path();
        if (up == level)
            return false;
        level = up;
    }
    const QFileInfo found(level);
    return found.isDir() && found.isWritable() && IsLastingFolder(folder);
}

} // namespace

QString NewEventParent(const QString& configuredFolder, const QString& programFolder)
{
    // The folder last used may have been moved away since; the folder that
    // held it is still where the operator keeps events, unless it is a
    // place the computer empties (a demo's copy of the sample event).
    QStringList places;
    if (!configuredFolder.isEmpty()) {
        const QString parent = SearchFolder(configuredFolder, QString());
        if (QFileInfo(parent).isDir())
            places << parent;
    }
    // Data/ beside the programs only where someone made it: an installed
    // program's folder is no place for events.
    if (!programFolder.isEmpty() && QFileInfo(CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Data")).isDir())
        places << CbasGeneral::AddPathDelimiter(programFolder) + QStringLiteral("Data/");
    // A desktop without a documents folder (root's, a minimal one) still
    // has the home it would be made in.
    places << CbasGeneral::AddPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
           << CbasGeneral::AddPathDelimiter(QDir::homePath());
    for (const QString& place : std::as_const(places))
        if (place.size() > 1 && canHoldNewFolder(place))
            return place;
    return QString();
}

namespace {

using ListEncoding::Reading;

QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Whether the text of a UTF-8 list (after its mark) holds a character code
// page 932 lacks: Hangul, Vietnamese letters, emoji and the like.
bool lacksCp932(const QByteArray& text)
{
    for (const char32_t c : QString::fromUtf8(text).toUcs4())
        if (c >= 0x80 && !Cp932::canEncode(c))
            return true;
    return false;
}

// The one shell line that converts a list in place: a UTF-8 one to code
// page 932 when it can hold every character, else to UTF-16LE with its
// mark, which holds any script; a code page 932 one to UTF-16LE with its
// mark, which reads the same whatever its bytes look like.
QString conversionLine(const QString& path, bool fromUtf8, bool marked, bool lacking)
{
    const QString file = quoted(path);
    const bool toUtf16 = lacking || !fromUtf8;
    // The conversion goes to a file beside the list and replaces it only
    // when whole: iconv stops at the first byte it cannot convert.
    const QString converted = quoted(path + (toUtf16 ? QStringLiteral(".utf16") : QStringLiteral(".cp932")));
    QString source;
    if (!fromUtf8) {
        source = QStringLiteral("{ printf '\\377\\376' && iconv -f CP932 -t UTF-16LE %1; }").arg(file);
    } else if (!lacking) {
        // The mark would be a character to iconv, one code page 932 lacks.
        source = marked ? QStringLiteral("sed '1s/^\\xEF\\xBB\\xBF//' %1 | iconv -f UTF-8 -t CP932").arg(file)
                        : QStringLiteral("iconv -f UTF-8 -t CP932 %1").arg(file);
    } else if (marked) {
        // iconv turns the UTF-8 mark into the UTF-16LE one, FF FE.
        source = QStringLiteral("iconv -f UTF-8 -t UTF-16LE %1").arg(file);
    } else {
        source = QStringLiteral("{ printf '\\377\\376' && iconv -f UTF-8 -t UTF-16LE %1; }").arg(file);
    }
    return QStringLiteral("%1 > %2 && mv %2 %3 || { rm -f %2; false; }").arg(source, converted, file);
}

// The one shell line that converts a list of parts, each in its own
// encoding, to UTF-16LE with its mark, each part in its encoding; a UTF-8
// part's mark is dropped.
QString partsConversionLine(const QString& path, const Reading& reading)
{
    const QString file = quoted(path);
    const QString converted = quoted(path + QStringLiteral(".utf16"));
    QStringList parts;
    for (qsizetype p = 0; p < reading.parts.size(); ++p) {
        const qsizetype from = reading.parts[p].from;
        const bool last = p + 1 == reading.parts.size();
        // head and tail cut the list at its lines, as the reader cuts them.
        const QString head = last ? QString() : QStringLiteral("head -n %1 %2").arg(reading.parts[p + 1].from - 1).arg(file);
        const QString tail = QStringLiteral("tail -n +%1").arg(from);
        const QString lines = p == 0 ? head : last ? tail + u' ' + file : head + QStringLiteral(" | ") + tail;
        parts << lines + QStringLiteral(" | ")
                     + (reading.parts[p].utf8 ? QStringLiteral("sed '1s/^\\xEF\\xBB\\xBF//' | iconv -f UTF-8 -t UTF-16LE")
                                              : QStringLiteral("iconv -f CP932 -t UTF-16LE"));
    }
    return QStringLiteral("{ printf '\\377\\376' && %1; } > %2 && mv %2 %3 || { rm -f %2; false; }")
        .arg(parts.join(QStringLiteral(" && ")), converted, file);
}

// The line that converts the list as the reading takes it.
QString conversionLine(const QString& path, const QByteArray& bytes, const Reading& reading)
{
    switch (reading.kind()) {
    case Reading::Kind::Cp932: return conversionLine(path, false, false, false);
    case Reading::Kind::Utf8: {
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        return conversionLine(path, true, marked, lacksCp932(marked ? bytes.mid(3) : bytes));
    }
    case Reading::Kind::Joined: break;
    }
    return partsConversionLine(path, reading);
}

// Line numbers as the server's notices give them: "3, 4, 9 行目", the
// first ten and how many more.
QString lineNumbers(const QList<qsizetype>& numbers)
{
    constexpr qsizetype Named = 10;
    QStringList named;
    for (qsizetype i = 0; i < std::min(numbers.size(), Named); ++i)
        named << QString::number(numbers[i]);
    QString text = named.join(QStringLiteral(", ")) + QStringLiteral(" 行目");
    if (numbers.size() > Named)
        text += QStringLiteral(" ほか%1行").arg(numbers.size() - Named);
    return text;
}

const char ReopenAdvice[] =
    "後は大会フォルダを開き直すと読み込まれます（サーバプログラムでは"
    "「ネットワーク」→「再接続」、サーバモードのメインウインドウでは「ネットワーク」→「切断」の後「接続」、"
    "またはサーバの起動し直し。クラス・Ｅカード設定は開き直し）。";

const char SaveAgainAdvice[] = "（表計算ソフトでは「CSV UTF-8」ではなく「CSV（コンマ区切り）」）";

QString utf8Refusal(const QString& path, const QByteArray& bytes)
{
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const bool lacking = lacksCp932(marked ? bytes.mid(3) : bytes);
    const QString why = lacking ? QStringLiteral("（シフトJISにない文字があるため、BOM 付きの UTF-16LE に）") : QString();
    return QStringLiteral("%1 は UTF-8 で保存されているため、読み込みません。\n%2\n"
                          "シフトJIS（コードページ 932）か、BOM 付きの UTF-16LE で保存し直してください%3。"
                          "端末では次の行で変換できます%4:\n    %5\n変換した")
               .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), QString::fromUtf8(SaveAgainAdvice),
                    why, conversionLine(path, true, marked, lacking))
           + QString::fromUtf8(ReopenAdvice);
}

// The parts of a reading: "12 行目までをUTF-8、13 行目からをシフトJIS",
// a part between others "13 行目をUTF-8" or "13～15 行目をUTF-8".
QString partsOf(const Reading& reading)
{
    QStringList named;
    for (qsizetype p = 0; p < reading.parts.size(); ++p) {
        const QString encoding = reading.parts[p].utf8 ? QStringLiteral("UTF-8") : QStringLiteral("シフトJIS");
        const qsizetype from = reading.parts[p].from;
        const qsizetype to = p + 1 < reading.parts.size() ? reading.parts[p + 1].from - 1 : -1;
        if (p == 0)
            named << QStringLiteral("%1 行目までを%2").arg(to).arg(encoding);
        else if (to < 0)
            named << QStringLiteral("%1 行目からを%2").arg(from).arg(encoding);
        else if (to == from)
            named << QStringLiteral("%1 行目を%2").arg(from).arg(encoding);
        else
            named << QStringLiteral("%1～%2 行目を%3").arg(from).arg(to).arg(encoding);
    }
    return named.join(u'、');
}

QString joinedRefusal(const QString& path, const ListEncoding::Judgement& judged)
{
    // Parts as cat makes them: each converts apart, and the whole holds any
    // script in UTF-16LE.
    const Reading& reading = judged.readings.first();
    const QString advice = QStringLiteral("文字コードの違うファイルをつなげると、こうなります。端末では次の行で、%1として、"
                                          "全体を BOM 付きの UTF-16LE に変換できます:\n    %2\n変換した")
                               .arg(partsOf(reading), partsConversionLine(path, reading));
    // The lines of the encoding the list does not begin in come second:
    // those are what was joined to it.
    const bool utf8First = reading.parts.first().utf8;
    const QString utf8Named = QStringLiteral("UTF-8 の行：") + lineNumbers(judged.utf8Lines);
    const QString cp932Named = QStringLiteral("シフトJIS の行：") + lineNumbers(judged.cp932Lines);
    return QStringLiteral("%1 にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているため、読み込みません。\n%2\n"
                          "%3\n%4\n")
               .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), utf8First ? utf8Named : cp932Named,
                    utf8First ? cp932Named : utf8Named)
           + advice + QString::fromUtf8(ReopenAdvice);
}

// How the list was saved where the reading is right.
QString savedAs(const Reading& reading)
{
    switch (reading.kind()) {
    case Reading::Kind::Cp932: return QStringLiteral("シフトJIS で保存した");
    case Reading::Kind::Utf8: return QStringLiteral("UTF-8 で保存した");
    case Reading::Kind::Joined: break;
    }
    return partsOf(reading) + QStringLiteral("で保存した");
}

// The refusal of a list the judgement is unsure of, for the terminal: a
// line both ways, and the line that converts it for each reading, the
// likelier first, each saying which reading it keeps.
QString unsureRefusal(const QString& path, const QByteArray& bytes, const ListEncoding::Judgement& judged)
{
    QString text = QStringLiteral("%1 はシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できないため、"
                                  "読み込みません。どちらで保存したかを確かめてください。\n%2\n")
                       .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path))
                   + LinesBothWays(judged.doubtful);
    for (const Reading& reading : judged.readings)
        text += QStringLiteral("%1ときは、端末で次の行を実行すると、そのまま読み込まれる形に変換されます:\n    %2\n")
                    .arg(savedAs(reading), conversionLine(path, bytes, reading));
    return text + QStringLiteral("変換した") + QString::fromUtf8(ReopenAdvice);
}

// Where the list as it stands is kept once the operator chose a reading:
// beside it, under its own name and ".orig", never in place of a file.
QString keptName(const QString& path)
{
    for (int n = 1;; ++n) {
        const QString kept = path + (n == 1 ? QStringLiteral(".orig") : QStringLiteral(".orig%1").arg(n));
        if (!QFileInfo::exists(kept))
            return kept;
    }
}

// Each file is put in place whole and on the disk before the next is
// written: a power cut leaves the list as it stood or as chosen, and the
// copy kept before it is replaced.
Status writeWhole(const QString& path, const QByteArray& bytes)
{
    if (Status written = WholeFile::Write(path, bytes); !written.ok())
        return Status::failure(QStringLiteral("ファイルに書き込めませんでした。\n") + written.error());
    return Status::success();
}

Result<QStringList> linesOf(const QByteArray& bytes, const QString& path, bool removeQuotes,
                            const ListEncoding::Judgement& judged)
{
    using R = Result<QStringList>;
    switch (judged.verdict) {
    case ListEncoding::Verdict::Cp932:
        // Read as every event file is, by the one reader of their encodings
        // and line ends.
        return R::success(CbasGeneral::TextRows(bytes, removeQuotes));
    case ListEncoding::Verdict::Utf8: return R::failure(utf8Refusal(path, bytes));
    case ListEncoding::Verdict::Joined: return R::failure(joinedRefusal(path, judged));
    case ListEncoding::Verdict::Unsure: break;
    }
    return R::failure(unsureRefusal(path, bytes, judged));
}

} // namespace

QString LinesBothWays(const QList<ListEncoding::TwoReadings>& lines)
{
    const auto shown = [](const QString& text) {
        return text.isNull() ? QStringLiteral("読めない") : QStringLiteral("「%1」").arg(text);
    };
    QString text;
    for (const ListEncoding::TwoReadings& line : lines)
        text += QStringLiteral("%1 行目：UTF-8 では%2、シフトJIS では%3\n")
                    .arg(QString::number(line.number), shown(line.utf8), shown(line.cp932));
    return text;
}

QString ReadingCaption(const ListEncoding::Reading& reading)
{
    switch (reading.kind()) {
    case Reading::Kind::Cp932: return QStringLiteral("シフトJIS として読む");
    case Reading::Kind::Utf8: return QStringLiteral("UTF-8 として読む");
    case Reading::Kind::Joined: break;
    }
    return partsOf(reading) + QStringLiteral("として読む");
}

Result<QStringList> RewriteList(const QString& path, const QByteArray& bytes, const ListEncoding::Reading& reading,
                                const QString& keptAs, bool removeQuotes)
{
    using R = Result<QStringList>;
    const std::optional<QString> text = ListEncoding::Text(bytes, reading);
    if (!text)
        return R::failure(QStringLiteral("%1 には、%2ときの読み方で読めない行があるため、変換しません。\n%3")
                              .arg(QFileInfo(path).fileName(), savedAs(reading), QDir::toNativeSeparators(path)));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray written = encoder.encode(*text);
    // The list as it stood is kept before it is replaced: a wrong choice
    // is undone by putting it back.
    if (Status kept = writeWhole(keptAs, bytes); !kept.ok())
        return R::failure(kept.error());
    if (Status replaced = writeWhole(path, written); !replaced.ok())
        return R::failure(replaced.error());
    return R::success(CbasGeneral::TextRows(written, removeQuotes));
}

Result<std::optional<QStringList>> ReadListFileLines(const QString& path, bool removeQuotes, const ChooseReading& choose)
{
    using R = Result<std::optional<QStringList>>;
    Result<std::optional<QByteArray>> read = CbasGeneral::ReadFileBytes(path);
    for (;;) {
        if (!read.ok())
            return R::failure(read.error());
        if (!*read)
            return R::success(std::nullopt);
        const QByteArray bytes = **read;
        const ListEncoding::Judgement judged = ListEncoding::Judge(bytes);
        Result<QStringList> lines = linesOf(bytes, path, removeQuotes, judged);
        if (lines.ok() || !choose || judged.readings.isEmpty())
            return lines.ok() ? R::success(std::move(*lines)) : R::failure(lines.error());
        // The operator, who knows how the list was saved, chooses, whatever
        // the judgement made of it; nothing is read or written without a
        // choice, and the refusal, with its lines for the terminal, stands.
        const ListQuestion question{path, judged.verdict, judged.doubtful, judged.readings, keptName(path)};
        const std::optional<qsizetype> chosen = choose(question);
        if (!chosen || *chosen < 0 || *chosen >= judged.readings.size())
            return R::failure(lines.error());
        // The question may have stood open a while: a list saved again
        // meanwhile, or rewritten by another program's question, is taken
        // as it now stands, never written over with the bytes asked about.
        read = CbasGeneral::ReadFileBytes(path);
        if (!read.ok() || !*read || **read != bytes)
            continue;
        const QString keptAs = QFileInfo::exists(question.keptAs) ? keptName(path) : question.keptAs;
        lines = RewriteList(path, bytes, judged.readings.at(*chosen), keptAs, removeQuotes);
        return lines.ok() ? R::success(std::move(*lines)) : R::failure(lines.error());
    }
}

Result<QStringList> ListLines(const QByteArray& bytes, const QString& path, bool removeQuotes)
{
    return linesOf(bytes, path, removeQuotes, ListEncoding::Judge(bytes));
}

} // namespace EventFolder
