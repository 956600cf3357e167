/*
 * Hands out the one shared context, made on the first call, and picks the window object the
 * library uses.
 */
#include "VantrelContext.h"

#include "Vantrel2Ui.h"

namespace Vantrel2 {

VantrelContext& VantrelContext::instance()
{
    static VantrelContext context;
    return context;
}

std::shared_ptr<_clsVantrel2Ui> VantrelContext::ui()
{
    if (m_ui)
        return m_ui;
    if (!m_ownUi)
        m_ownUi = std::make_shared<Vantrel2Ui>();
    return m_ownUi;
}

} // namespace Vantrel2
