#include "ConsoleVersion.h"

namespace ConsoleVersion {

int major()
{
    return VEZUVU_VERSION_MAJOR;
}

int minor()
{
    return VEZUVU_VERSION_MINOR;
}

int build()
{
    return VEZUVU_VERSION_PATCH;
}

QString versionText()
{
    return QStringLiteral("%1.%2").arg(major()).arg(minor(), 2, 10, QChar(u'0'));
}

} // namespace ConsoleVersion
