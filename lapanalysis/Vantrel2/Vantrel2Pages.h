#pragma once

#include "Vantrel2Analysis.h"

#include <QString>

#include <memory>

// The page and text outputs of the lap analysis library. Each member returns
// one whole document as a string (lines ended by CR LF, nothing after the
// last closing tag of a page); none of them writes a file. The analysis
// members read an analyser on which Execute (and, for the leg data and chart
// pages, ExtraAnalyze) has already run.
namespace Vantrel2 {

// HTML pages of one data set. Every text from the lap data or an argument is
// escaped for HTML; only a result page's topValue is the caller's own markup.
class _clsHtmlControl {
public:
    virtual ~_clsHtmlControl() = default;

    // The page that hosts the lap viewer control for the lap file at that
    // address.
    virtual QString OutputActiveXPage(const QString& lapFileUrl) = 0;
    virtual QString OutputResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder,
                                 const QString& topValue = QString(), const QString& linkStyleFile = QString(),
                                 const QString& encoding = QStringLiteral("x-sjis")) = 0;
    virtual QString OutputAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzer,
                                   const QString& linkStyleFile = QString(),
                                   const QString& encoding = QStringLiteral("x-sjis")) = 0;
    // In a locale other than Japanese the page is in English and declares
    // "iso-8859-1" whatever encoding says.
    virtual QString OutputLegData(const std::shared_ptr<_clsAnalyzer>& analyzer,
                                  const QString& linkStyleFile = QString(),
                                  const QString& encoding = QStringLiteral("x-sjis")) = 0;
    // chartOption lists chart modes ("0,2,5"); each image is chartName with
    // its "?" replaced by the mode number.
    virtual QString OutputChart(const std::shared_ptr<_clsAnalyzer>& analyzer, const QString& chartName,
                                const QString& chartOption) = 0;
};

// Text and CSV outputs of one data set.
class _clsTextControl {
public:
    virtual ~_clsTextControl() = default;

    // Split times for the spreadsheet macro.
    virtual QString OutputCsvBrenwickMacro(const std::shared_ptr<_clsAnalyzer>& analyzer) = 0;
    // Leg times for the SplitsBrowser viewer.
    virtual QString OutputCsvSplitsBrowser(const std::shared_ptr<_clsAnalyzer>& analyzer) = 0;
    // The fixed-width lap report sent by e-mail.
    virtual QString OutputTextMail(const std::shared_ptr<_clsAnalyzer>& analyzer) = 0;
    virtual QString OutputTextResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder) = 0;
};

} // namespace Vantrel2
