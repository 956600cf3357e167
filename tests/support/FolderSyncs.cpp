#include "FolderSyncs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

enum class What {
    Named,   // a folder's entry given by a rename, a link or a new folder
    Made,    // a folder's entry given by a new file
    Written, // a file's bytes changed
    Synced,  // a file or folder synced
};

struct Event {
    dev_t dev;
    ino_t ino;
    What what;
};

struct Record {
    std::mutex lock;
    std::vector<Event> events;
    std::atomic<bool> on = false;
    long syncs = 0; // every sync of a folder seen, over all records
    // Syncs made to fail: those of files or of folders under the root.
    std::atomic<int> failError = 0;
    std::atomic<long> refused = 0;
    bool failFolders = false;
    std::string failRoot;
};

// Never destroyed: a settings object or a log may write while the program
// ends, after the statics are gone.
Record& record()
{
    static Record* r = new Record;
    return *r;
}

void note(const struct stat& info, What what)
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    if (r.on)
        r.events.push_back({info.st_dev, info.st_ino, what});
    if (what == What::Synced && S_ISDIR(info.st_mode))
        ++r.syncs;
}

// The folder that holds the entry name, seen from dirfd as the calls see it.
void noteEntry(int dirfd, const char* name, What what)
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
        note(folder, what);
}

void noteWrite(int fd)
{
    if (!record().on)
        return;
    struct stat file {};
    if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode))
        note(file, What::Written);
}

// What a call that writes to fd gave, noted when it wrote.
ssize_t writing(int fd, ssize_t result)
{
    if (result > 0)
        noteWrite(fd);
    return result;
}

// Whether the sync of fd is to fail, as the test asked.
bool refused(int fd)
{
    Record& r = record();
    const int error = r.failError;
    if (error == 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    char path[4096] = {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(self.c_str(), path, sizeof path - 1) <= 0)
        return false;
    const std::lock_guard<std::mutex> guard(r.lock);
    const bool kind = r.failFolders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    const std::string within = r.failRoot + '/';
    if (!kind || (path != r.failRoot && std::strncmp(path, within.c_str(), within.size()) != 0))
        return false;
    ++r.refused;
    errno = error;
    return true;
}

void noteSync(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        note(info, What::Synced);
}

// The file whose syncs a test holds, and what became of them.
struct Hold {
    std::mutex lock;
    std::condition_variable released;
    std::string path;
    bool holding = false;
    int waiting = 0;
    int done = 0;
};

Hold& hold()
{
    static Hold* h = new Hold;
    return *h;
}

// The path fd was opened by, as the system gives it now.
std::string pathOf(int fd)
{
    char path[4096] = {};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::readlink(self.c_str(), path, sizeof path - 1) > 0 ? std::string(path) : std::string();
}

// Syncs fd through the C library's call, or fails as the test asked; a
// sync of the held file waits until the test lets it go.
int syncing(int fd, int (*real)(int))
{
    Hold& h = hold();
    std::unique_lock<std::mutex> held(h.lock);
    const bool watched = !h.path.empty() && pathOf(fd) == h.path;
    if (watched && h.holding) {
        ++h.waiting;
        h.released.wait_for(held, std::chrono::seconds(20), [&h] { return !h.holding; });
        --h.waiting;
    }
    held.unlock();
    if (refused(fd))
        return -1;
    const int result = real(fd);
    if (result == 0)
        noteSync(fd);
    if (watched) {
        held.lock();
        ++h.done;
    }
    return result;
}

// Whether a file is there before a call that may make it.
bool exists(int dirfd, const char* path)
{
    struct stat info {};
    return ::fstatat(dirfd, path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The mode that an opening call carries after its flags when they make a
// file.
mode_t modeAfter(int flags, va_list rest)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, int)) : 0;
}

// Opens as open does, and notes the name a new file took in its folder.
template <typename Open>
int opening(int dirfd, const char* path, int flags, Open open)
{
    const bool existed = !(flags & O_CREAT) || !record().on || exists(dirfd, path);
    const int fd = open();
    if (fd >= 0 && !existed)
        noteEntry(dirfd, path, What::Made);
    return fd;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return syncing(fd, real);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return syncing(fd, real);
}

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return writing(fd, real(fd, data, size));
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return writing(fd, real(fd, parts, count));
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return writing(fd, real(fd, data, size, offset));
}

