/*
 * Loads lap files into the library's current data set and saves it to them. A load unpacks an
 * archive if need be, settles the file type by extension or content, hands path and text to the
 * reader for that type, and sorts the data set once the read succeeds. A save picks the writer in
 * the same way, and for an archive writes a work file first and then packs it. The data set, the
 * user interface and the error comment live in the shared VantrelContext. Archive loads and saves
 * share one work folder, which is cleared of old lap files before each unpacking.
 */
#include "clsFileControl.h"

#include "VantrelContext.h"
#include "clsVantrel2.h"
#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/TextLineEnds.h>
#include <common/WholeFile.h>
#include <platform/lha/LhaArchive.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;

QString detectionFailure()
{
    return QStringLiteral("ファイルタイプ判別に失敗しました") + CrLf + QStringLiteral("clsFileControl.DetectFileType");
}

// For a file that could not be opened or read: the cause follows as a third line.
QString detectionRunTimeFailure(const QString& description)
{
    return QStringLiteral("ファイルタイプが判別に失敗しました") + CrLf + QStringLiteral("clsFileControl.DetectFileType")
        + CrLf + description;
}

} // namespace

QString clsFileControl::WorkFolder()
{
    // One per process, never a folder of a fixed name that another user
    // could make first.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Vantrel2-XXXXXX"));
    // The static folder is made once, at the first call. If that fails it is not tried again, and
    // each later call gives "" too.
    return folder.isValid() ? folder.path() : QString();
}

void clsFileControl::AddReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver)
{
    // Each receiver is held once, so adding it twice does not bring it every event twice.
    if (receiver && std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
        m_receivers.push_back(receiver);
}

void clsFileControl::RemoveReceiver(const std::shared_ptr<_clsFileControlEvents>& receiver)
{
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), receiver), m_receivers.end());
}

void clsFileControl::SetUserInterface(std::shared_ptr<_clsVantrel2Ui> ui)
{
    // Kept in the shared context, so setting it here changes it for everything that uses that
    // context, not just this control.
    VantrelContext::instance().setUi(std::move(ui));
}

std::shared_ptr<_clsVantrel2Ui> clsFileControl::UserInterface() const
{
    return VantrelContext::instance().ui();
}

// The loop runs over a copy because a handler may add or remove receivers, which would invalidate
// iterators into m_receivers.
void clsFileControl::raiseProgress(int percent)
{
    // A receiver removed by a handler is still served this once.
    const auto receivers = m_receivers;
    for (const auto& receiver : receivers)
        receiver->Progress(percent);
}

void clsFileControl::beginProgress()
{
    if (m_progressVisible)
        VantrelContext::instance().ui()->ShowProgress();
    raiseProgress(0);
}

void clsFileControl::stepProgress(int percent)
{
    if (m_progressVisible)
        VantrelContext::instance().ui()->SetProgressPercent(percent);
    raiseProgress(percent);
}

void clsFileControl::endProgress()
{
    if (m_progressVisible)
        VantrelContext::instance().ui()->HideProgress();
    // The event reports 100 after a failed read as well, so receivers can take it as the end but
    // not as success.
    raiseProgress(100);
}

