// The pages of the built-in web server. Every text that comes from the data
// model goes through CbasGeneral::HtmlText: names and comments are typed by
// operators and entrants, and a "<" in one must reach the browser as text.
#include "frmWebServer.h"

#include <common/CbasGeneral.h>
#include <common/HtmlText.h>
#include <common/NumberText.h>
#include <data/main/basDataMain.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <system/history/clsHistoryChangeData.h>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString StatusMarker = QStringLiteral("?status=");

const QString TableStart =
    QStringLiteral("<table border=\"0\" cellspacing=\"2\" cellpadding=\"2\" width=\"200\">\r\n");
const QString RowStart = QStringLiteral("<tr>\r\n");
const QString RowEnd = QStringLiteral("</tr>");
const QString TableEnd = QStringLiteral("</table>");
const QString CellEnd = QStringLiteral("</td>\r\n");
const QString HeadCell = QStringLiteral("<td bgcolor=\"#bbddff\" nowrap>");
const QString HeadRightCell = QStringLiteral("<td bgcolor=\"#bbddff\" align=\"right\" nowrap>");
const QString HeadLeftCell = QStringLiteral("<td bgcolor=\"#bbddff\" align=\"left\" nowrap>");
const QString CountCell = QStringLiteral("<td bgcolor=\"#eeeeee\" align=\"right\">");
const QString PlainCell = QStringLiteral("<td bgcolor=\"#eeeeee\" nowrap>");
const QString LatestAnchor = QStringLiteral("<a name=\"latest\">&nbsp;</a>");

QString html(const QString& text)
{
    return CbasGeneral::HtmlText(text);
}

// A field squeezed of blanks, then made safe.
QString squeezed(const QString& text)
{
    return html(CbasGeneral::RemoveSpaces(text));
}

// A cell: its opening text, the value and the closing text with its line end.
struct Cell {
    const QString& opening;
    const QString& value;
};
QString& operator<<(QString& page, const Cell& cell)
{
    page += cell.opening;
    page += cell.value;
    page += CellEnd;
    return page;
}

QString titleRow(int columns, const QString& title)
{
    return QStringLiteral("<tr><td bgcolor=\"#206080\" colspan=\"") + QString::number(columns) +
           QStringLiteral("\"><font color=\"white\">") + title + QStringLiteral("</font></td></tr>\r\n");
}

// The openings of a runner's cells in its row colour: seeded runners stand
// out in yellow.
struct RunnerCells {
    explicit RunnerCells(const QString& colour)
        : plain(QStringLiteral("<td bgcolor=\"") + colour + QStringLiteral("\" nowrap>"))
        , right(QStringLiteral("<td bgcolor=\"") + colour + QStringLiteral("\" nowrap align=\"right\">"))
        , rightSpaced(right + QStringLiteral("&nbsp;"))
    {
    }
    QString plain;
    QString right;
    QString rightSpaced;
};

const RunnerCells& cellsOf(const clsRunnerData& runner)
{
    static const RunnerCells seeded(QStringLiteral("#ffffaa"));
    static const RunnerCells other(QStringLiteral("#eeeeee"));
    return runner.Seed().isEmpty() ? other : seeded;
}

// A status argument (or one of its ","-fields) read as a whole number; a
// text that is no number reads as 0.
int statusNumber(const QString& text)
{
    return NumberText::leadingWholeNumber(text);
}

QString versionText()
{
    return QString::number(VEZUVU_VERSION_MAJOR) + u'.' + QStringLiteral("%1").arg(VEZUVU_VERSION_MINOR, 2, 10, QChar(u'0'));
}

std::vector<std::shared_ptr<clsClassData>> classesOf(const clsMainData& mainData)
{
    std::vector<std::shared_ptr<clsClassData>> classes;
    const int count = mainData.ClassCount(mdcAll);
    for (int i = 1; i <= count; ++i)
        classes.push_back(mainData.ClassData(i));
    return classes;
}

QString className(const std::shared_ptr<clsClassData>& classData)
{
    return classData ? classData->ClassName() : QString();
}

} // namespace