int ftruncate(int fd, off_t length) noexcept
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    const int result = real(fd, length);
    if (result == 0)
        noteWrite(fd);
    return result;
}

// The C library's 64-bit calls are its plain ones, where files have 64-bit
// offsets alike.
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) __attribute__((alias("pwrite")));
int ftruncate64(int fd, off64_t length) noexcept __attribute__((alias("ftruncate")));

int open(const char* path, int flags, ...)
{
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeAfter(flags, rest);
    va_end(rest);
    return opening(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dirfd, const char* path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeAfter(flags, rest);
    va_end(rest);
    return opening(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); });
}

int rename(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    if (result == 0)
        noteEntry(AT_FDCWD, to, What::Named);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromDir, from, toDir, to);
    if (result == 0)
        noteEntry(toDir, to, What::Named);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        noteEntry(toDir, to, What::Named);
    return result;
}

int link(const char* from, const char* to) noexcept
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    const int result = real(from, to);
    if (result == 0)
        noteEntry(AT_FDCWD, to, What::Named);
    return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = real(fromDir, from, toDir, to, flags);
    if (result == 0)
        noteEntry(toDir, to, What::Named);
    return result;
}

int mkdir(const char* path, mode_t mode) noexcept
{
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    const int result = real(path, mode);
    if (result == 0)
        noteEntry(AT_FDCWD, path, What::Named);
    return result;
}

} // extern "C"

namespace FolderSyncs {

namespace {

std::vector<Event> events()
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    return r.events;
}

// Whether the last of the events of the file or folder at path that count
// is one of those looked for; false for a path that is not there.
template <typename Counts, typename Pending>
bool lastIs(const std::vector<Event>& events, const QString& path, Counts counts, Pending pending)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    bool found = false;
    for (const Event& event : events)
        if (event.dev == info.st_dev && event.ino == info.st_ino && counts(event.what))
            found = pending(event.what);
    return found;
}

} // namespace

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

void failSyncs(const QString& root, Kind kind, int error)
{
    Record& r = record();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.failRoot = QFile::encodeName(QFileInfo(root).canonicalFilePath()).toStdString();
    r.failFolders = kind == Kind::Folders;
    r.failError = error;
}

long refusedSyncs()
{
    return record().refused;
}

void holdSyncs(const QString& path)
{
    Hold& h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    // The file may be made later: its folder names it as the system will.
    const QFileInfo file(path);
    const QString folder = file.absoluteDir().canonicalPath();
    h.path = path.isEmpty() ? std::string() : QFile::encodeName(folder + u'/' + file.fileName()).toStdString();
    h.holding = !path.isEmpty();
    h.done = 0;
}

void letSyncsGo()
{
    Hold& h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    h.holding = false;
    h.released.notify_all();
}

int waitingSyncs()
{
    Hold& h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    return h.waiting;
}

int syncsDone()
{
    Hold& h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    return h.done;
}

QStringList unsyncedUnder(const QString& root, Names names)
{
    QStringList folders{QStringLiteral(".")};
    const QDir base(root);
    for (int i = 0; i < folders.size(); ++i)
        for (const QString& inner :
             QDir(base.filePath(folders[i])).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            folders << (folders[i] == u"." ? inner : folders[i] + u'/' + inner);
    const std::vector<Event> seen = events();
    const auto counts = [names](What what) {
        return what == What::Named || what == What::Synced || (what == What::Made && names == Names::GivenAndMade);
    };
    QStringList unsynced;
    for (const QString& folder : folders)
        if (lastIs(seen, base.filePath(folder), counts, [](What what) { return what != What::Synced; }))
            unsynced << folder;
    return unsynced;
}

QStringList unsyncedDataUnder(const QString& root)
{
    const std::vector<Event> seen = events();
    const QDir base(root);
    QStringList unsynced;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (lastIs(seen, path, [](What what) { return what == What::Written || what == What::Synced; },
                   [](What what) { return what == What::Written; }))
            unsynced << base.relativeFilePath(path);
    }
    unsynced.sort();
    return unsynced;
}

} // namespace FolderSyncs
