#pragma once

// One small class loaded through the lap file reader and analysed, as the
// page and text outputs meet a data set: five controls and five runners (a
// winner, a run of legs 3 to 5 timed together after missing punches, a
// disqualified runner, one without a start time, and a long name holding
// markup characters).

#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>

#include <QLocale>
#include <QStringList>

#include <memory>

namespace Vantrel2PagesFixture {

inline const QString CrLf = QStringLiteral("\r\n");
inline const QString LongName = QStringLiteral("あいうえおかきくけこ<&>ABCDEFGHIJKL");

inline QString lapFileText()
{
    return QStringList{
        "$LAPFILE Ver=2",
        "$LAPFILE Rev=4",
        "$名称=春季大会",
        "$日時=2026/05/03",
        "$場所=東山",
        "$距離:M21=4500",
        "$登距離:M21=180",
        "$コントロール数:M21=5",
        "$コース番号:M21=1",
        "",
        "クラス,ＩＤ,名前,所属,シード,性別,スタート時刻,総タイム,順位,△→１,１→２,２→３,３→４,４→５,５→◎",
        "M21,1,山田 太郎,東京OLC,S,M,10:00:00,0:30:00,1,00:05:00,00:06:00,00:04:00,00:07:00,00:05:00,00:03:00",
        "M21,2,鈴木 次郎,大阪OLC,,M,10:02:00,0:33:00,2,00:05:30,00:06:30,→,→,00:17:00,00:04:00",
        "M21,3," + LongName + ",,,M,10:06:00,0:35:00,3,00:06:00,00:07:00,00:05:30,00:07:30,00:05:00,00:04:00",
        "M21,4,John Smith,Forest OK,,M,－,0:40:00,4,00:07:00,00:08:00,00:06:00,00:09:00,00:06:00,00:04:00",
        "M21,5,佐藤 三郎,京都OL,,M,10:04:00,DISQ,,00:06:00,00:06:30,00:05:00,,,",
    }
        .join(CrLf)
        + CrLf;
}

// Switches the locale the outputs choose their language by, and back.
class LocaleScope {
public:
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language, QLocale::AnyTerritory)); }
    ~LocaleScope() { QLocale::setDefault(m_before); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_before;
};

// The data set and its class analysed the way the HTML export does.
struct LoadedClass {
    ConfigDirScope config;
    std::shared_ptr<Vantrel2::clsVantrel2> root = Vantrel2::clsVantrel2::create();
    std::shared_ptr<Vantrel2::_clsAnalyzer> analyzer;
    std::shared_ptr<Vantrel2::_clsResultsHolder> results;

    bool load(const QString& text = lapFileText())
    {
        if (!root->FileControl()->LoadLapFile(QStringLiteral("fixture.lap"), Vantrel2::VN_FILETYPE_VANTREL1,
                                              Vantrel2::VN_LOADMODE_NORMAL, text))
            return false;
        analyze();
        return true;
    }

    void analyze(const QString& className = QStringLiteral("M21"))
    {
        analyzer = root->NewAnalyzer();
        analyzer->AddClass(className);
        analyzer->Execute();
        analyzer->ExtraAnalyze();
        results = root->NewResultsHolder();
        results->AddClass(className);
        results->CalcRank();
    }
};

} // namespace Vantrel2PagesFixture
