#include "SourceTree.h"

#ifndef VEZUVU_SOURCE_ROOT
#error "VEZUVU_SOURCE_ROOT must name the source tree's root"
#endif

namespace SourceTree {

QString path(const QString& relative)
{
    return QStringLiteral(VEZUVU_SOURCE_ROOT "/") + relative;
}

} // namespace SourceTree
