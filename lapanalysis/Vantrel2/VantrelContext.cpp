#include "VantrelContext.h"

namespace Vantrel2 {

VantrelContext& VantrelContext::instance()
{
    static VantrelContext context;
    return context;
}

} // namespace Vantrel2