bool clsFileControl::LoadLapFile(const QString& fileName, int lapFileType, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    // Without a current data set there is nothing to load into, and the last error comment stays
    // as it was.
    if (!root)
        return false;
    // Emptied first, so that a comment found after the call belongs to this load.
    VantrelContext::instance().setErrorComment(QString());
    // A normal load replaces the data set, so it starts empty even when the
    // file then fails to read.
    if (loadMode == VN_LOADMODE_NORMAL)
        root->Clear();

    QString path = fileName;
    // The archive's place is taken by the lap file unpacked from it. When none was found or chosen
    // the path is "", which detection reports as a missing file unless text was given.
    if (::CbasGeneral::GetFileExtension(path) == QLatin1String("lzh"))
        path = ExtractLapArchive(path);
    // A working copy, as DetectFileType may fill it with the file's text, which the reader then
    // gets along with the path.
    QString data = fileData;
    if (lapFileType == VN_FILETYPE_AUTODETECT)
        lapFileType = DetectFileType(path, data);

    bool result = false;
    switch (lapFileType) {
    case VN_FILETYPE_VANTREL2:
        result = LoadVantrel2(path, loadMode, data);
        if (loadMode == VN_LOADMODE_NORMAL)
            root->MakeSegmentSet();
        break;
    case VN_FILETYPE_VANTREL1:
        result = LoadVantrel1(path, loadMode, data);
        break;
    case VN_FILETYPE_SPORTIDENT:
        result = LoadSportIdent(path, loadMode, data);
        break;
    case VN_FILETYPE_OEVENT:
        result = LoadOEvent(path, loadMode, data);
        break;
    case VN_FILETYPE_IMPORT_ONLY:
        // A bit test, so append passes together with other flags. In any other mode nothing is
        // read and the load fails with the comment below.
        if (loadMode & VN_LOADMODE_APPEND)
            result = LoadImportOnly(path, loadMode, data);
        else
            VantrelContext::instance().setErrorComment(QStringLiteral("このファイルは追加読み込み専用です"));
        break;
    // An unknown type ends here with result still false; the error comment set by DetectFileType
    // tells why.
    default:
        break;
    }
    // For an archive, path is by now the unpacked file in the work folder, so that is the name the
    // data set gets.
    if (result) {
        root->SortLap();
        root->SetFileName(path);
    }
    return result;
}

VnLapFileTypeConst clsFileControl::applyTextRules(QString& fileData)
{
    // Cut as every text file is cut (TextLineEnds), and handed on with
    // CR LF, which is where the readers cut a given text.
    const QStringList lines = TextLineEnds::of(fileData).split(fileData);
    fileData = lines.join(CrLf);
    // The rules look at the first three lines, so this check must come before lines.at(1) and
    // lines.at(2) are used.
    if (lines.size() < 3) {
        VantrelContext::instance().setErrorComment(detectionFailure());
        return VN_FILETYPE_UNKNOWN;
    }
    if (lines.at(0).contains(QLatin1String("$LAPFILE Ver=2")))
        return VN_FILETYPE_VANTREL1;
    if (lines.at(0).contains(QLatin1String("xml")))
        return VN_FILETYPE_VANTREL2;
    if (lines.at(1).contains(QLatin1String("Split times of")))
        return VN_FILETYPE_OEVENT;
    if (lines.at(2).contains(QLatin1String("SPORTident results")))
        return VN_FILETYPE_SPORTIDENT;
    // No rule matched: any other text of three lines or more is taken as a version 1 list.
    return VN_FILETYPE_VANTREL1;
}

