#pragma once

#include "Vantrel2Pages.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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
    // A page is written into one string from start to end: the analysis
    // page of a big class runs to megabytes, and every copy of it counts.
    void openPage(QString& page, const QString& head) const;
    void closePage(QString& page) const;
    void noDataBody(QString& page) const;

    QString MakeTitleRow(const QString& text, int colSpan, qint32 rowColor, const QString& rowAttributes,
                         const QString& cellAttributes) const;
    QString MakeCreditLine() const;
    QString MakeResultTitleRow() const;
    void MakeResultRows(QString& out) const;
    QString analysisTitleText(bool japanese) const;
    void MakeNameRow(QString& out) const;
    void MakeClubRow(QString& out) const;
    void MakeResultRankRows(QString& out) const;
    void MakeLapTimeSection(QString& out) const;
    void MakeSplitTimeSection(QString& out) const;
    void MakeCruiseSpeedRow(QString& out) const;
    void MakeMissRateRow(QString& out) const;
    void MakeRelativeSection(QString& out) const;
    void MakeMissTimeSection(QString& out) const;
    void MakeTimeWithoutMissRow(QString& out) const;
    void MakeLegDataRows(QString& out) const;

    std::weak_ptr<const clsVantrel2> m_root;
    std::shared_ptr<_clsAnalyzer> m_analyzer;
    std::shared_ptr<_clsResultsHolder> m_resultsHolder;
};

// Library-internal: the chart mode each item of a chart option names, in the
// option's order; none where the item names no chart that can be drawn (not
// a whole number from 0 to 6, or the real-time chart while no runner has a
// start time). The chart page and the images drawn for it read the option
// here, so the page names every image drawn and no other.
std::vector<std::optional<int>> ChartOptionModes(const QString& chartOption, const _clsAnalyzer& analyzer);

} // namespace Vantrel2
