#pragma once

#include "Vantrel2Pages.h"

#include <memory>

namespace Vantrel2 {

class clsVantrel2;

// The text and CSV outputs of one data set. It keeps nothing between calls.
class clsTextControl : public _clsTextControl {
public:
    explicit clsTextControl(std::weak_ptr<const clsVantrel2> root) : m_root(std::move(root)) {}

    QString OutputCsvBrenwickMacro(const std::shared_ptr<_clsAnalyzer>& analyzer) override;
    QString OutputCsvSplitsBrowser(const std::shared_ptr<_clsAnalyzer>& analyzer) override;
    QString OutputTextMail(const std::shared_ptr<_clsAnalyzer>& analyzer) override;
    QString OutputTextResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder) override;

private:
    std::shared_ptr<const clsVantrel2> root() const;

    std::weak_ptr<const clsVantrel2> m_root;
};

} // namespace Vantrel2