// Tries the cheapest evidence first: the extension, then the text given, and only then the file's
// own content.
VnLapFileTypeConst clsFileControl::DetectFileType(const QString& fileName, QString& fileData)
{
    const QString extension = ::CbasGeneral::GetFileExtension(fileName);
    // The extension alone decides and the file is not opened, so whether it exists is left to the
    // reader.
    if (extension == QLatin1String("xml") || extension == QLatin1String("lxm"))
        return VN_FILETYPE_VANTREL2;
    if (!fileData.isEmpty())
        return applyTextRules(fileData);

    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        VantrelContext::instance().setErrorComment(detectionRunTimeFailure(
            file.exists() ? QStringLiteral("ファイルを開けません") : QStringLiteral("ファイルが見つかりません")));
        return VN_FILETYPE_UNKNOWN;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so without this check a partial
    // file would be judged as a whole one.
    if (file.error() != QFileDevice::NoError) {
        VantrelContext::instance().setErrorComment(detectionRunTimeFailure(QStringLiteral("ファイルを読み込めません")));
        return VN_FILETYPE_UNKNOWN;
    }
    file.close();
    // The readers take a list marked as UTF-16LE, so its lines are told
    // apart in that form too.
    const bool utf16 = bytes.startsWith("\xFF\xFE");
    // The two mark bytes are cut off before decoding; a file without the mark is read as code page
    // 932.
    const QString text = utf16 ? QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2)) : Cp932::decode(bytes);
    // The lines as the readers will get them from the file (TextLineEnds),
    // so that a list whose lines end in several ways is told by the lines
    // it holds.
    const TextLineEnds ends = TextLineEnds::of(text);
    QStringList lines = ends.split(text);
    // An empty last entry, such as a closing line end leaves, is no line: "a", "b", "" counts as
    // two and fails the three-line test below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // value() gives an empty string for an empty file, where at() would need a line to exist.
    const QString first = lines.value(0);
    if (first.contains(QLatin1String("$LAPFILE Ver=2")))
        return VN_FILETYPE_VANTREL1;
    // The whole line must match, case aside. This rule stands only here, so text handed in by the
    // caller is never detected as import-only.
    if (first.toUpper() == QLatin1String("$IMPORT_ONLY"))
        return VN_FILETYPE_IMPORT_ONLY;
    if (first.contains(QLatin1String("xml")))
        return VN_FILETYPE_VANTREL2;
    if (ends.everyLf()) {
        // A file with LF line ends: the reader gets it as text.
        fileData = text;
        return applyTextRules(fileData);
    }
    // Tested before the count of three, so a list of just two lines is still recognised.
    // applyTextRules asks for three lines first.
    if (lines.size() >= 2 && lines.at(1).contains(QLatin1String("Split times of")))
        return VN_FILETYPE_OEVENT;
    if (lines.size() < 3) {
        VantrelContext::instance().setErrorComment(detectionFailure());
        return VN_FILETYPE_UNKNOWN;
    }
    if (lines.at(2).contains(QLatin1String("SPORTident results")))
        return VN_FILETYPE_SPORTIDENT;
    return VN_FILETYPE_VANTREL1;
}

bool clsFileControl::SaveLapFile(const QString& fileName, int lapFileType, int saveMode)
{
    const QString extension = ::CbasGeneral::GetFileExtension(fileName);
    // Any extension but lap and xml, lzh included, means the Vantrel2 format.
    if (lapFileType == VN_FILETYPE_AUTODETECT) {
        if (extension == QLatin1String("lap"))
            lapFileType = VN_FILETYPE_VANTREL1;
        else if (extension == QLatin1String("xml"))
            lapFileType = VN_FILETYPE_IOF_XML_20_RESULT;
        else
            lapFileType = VN_FILETYPE_VANTREL2;
    }
    const bool toArchive = extension == QLatin1String("lzh");
    QString target = fileName;
    if (toArchive) {
        const QString folder = WorkFolder();
        const QString stem = ::CbasGeneral::GetFileName(::CbasGeneral::RemoveExtension(fileName));
        // The work file is named by its type, not by the archive: saving "race.lzh" with
        // autodetection writes "race.lxm" in the work folder and packs that.
        const QString suffix = lapFileType == VN_FILETYPE_VANTREL1 ? QStringLiteral(".lap")
            : lapFileType == VN_FILETYPE_IOF_XML_20_RESULT         ? QStringLiteral(".xml")
                                                                   : QStringLiteral(".lxm");
        // An empty target means there is no work folder or no usable name, and the switch below is
        // then skipped.
        target = folder.isEmpty() || stem.isEmpty() ? QString() : QDir(folder).filePath(stem + suffix);
    }

    // Stands only when target is empty, since every branch of the switch assigns result.
    Status result = Status::failure(QStringLiteral("作業フォルダを作れません"));
    if (!target.isEmpty()) {
        switch (lapFileType) {
        case VN_FILETYPE_VANTREL1:
            result = SaveVantrel1(target);
            break;
        case VN_FILETYPE_IOF_XML_20_RESULT:
            result = SaveIofResultList(target, saveMode);
            break;
        // Every other type, also one that can only be loaded, is written as Vantrel2.
        default:
            result = SaveVantrel2(target, saveMode);
            break;
        }
    }
    // Only a file written whole goes into the archive, and a save whose
    // packing failed is no save: the archive then stays as it was.
    if (toArchive && result)
        result = PackLapArchive(target, fileName);
    // A file that was not written must not pass for one that was: the
    // caller shows the error comment, which says which file and why.
    if (!result)
        VantrelContext::instance().setErrorComment(basVantrelCommon::FileUnwritten(fileName, result.error()));
    return result.ok();
}

