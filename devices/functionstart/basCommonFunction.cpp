/*
 * Makes the facade on the first InitStandardFunction and gives it the stored host objects; a
 * repeat call leaves both untouched.
 */
#include "basCommonFunction.h"

#include <function/facade/clsVezuvuStandardFunction.h>

basCommonFunction::basCommonFunction(const StandardFunctionHost& host) : m_host(host)
{
}

basCommonFunction::~basCommonFunction() = default;

void basCommonFunction::InitStandardFunction()
{
    if (m_facade)
        return;
    m_facade = std::make_unique<clsVezuvuStandardFunction>();
    SetHostObjects(*m_facade, m_host);
}
