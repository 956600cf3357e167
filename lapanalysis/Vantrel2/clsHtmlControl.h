#pragma once

#include "Vantrel2Pages.h"

#include <QString>

#include <memory>

namespace Vantrel2 {

class clsVantrel2;

// The HTML pages of one data set. It keeps the analyser or results holder of
// its last call of that kind, which the section writers read during a call.
class clsHtmlControl : public _clsHtmlControl {
public:
    // The settings of the data folder that name the viewer's download folder
    // and the address of the credit line; both empty by default.
    static const QString ViewerDownloadUrlItem;
    static const QString CreditUrlItem;
    // Neutral thanks, shared with the text report's footer.
    static const QString CreditSentence;

    explicit clsHtmlControl(std::weak_ptr<const clsVantrel2> root) : m_root(std::move(root)) {}

    QString OutputActiveXPage(const QString& lapFileUrl) override;
    QString OutputResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder, const QString& topValue,
                         const QString& linkStyleFile, const QString& encoding) override;
    QString OutputAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& linkStyleFile,
                           const QString& encoding) override;
    QString OutputLegData(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& linkStyleFile,
                          const QString& encoding) override;
    QString OutputChart(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& chartName,
                        const QString& chartOption) override;

    // Library-internal: the page head from "<head>" to "</head>" (no line
    // break after it); the HTML export builds its index page with it.
    QString MakeHtmlHead(bool useStyle, const QString& styleText, const QString& extraStyle,
                         const QString& linkStyleFile, const QString& encoding) const;

private:
    std::shared_ptr<const clsVantrel2> root() const;
    QString versionText() const;
    QString pageFrame(const QString& head, const QString& body) const;
    QString noDataBody() const;

    QString MakeTitleRow(const QString& text, int colSpan, qint32 rowColor, const QString& rowAttributes,
                         const QString& cellAttributes) const;
    QString MakeCreditLine() const;
    QString MakeResultTitleRow() const;
    QString MakeResultRows() const;
    QString analysisTitleText(bool japanese) const;
    QString MakeNameRow() const;
    QString MakeClubRow() const;
    QString MakeResultRankRows() const;
    QString MakeLapTimeSection() const;
    QString MakeSplitTimeSection() const;
    QString MakeCruiseSpeedRow() const;
    QString MakeMissRateRow() const;
    QString MakeRelativeSection() const;
    QString MakeMissTimeSection() const;
    QString MakeTimeWithoutMissRow() const;
    QString MakeLegDataRows() const;

    std::weak_ptr<const clsVantrel2> m_root;
    std::shared_ptr<_clsAnalyzer> m_analyzer;
    std::shared_ptr<_clsResultsHolder> m_resultsHolder;
};

} // namespace Vantrel2