QString frmWebServer::MakePage(const QString& path) const
{
    QString page;
    page.reserve(4096);
    page += QStringLiteral("<html>\r\n<head>\r\n    <title>Vezuvu for Windows</title>\r\n");
    page += QStringLiteral("    <meta http-equiv=\"Refresh\" content=\"20;URL=") + html(path) +
            QStringLiteral("\" > \r\n");
    page += QStringLiteral("</head>\r\n<body bgcolor=#ffffff>\r\n");
    page += QStringLiteral("&nbsp;<a href=\"/index.htm\">人数</a>\r\n"
                           "&nbsp;<a href=\"/classlist.htm\">クラス</a>\r\n"
                           "&nbsp;<a href=\"/startlist.htm\">スタート</a>\r\n"
                           "&nbsp;<a href=\"/intermediate.htm\">中間</a>\r\n"
                           "&nbsp;<a href=\"/resultlist.htm\">記録</a>\r\n"
                           "&nbsp;<a href=\"/noreturn.htm\">未帰還</a>\r\n"
                           "&nbsp;<a href=\"/history.htm#latest\">履歴</a>\r\n");
    page += QStringLiteral("<br> \r\n<br> \r\n");

    if (!connected() || !m_sources.mainData) {
        page += QStringLiteral("<table border=\"0\" cellspacing=\"2\" cellpadding=\"4\" width=\"200\">\r\n"
                               "<tr><td bgcolor=\"#804020\" colspan=\"2\"><font color=\"white\">オフラインです</font></td></tr>\r\n"
                               "</table>\r\n");
    } else {
        QString base = path;
        QString status;
        const qsizetype marker = path.indexOf(StatusMarker);
        if (marker >= 0) {
            base = path.left(marker);
            status = path.mid(marker + StatusMarker.size()).trimmed();
        }
        if (base == QStringLiteral("/classlist.htm"))
            appendClassList(page);
        else if (base == QStringLiteral("/startlist.htm"))
            appendStartList(page, status);
        else if (base == QStringLiteral("/resultlist.htm"))
            appendResultList(page, status);
        else if (base == QStringLiteral("/intermediate.htm"))
            appendIntermediate(page, status);
        else if (base == QStringLiteral("/noreturn.htm"))
            appendNoReturn(page);
        else if (base == QStringLiteral("/history.htm")) {
            if (m_sources.history)
                appendLatest(page, QStringLiteral("操作履歴"), *m_sources.history->HistoryExpression(), 3);
        } else if (base == QStringLiteral("/speaker.htm"))
            appendLatest(page, QStringLiteral("実況情報"), m_speakerLines, 2);
        else
            appendCounts(page);
    }

    page += QStringLiteral("<br> \r\n&nbsp;Vezuvu for Windows Ver.") + versionText() + QStringLiteral("</body></html>");
    return page;
}

void frmWebServer::appendClassList(QString& page) const
{
    page += TableStart;
    page += titleRow(5, QStringLiteral("クラスリスト"));
    page += RowStart;
    page += QStringLiteral("<td bgcolor=\"#bbddff\">&nbsp;</td>\r\n"
                           "<td bgcolor=\"#bbddff\" align=\"center\">参加</td>\r\n"
                           "<td bgcolor=\"#bbddff\" align=\"center\">欠席</td>\r\n"
                           "<td bgcolor=\"#bbddff\" align=\"center\">出走</td>\r\n"
                           "<td bgcolor=\"#bbddff\" align=\"center\">未帰</td>\r\n");
    page += RowEnd;
    for (const auto& classData : classesOf(*m_sources.mainData)) {
        if (!classData)
            continue;
        page += RowStart;
        page << Cell{HeadCell, html(classData->ClassName())};
        for (const int type : {mdrGenuinAll, mdrGenuinDNS, mdrStart, mdrNoRet})
            page << Cell{CountCell, QString::number(classData->RunnerCount(type))};
        page += RowEnd;
    }
    page += TableEnd;
}

