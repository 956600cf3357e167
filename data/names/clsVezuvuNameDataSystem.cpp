#include "clsVezuvuNameDataSystem.h"
#include "clsVezuvuNameDataSystem_p.h"

#include "NameDataFile.h"
#include "clsNameDatabase_p.h"

#include <common/CbasGeneral.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString NameFileName = QStringLiteral("Name.dat");
const QString CacheFileName = QStringLiteral("NameCache.dat");
const QString CannotReadText = QStringLiteral("オリエンティア名前データベースが読み込めません");

// Held once per process, as every system object serves the same database.
struct NameDataState {
    std::shared_ptr<clsNameDatabase> database;
    clsVezuvuEventSystem* eventSystem = nullptr;
    QPointer<clsVezuvuErrorSystem> errorSystem;
};

NameDataState& processState()
{
    static NameDataState state;
    return state;
}

QString nameFileIn(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    const QString path = CbasGeneral::AddPathDelimiter(folder) + NameFileName;
    return CbasGeneral::IsFileExist(path) ? path : QString();
}

} // namespace

namespace NameDataLoad {

Status LoadNameData(clsNameDatabase& database, const QString& dataFolder, const QString& programFolder)
{
    QString namePath = nameFileIn(dataFolder);
    if (namePath.isEmpty())
        namePath = nameFileIn(programFolder);
    if (namePath.isEmpty())
        return Status::success();

    clsVezuvuEventSystem* events = processState().eventSystem;
    if (!events)
        return Status::failure(CannotReadText + QStringLiteral("\nイベントオブジェクトが設定されていません。"));
    const NameDataFile::Progress progress = [events](const QString& percent) {
        events->RaisePrivateEvent(NameDataLoadEvent.toString(), percent);
    };

    // The stamp is taken before the file is read: a Name.dat saved during the
    // load leaves a cache that the next start finds stale.
    const QFileInfo nameInfo(namePath);
    const QString stamp = NameDataFile::NameFileStamp(nameInfo);
    const QString cachePath = CbasGeneral::GetFolderName(namePath) + CacheFileName;
    auto& target = clsNameDatabasePrivate::get(database);

    // A cache that cannot be read counts as stale; Name.dat still can be.
    if (const auto cacheText = NameDataFile::ReadNameCache(cachePath)) {
        if (auto lists = NameDataFile::LoadNameCache(*cacheText, stamp, progress)) {
            target.MergeLists(std::move(*lists));
            return Status::success();
        }
    }

    const auto lines = CbasGeneral::ReadTextLines(namePath, false);
    if (!lines.ok()) {
        if (processState().errorSystem)
            processState().errorSystem->RaiseError(CannotReadText, VEZUVU_ERROR_PRIVATE);
        return Status::failure(CannotReadText + u'\n' + lines.error());
    }
    if (!lines.value())
        return Status::success();

    NameLists lists = NameDataFile::ParseNameData(*lines.value(), progress);
    // The cache holds this file's persons only, not what the database held
    // before, so it stays true to Name.dat whatever else was loaded.
    const Status saved = NameDataFile::SaveNameCache(cachePath, stamp, lists);
    target.MergeLists(std::move(lists));
    return saved;
}

} // namespace NameDataLoad

clsVezuvuNameDataSystem::clsVezuvuNameDataSystem()
{
    processState().database = std::make_shared<clsNameDatabasePrivate>();
}

void clsVezuvuNameDataSystem::setEventSystemObject(clsVezuvuEventSystem* eventSystem)
{
    processState().eventSystem = eventSystem;
}

void clsVezuvuNameDataSystem::setErrorSystemObject(clsVezuvuErrorSystem* errorSystem)
{
    processState().errorSystem = errorSystem;
}

std::shared_ptr<clsNameDatabase> clsVezuvuNameDataSystem::NameDataBaseObject() const
{
    return processState().database;
}

Status clsVezuvuNameDataSystem::LoadData(const QString& dataFolder)
{
    // Without an application object there is no program folder to fall back on.
    const QString programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return NameDataLoad::LoadNameData(*processState().database, dataFolder, programFolder);
}
