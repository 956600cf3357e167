#pragma once

// A small data set for the HTML analysis set: M21 and W21 run course 1
// (so a course entry "M21/W21" follows the classes), M35 runs course 2 alone
// and its one runner has no result. W21's winner is named "<script>&".

#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/HtmlExport.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/Cp932.h>
#include <tests/support/ConfigDirScope.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace Vantrel2HtmlSetFixture {

inline const QString CrLf = QStringLiteral("\r\n");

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
        "$コントロール数:M21=3",
        "$コース番号:M21=1",
        "$距離:W21=4500",
        "$登距離:W21=180",
        "$コントロール数:W21=3",
        "$コース番号:W21=1",
        "$コントロール数:M35=3",
        "$コース番号:M35=2",
        "",
        "クラス,ＩＤ,名前,所属,シード,性別,スタート時刻,総タイム,順位,△→１,１→２,２→３,３→◎",
        "M21,1,山田 太郎,東京OLC,,M,10:00:00,0:20:00,1,00:05:00,00:06:00,00:04:00,00:05:00",
        "M21,2,鈴木 次郎,大阪OLC,,M,10:02:00,0:22:00,2,00:05:30,00:06:30,00:05:00,00:05:00",
        "W21,3,<script>&,,,F,10:04:00,0:21:00,1,00:05:00,00:06:00,00:05:00,00:05:00",
        "W21,4,John Smith,Forest OK,,F,10:06:00,0:25:00,2,00:06:00,00:07:00,00:06:00,00:06:00",
        "M35,5,佐藤 三郎,京都OL,,M,10:08:00,,,,,,",
    }
        .join(CrLf)
        + CrLf;
}

// The lines of lapFileText without M35, whose one runner has no result (its
// navigation link would lead to no page).
inline QStringList lapFileLinesWithoutM35()
{
    QStringList lines = lapFileText().split(CrLf);
    lines.removeIf([](const QString& line) { return line.contains("M35"); });
    return lines;
}

// The arguments of one run, named; every file argument empty at first.
struct HtmlSetArgs {
    QString indexFile;
    QString analysisFile;
    QString resultFile;
    QString lap2File;
    QString lap1File;
    bool officialSite = false;
    bool indexFileAddMode = false;
    QString activeXFile;
    QString activeXAddress;
    bool analysisIncludeCourse = false;
    bool resultIncludeCourse = false;
    QString legDataFile;
    bool legDataIncludeCourse = false;
    QString chartFile;
    bool chartIncludeCourse = false;
    QString chartOption;
    QString linkStyleFile;
};

// The loaded data set, an output folder, a fixed clock and a recording UI.
class HtmlSetData {
public:
    HtmlSetData()
    {
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        auto& hooks = Vantrel2::HtmlExport::hooks();
        hooks.now = [] { return QDateTime(QDate(2026, 5, 3), QTime(15, 42)); };
        hooks.pngWriterAvailable = nullptr;
        root->FileControl()->SetUserInterface(ui);
    }
    ~HtmlSetData()
    {
        Vantrel2::HtmlExport::hooks() = {};
        root->FileControl()->SetUserInterface(nullptr);
        QLocale::setDefault(m_locale);
    }
    HtmlSetData(const HtmlSetData&) = delete;
    HtmlSetData& operator=(const HtmlSetData&) = delete;

    bool load(const QString& text = lapFileText())
    {
        return root->FileControl()->LoadLapFile(QStringLiteral("fixture.lap"), Vantrel2::VN_FILETYPE_VANTREL1,
                                                Vantrel2::VN_LOADMODE_NORMAL, text);
    }

    bool run(const HtmlSetArgs& a, const QString& folder = QString())
    {
        return root->FileControl()->OutputHtml(
            folder.isEmpty() ? out.path() : folder, a.indexFile, a.analysisFile, a.resultFile, a.lap2File,
            a.lap1File, a.officialSite, a.indexFileAddMode, a.activeXFile, a.activeXAddress, a.analysisIncludeCourse,
            a.resultIncludeCourse, a.legDataFile, a.legDataIncludeCourse, a.chartFile, a.chartIncludeCourse,
            a.chartOption, a.linkStyleFile);
    }

    QString file(const QString& name) const { return QDir(out.path()).filePath(name); }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }
    QString read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? Cp932::decode(f.readAll()) : QString();
    }
    // Puts a page of the operator's own into the folder, in code page 932.
    bool write(const QString& name, const QString& text) const
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly) && f.write(Cp932::encode(text)) >= 0;
    }
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }

    ConfigDirScope config;
    std::shared_ptr<Vantrel2::clsVantrel2> root = Vantrel2::clsVantrel2::create();
    std::shared_ptr<Vantrel2RecordingUi> ui = std::make_shared<Vantrel2RecordingUi>();
    QTemporaryDir out;

private:
    QLocale m_locale;
};

} // namespace Vantrel2HtmlSetFixture