void frmWebServer::appendStartList(QString& page, const QString& status) const
{
    const clsMainData& mainData = *m_sources.mainData;
    const auto classes = classesOf(mainData);
    const int number = statusNumber(status);
    page += TableStart;
    if (number < 1 || number > int(classes.size()) || !classes[size_t(number - 1)]) {
        page += titleRow(2, QStringLiteral("スタートリスト"));
        for (size_t i = 0; i < classes.size(); ++i) {
            page += RowStart;
            page << Cell{HeadCell, html(className(classes[i]))};
            page += QStringLiteral("<td bgcolor=\"#eeeeee\"><a href=\"/startlist.htm?status=") +
                    QString::number(i + 1) + QStringLiteral("\">スタートリスト</a></td>\r\n");
            page += RowEnd;
        }
    } else {
        const auto& classData = classes[size_t(number - 1)];
        page += titleRow(4, html(classData->ClassName()) + QStringLiteral(" - スタートリスト"));
        for (const auto& runner : classData->StartOrder()) {
            page += RowStart;
            page << Cell{HeadRightCell, html(basCommonData::FormatRunnerField(mainData, *runner, 28))};
            page << Cell{cellsOf(*runner).right, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 2))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 4))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 7))};
            page += RowEnd;
        }
    }
    page += TableEnd;
}

void frmWebServer::appendResultList(QString& page, const QString& status) const
{
    const clsMainData& mainData = *m_sources.mainData;
    const auto classes = classesOf(mainData);
    const int number = statusNumber(status);
    page += TableStart;
    if (number < 1 || number > int(classes.size()) || !classes[size_t(number - 1)]) {
        page += titleRow(2, QStringLiteral("記録一覧"));
        for (size_t i = 0; i < classes.size(); ++i) {
            page += RowStart;
            page << Cell{HeadCell, html(className(classes[i]))};
            if (classes[i] && !classes[i]->ResultOrder().isEmpty())
                page += QStringLiteral("<td bgcolor=\"#eeeeee\"><a href=\"/resultlist.htm?status=") +
                        QString::number(i + 1) + QStringLiteral("\">記録一覧</a></td>\r\n");
            else
                page += QStringLiteral("<td bgcolor=\"#eeeeee\">&nbsp;</td>\r\n");
            page += RowEnd;
        }
    } else {
        const auto& classData = classes[size_t(number - 1)];
        page += titleRow(6, html(classData->ClassName()) + QStringLiteral(" - 記録一覧"));
        for (const auto& runner : classData->ResultOrder()) {
            page += RowStart;
            page << Cell{HeadLeftCell, html(basCommonData::FormatRunnerField(mainData, *runner, 16))};
            page << Cell{HeadRightCell, html(basCommonData::FormatRunnerField(mainData, *runner, 12))};
            page << Cell{cellsOf(*runner).right, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 2))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 4))};
            page << Cell{cellsOf(*runner).rightSpaced,
                         squeezed(basCommonData::FormatRunnerField(mainData, *runner, 10))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 7))};
            page += RowEnd;
        }
    }
    page += TableEnd;
}

