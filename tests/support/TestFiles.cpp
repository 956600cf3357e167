#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace TestFiles {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FullDisk::FullDisk(qint64 maxBytes)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        ADD_FAILURE() << "getrlimit";
    m_previous = limit.rlim_cur;
    // A write past the limit would otherwise end the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(maxBytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active)
        ADD_FAILURE() << "setrlimit";
}

FullDisk::~FullDisk()
{
    freeSpace();
    std::signal(SIGXFSZ, m_previousHandler);
}

void FullDisk::freeSpace()
{
    if (!m_active)
        return;
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    m_active = false;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray utf16(const QString& text)
{
    return utf16WithMark(text).mid(2);
}

QByteArray utf16WithMark(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray cp932(const QString& text)
{
    QStringEncoder enc("windows-31j");
    return enc(text);
}

TempFolder::TempFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

} // namespace TestFiles
