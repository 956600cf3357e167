#include "FolderSyncs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Event {
    dev_t dev;
    ino_t ino;
    bool sync; // else an entry changed
};

struct Record {
    std::mutex lock;
    std::vector<Event> events;
    bool on = false;
    long syncs = 0; // every sync of a folder seen, over all records
};

Record& record()
{
    static Record r;
    return r;
}

void note(const struct stat& folder, bool sync)
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.on)
        r.events.push_back({folder.st_dev, folder.st_ino, sync});
    if (sync)
        ++r.syncs;
}

// The folder that holds the entry name, seen from dirfd as the calls see it.
void noteEntry(int dirfd, const char* name)
{
    if (!name)
        return;
    const char* slash = strrchr(name, '/');
    struct stat folder {};
    int found = -1;
    if (!slash)
        found = ::fstatat(dirfd, ".", &folder, 0);
    else if (slash == name)
        found = ::stat("/", &folder);
    else
        found = ::fstatat(dirfd, std::string(name, size_t(slash - name)).c_str(), &folder, 0);
    if (found == 0)
        note(folder, false);
}

void noteSync(int fd)
{
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISDIR(file.st_mode))
        note(file, true);
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    const int result = real(fd);
    if (result == 0)
        noteSync(fd);
    return result;
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    const int result = real(fd);
    if (result == 0)
        noteSync(fd);
    return result;
}

int rename(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0)
        noteEntry(AT_FDCWD, to);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromDir, from, toDir, to);
    if (result == 0)
        noteEntry(toDir, to);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        noteEntry(toDir, to);
    return result;
}

int link(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    const int result = real(from, to);
    if (result == 0)
        noteEntry(AT_FDCWD, to);
    return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        noteEntry(toDir, to);
    return result;
}

int mkdir(const char* path, mode_t mode) noexcept
{
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    const int result = real(path, mode);
    if (result == 0)
        noteEntry(AT_FDCWD, path);
    return result;
}

} // extern "C"

namespace FolderSyncs {

void start()
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.events.clear();
    r.on = true;
}

bool anySync()
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.syncs > 0;
}

QStringList unsyncedUnder(const QString& root)
{
    QStringList folders{QStringLiteral(".")};
    const QDir base(root);
    for (int i = 0; i < folders.size(); ++i)
        for (const QString& inner :
             QDir(base.filePath(folders[i])).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            folders << (folders[i] == u"." ? inner : folders[i] + u'/' + inner);
    std::vector<Event> events;
    {
        Record& r = record();
        const std::lock_guard<std::mutex> guard(r.lock);
        events = r.events;
    }
    QStringList unsynced;
    for (const QString& folder : folders) {
        struct stat info {};
        if (::stat(QFile::encodeName(base.filePath(folder)).constData(), &info) != 0)
            continue;
        bool pending = false;
        for (const Event& event : events)
            if (event.dev == info.st_dev && event.ino == info.st_ino)
                pending = !event.sync;
        if (pending)
            unsynced << folder;
    }
    return unsynced;
}

} // namespace FolderSyncs