void frmWebServer::appendIntermediate(QString& page, const QString& status) const
{
    const clsMainData& mainData = *m_sources.mainData;
    const auto classes = classesOf(mainData);
    const QStringList points =
        m_sources.intermediate ? *m_sources.intermediate->IntermediatePointList() : QStringList();
    const int classNumber = statusNumber(CbasGeneral::GetField(status, 1, QStringLiteral(",")));
    const int pointNumber = statusNumber(CbasGeneral::GetField(status, 2, QStringLiteral(",")));
    page += TableStart;
    if (classNumber < 1 || pointNumber < 1 || classNumber > int(classes.size()) || pointNumber > points.size() ||
        !classes[size_t(classNumber - 1)]) {
        page += titleRow(2, QStringLiteral("中間ラジコン情報"));
        for (size_t i = 0; i < classes.size(); ++i) {
            page += RowStart;
            page << Cell{HeadCell, html(className(classes[i]))};
            page += QStringLiteral("<td bgcolor=\"#eeeeee\">");
            for (int j = 0; j < points.size(); ++j)
                page += QStringLiteral("<a href=\"/intermediate.htm?status=") + QString::number(i + 1) + u',' +
                        QString::number(j + 1) + QStringLiteral("\">") + html(points.at(j)) +
                        QStringLiteral("</a>&nbsp;");
            page += CellEnd;
            page += RowEnd;
        }
    } else {
        const auto& classData = classes[size_t(classNumber - 1)];
        const QString point = points.at(pointNumber - 1);
        const CclsSort list = m_sources.intermediate->IntermediateItemList(classData->ClassName(), point);
        page += titleRow(5, html(classData->ClassName()) + QStringLiteral(" - ") + html(point));
        for (int i = 1; i <= list.Count(); ++i) {
            const auto& runner = *list.ObjectItemAs<clsRunnerData>(i);
            const TimeValue elapsed = TimeValue::fromDays(list.SortKey(i).toDouble());
            page += RowStart;
            page << Cell{HeadRightCell, QString::number(list.LineObject(i).RankOrder)};
            page << Cell{cellsOf(runner).right, squeezed(basCommonData::FormatRunnerField(mainData, runner, 2))};
            page << Cell{cellsOf(runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, runner, 4))};
            page << Cell{cellsOf(runner).rightSpaced, CbasGeneral::FormatTime(elapsed, QStringLiteral("h:nn:ss"))};
            page << Cell{cellsOf(runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, runner, 7))};
            page += RowEnd;
        }
    }
    page += TableEnd;
}

void frmWebServer::appendNoReturn(QString& page) const
{
    const clsMainData& mainData = *m_sources.mainData;
    page += TableStart;
    page += titleRow(5, QStringLiteral("未帰還者リスト"));
    for (const auto& classData : classesOf(mainData)) {
        if (!classData)
            continue;
        for (const auto& runner : classData->StartOrder()) {
            if (runner->Status() != rdsNoRet)
                continue;
            page += RowStart;
            page << Cell{HeadCell, html(runner->ClassName())};
            page << Cell{cellsOf(*runner).right, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 2))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 28))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 4))};
            page << Cell{cellsOf(*runner).plain, squeezed(basCommonData::FormatRunnerField(mainData, *runner, 7))};
            page += RowEnd;
        }
    }
    page += TableEnd;
}

void frmWebServer::appendLatest(QString& page, const QString& title, const QStringList& lines, int textField) const
{
    page += TableStart;
    page += titleRow(2, title);
    const qsizetype count = lines.size();
    for (qsizetype i = std::max<qsizetype>(0, count - LatestRows); i < count; ++i) {
        const QString& line = lines.at(i);
        const QString stamp = CbasGeneral::GetField(line, 1, QStringLiteral(","));
        const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(stamp);
        page += RowStart;
        page << Cell{HeadCell, time ? CbasGeneral::FormatTime(*time, QStringLiteral("hh:nn")) : html(stamp)};
        // An operation-log comment may hold ","; the text runs to the end.
        page << Cell{PlainCell, html(line.section(u',', textField - 1))};
        page += RowEnd;
    }
    page += TableEnd;
    page += LatestAnchor;
}

void frmWebServer::appendCounts(QString& page) const
{
    const clsMainData& mainData = *m_sources.mainData;
    page += TableStart;
    page += titleRow(2, QStringLiteral("人数"));
    const std::pair<const char16_t*, int> rows[] = {
        {u"参加者数", mdrGenuinAll}, {u"欠席者数", mdrGenuinDNS}, {u"出走者数", mdrStart}, {u"未帰還者数", mdrNoRet}};
    for (const auto& [label, type] : rows)
        page += QStringLiteral("<tr><td bgcolor=\"#bbddff\">") + QString::fromUtf16(label) +
                QStringLiteral("</td><td bgcolor=\"#eeeeee\" align=\"right\">") +
                QString::number(mainData.RunnerCount(type)) + QStringLiteral("人</td></tr>\r\n");
    page += QStringLiteral("</table>\r\n");
}
