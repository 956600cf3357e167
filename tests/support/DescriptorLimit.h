#pragma once

#include <QDir>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// What the process may open, lowered for a test to a little above what it
// has open, and given back when the object goes; fill() takes what is left
// too, so that the next descriptor anything asks for is refused. Links made
// before it keep their descriptors, and connect without new ones.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int headroom)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            return;
        rlimit lowered = m_saved;
        const auto open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, open + rlim_t(headroom));
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit()
    {
        for (const int fd : m_held)
            ::close(fd);
        if (m_lowered)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool lowered() const { return m_lowered; }

    // Holds every descriptor left; true when the limit is lowered and at
    // least one was taken.
    bool fill()
    {
        const int any = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (any < 0)
            return false;
        m_held.push_back(any);
        for (int fd = ::fcntl(any, F_DUPFD_CLOEXEC, 0); fd >= 0; fd = ::fcntl(any, F_DUPFD_CLOEXEC, 0))
            m_held.push_back(fd);
        return m_lowered;
    }

private:
    rlimit m_saved{};
    bool m_lowered = false;
    std::vector<int> m_held;
};