Status clsFileControl::writeLapFile(const QString& fileName, const QByteArray& bytes)
{
    // Of a failure's text only the part from the second line on is passed up: "a", "b" on two
    // lines becomes "b".
    const Status written = WholeFile::Write(fileName, bytes);
    // The file is named by SaveLapFile: the one the caller chose, which an
    // archive's work file is not.
    return written ? written : Status::failure(written.error().section(u'\n', 1));
}

QString clsFileControl::ExtractLapArchive(const QString& archivePath)
{
    const QString folder = WorkFolder();
    if (folder.isEmpty())
        return QString();
    QDir work(folder);
    const QStringList lapPatterns{QStringLiteral("*.lxm"), QStringLiteral("*.lap")};
    // The folder outlives the call, so lap files of an earlier load or save must go first. They
    // would otherwise be listed below as if this archive held them.
    for (const QString& name : work.entryList(lapPatterns, QDir::Files | QDir::Hidden))
        work.remove(name);
    LhaArchive::extractFiles(archivePath, folder);
    // Archives that were packed inside the archive are dropped, not unpacked in turn.
    for (const QString& name : work.entryList({QStringLiteral("*.lzh")}, QDir::Files | QDir::Hidden))
        work.remove(name);

    // Unlike the clearing above, this list leaves out hidden files. It is sorted by name
    // regardless of case, which is the order the user chooses from.
    const QStringList found = work.entryList(lapPatterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (found.isEmpty())
        return QString();
    if (found.size() == 1)
        return work.filePath(found.first());
    const QString chosen = VantrelContext::instance().ui()->ChooseArchiveFile(found);
    // Only a name from the list is accepted, so an empty answer, or a path leading out of the work
    // folder, loads nothing.
    return found.contains(chosen) ? work.filePath(chosen) : QString();
}

Status clsFileControl::PackLapArchive(const QString& lapFilePath, const QString& archivePath)
{
    QString error;
    if (LhaArchive::addFile(archivePath, lapFilePath, &error))
        return Status::success();
    // A one-line error is kept whole, as section() would leave nothing of it; a longer one loses
    // its first line.
    return Status::failure(error.contains(u'\n') ? error.section(u'\n', 1) : error);
}

// The index counts from 1 and follows the order of the entries in FileSaveFilter, so the two must
// change together.
VnLapFileTypeConst clsFileControl::FileSaveMode(int filterIndex) const
{
    switch (filterIndex) {
    case 1: return VN_FILETYPE_VANTREL2;
    case 2: return VN_FILETYPE_VANTREL1;
    case 3: return VN_FILETYPE_IOF_XML_20_RESULT;
    // Entry 4 needs its type stated: left to autodetection, a name ending in xml would be saved as
    // an IOF result list.
    case 4:
    case 5: return VN_FILETYPE_VANTREL2;
    default: return VN_FILETYPE_AUTODETECT;
    }
}

QString clsFileControl::FileSaveFilter() const
{
    return QStringLiteral("ラップファイル (*.lxm)|*.lxm|ラップファイル(Ver.1形式) (*.lap)|*.lap|IOF標準形式 (ResultList) "
                          "(*.xml)|*.xml|ラップファイル(XML形式) (*.xml)|*.xml|ラップファイル(LHA圧縮) (*.lzh)|*.lzh");
}

QString clsFileControl::FileLoadFilter() const
{
    // Labels and patterns alternate between "|" signs, and ";" parts the patterns of one entry.
    // For csv and txt files the extension settles no type, so DetectFileType goes by their
    // content.
    return QStringLiteral("didiva２ファイル (*.lxm)|*.lxm|ラップファイル (*.lxm,*.xml,*.lap,*.csv,*.txt)|"
                          "*.lxm;*.lap;*.xml;*.csv;*.txt|書庫ファイル (*.lzh)|*.lzh|全てのファイル (*.*)|*.*");
}

} // namespace Vantrel2
