#include <common/ui/ColumnWidth.h>
#include <common/ui/ElidedLabel.h>

#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// One namespace a file: a unity build compiles several test files as one.
namespace WindowFitTests {

namespace {

// Widths worked out here from the font alone, not from the check.
int advance(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// A window of one control or two, laid out by position, and what the
// check says of it.
struct Case {
    const char* what;
    std::function<void(QWidget&)> build;
    // A fault line holds this; empty when the window must pass.
    const char* fault;
};

class WindowFitCheck : public WindowFit::AtParamDpi, public ::testing::TestWithParam<int> {
protected:
    static QString faults(const Case& row)
    {
        QWidget window;
        window.resize(600, 400);
        row.build(window);
        window.show();
        return WindowFit::Faults(window).join(u'\n');
    }
    static void expect(const std::vector<Case>& table)
    {
        for (const Case& row : table) {
            SCOPED_TRACE(row.what);
            const QString found = faults(row);
            if (*row.fault == '\0')
                EXPECT_EQ(found.toStdString(), "");
            else
                EXPECT_TRUE(found.contains(QString::fromUtf8(row.fault))) << found.toStdString();
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Dpi, WindowFitCheck, ::testing::ValuesIn(WindowFit::Dpis));

// A box that draws its own border, two pixels wide, round what it holds.
class BorderedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 0, width(), 2), Qt::black);
        painter.fillRect(QRect(0, height() - 2, width(), 2), Qt::black);
        painter.fillRect(QRect(0, 0, 2, height()), Qt::black);
        painter.fillRect(QRect(width() - 2, 0, 2, height()), Qt::black);
    }
};

QTableView* table(QWidget& window, const QStringList& headers, const QList<QStringList>& rows)
{
    auto* model = new QStandardItemModel(int(rows.size()), int(headers.size()), &window);
    model->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    auto* view = new QTableView(&window);
    view->setObjectName(QStringLiteral("grid"));
    view->setModel(model);
    view->setGeometry(10, 10, 560, 300);
    view->verticalHeader()->hide();
    return view;
}

TEST_P(WindowFitCheck, ButtonsAndBoxesKeepTheirTextsClearOfTheirFrames)
{
    const QString caption = QStringLiteral("Ｅカードログ呼び出し");
    expect({
        {"a caption a pixel inside the frame",
         [&](QWidget& w) {
             auto* button = new QPushButton(caption, &w);
             button->setGeometry(10, 10, advance(button->font(), caption) + 4, 40);
         },
         "\"Ｅカードログ呼び出し\""},
        {"a caption with room either side",
         [&](QWidget& w) {
             auto* button = new QPushButton(caption, &w);
             button->setGeometry(10, 10, advance(button->font(), caption) + 24, 40);
         },
         ""},
        {"a time that reaches the box's frame",
         [](QWidget& w) {
             auto* box = new QLineEdit(QStringLiteral("00:00:10"), &w);
             box->setGeometry(10, 10, advance(box->font(), QStringLiteral("00:00:10")) + 4, 40);
         },
         "\"00:00:10\""},
        {"a time with room in its box",
         [](QWidget& w) {
             auto* box = new QLineEdit(QStringLiteral("00:00:10"), &w);
             box->setTextMargins(1, 0, 1, 0);
             box->setGeometry(10, 10, advance(box->font(), QStringLiteral("00:00:10")) + 30, 40);
         },
         ""},
    });
}

TEST_P(WindowFitCheck, OnlyATextShownElidedMayBeShort)
{
    const QString text = QStringLiteral("接続先のコンピュータ名");
    expect({
        {"a cut label with its text in its tooltip",
         [&](QWidget& w) {
             auto* label = new QLabel(text, &w);
             label->setToolTip(text);
             label->setGeometry(10, 10, advance(label->font(), text) / 2, 40);
         },
         "is cut"},
        {"a label that elides",
         [&](QWidget& w) {
             auto* label = new ElidedLabel(&w);
             label->setFullText(text);
             label->setGeometry(10, 10, advance(label->font(), text) / 2, 40);
         },
         ""},
    });
}

TEST_P(WindowFitCheck, TextsKeepClearOfTheRulesAroundThem)
{
    const QString key = QStringLiteral("ゼッケン色");
    const auto boxed = [&](QWidget& w, int inset) {
        auto* box = new BorderedBox(&w);
        box->setObjectName(QStringLiteral("box"));
        auto* label = new QLabel(key, box);
        const int width = advance(label->font(), key);
        const int height = QFontMetrics(label->font()).height();
        box->setGeometry(10, 10, width + 2 * (2 + inset) + 2, height + 8);
        label->setGeometry(2 + inset, 4, width + 2, height);
    };
    expect({
        {"a label a pixel inside its box's border", [&](QWidget& w) { boxed(w, 1); }, "touches a rule its box draws"},
        {"a label clear of its box's border", [&](QWidget& w) { boxed(w, 4); }, ""},
    });
}

TEST_P(WindowFitCheck, GridsAreJudgedAsTheyLayOutTheirTexts)
{
    expect({
        {"a time the column elides",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("時刻")}, {{QStringLiteral("12:24:56")}});
             view->setColumnWidth(0, advance(view->font(), QStringLiteral("12:24:56")));
         },
         "\"12:24:56\" is cut"},
        {"a club name broken across two lines",
         [](QWidget& w) {
             const QString club = QStringLiteral("名古屋大学ＯＬＣ");
             QTableView* view = table(w, {QStringLiteral("所属")}, {{club}});
             view->setWordWrap(true);
             view->setColumnWidth(0, advance(view->font(), club) - 4);
             view->setRowHeight(0, 3 * QFontMetrics(view->font()).height());
         },
         "名古屋大学ＯＬＣ"},
        {"a header as wide as its plain text and no more",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("コード"), QStringLiteral("チーム")},
                                      {{QStringLiteral("1"), QStringLiteral("A")}});
             view->setColumnWidth(0, advance(view->horizontalHeader()->font(), QStringLiteral("コード")) + 2);
         },
         "column header 0 \"コード\""},
        {"a header as wide as the header itself asks",
         [](QWidget& w) {
             // The header's own margins leave its rules two pixels from
             // the text.
             QTableView* view = table(w, {QStringLiteral("コード"), QStringLiteral("チーム")},
                                      {{QStringLiteral("1"), QStringLiteral("A")}});
             view->resizeColumnsToContents();
             view->resizeRowsToContents();
         },
         "column header"},
        {"columns with room around their texts",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("コード"), QStringLiteral("チーム")},
                                      {{QStringLiteral("01"), QStringLiteral("名古屋大学ＯＬＣ")}});
             view->resizeColumnsToContents();
             view->resizeRowsToContents();
             for (int column = 0; column < 2; ++column)
                 view->setColumnWidth(column, view->columnWidth(column) + 8);
         },
         ""},
        {"a text set on the rule under its cell",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("ＩＤ")}, {{QStringLiteral("(1001) gjpy")}});
             view->resizeColumnsToContents();
             view->setColumnWidth(0, view->columnWidth(0) + 8);
             view->setRowHeight(0, 2 * QFontMetrics(view->font()).height());
             view->model()->setData(view->model()->index(0, 0), int(Qt::AlignRight | Qt::AlignBottom),
                                    Qt::TextAlignmentRole);
         },
         "\"(1001) gjpy\" touches the rule below it"},
        {"a cell's text against the grid's rule",
         [](QWidget& w) {
             // The column is as wide as its header: the cell's text is wider.
             QTableView* view = table(w, {QStringLiteral("No")}, {{QStringLiteral("00123456")}});
             view->horizontalHeader()->setMinimumSectionSize(1);
             view->setColumnWidth(0, advance(view->font(), QStringLiteral("00123456")) + 3);
         },
         "\"00123456\""},
    });
}

// A club's name in katakana takes its glyphs from a fallback face whose
// line is taller than the font's own: a row as high as the font's line
// cuts them at the foot, and a row the grid's fitting heightens shows them.
TEST_P(WindowFitCheck, RowsHoldTheLinesOfTheirFallbackFaces)
{
    const QString club = QStringLiteral("(1) 東京オリエンテーリングクラブ");
    QWidget probe;
    QTextLayout layout(club, probe.font());
    layout.beginLayout();
    const QTextLine laid = layout.createLine();
    layout.endLayout();
    const int line = int(std::ceil(laid.height()));
    ASSERT_GT(line, QFontMetrics(probe.font()).height()) << "the Japanese fonts of tools/install-deps are missing";
    // At 120 dots per inch the glyphs reach past the font's line: the cell
    // cuts them at its rule.
    if (GetParam() == 120)
        expect({{"a row as high as the font's own line",
                 [&](QWidget& w) {
                     QTableView* view = table(w, {QStringLiteral("チーム")}, {{club}});
                     ColumnWidth::WidenToContents(*view);
                     view->verticalHeader()->setMinimumSectionSize(1);
                     view->setRowHeight(0, QFontMetrics(view->font()).height() + 1);
                 },
                 "touches the rule below it: 0 px"}});
    expect({{"a row the grid's fitting heightened",
         [&](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("チーム")}, {{club}});
             view->verticalHeader()->setMinimumSectionSize(1);
             view->setRowHeight(0, QFontMetrics(view->font()).height() + 1);
             ColumnWidth::WidenToContents(*view);
             ColumnWidth::HeightenToContents(*view);
             EXPECT_GE(view->rowHeight(0), line + 1);
         },
         ""},
    });
}

TEST_P(WindowFitCheck, OnlyAnEditorOverTheCurrentCellMayCoverAGrid)
{
    const auto overCell = [](QWidget& w, bool current) {
        QTableView* view = table(w, {QStringLiteral("名前"), QStringLiteral("所属")},
                                 {{QStringLiteral("山田"), QStringLiteral("東京")}, {QStringLiteral("佐藤"), QStringLiteral("大阪")}});
        view->resizeColumnsToContents();
        view->resizeRowsToContents();
        view->setCurrentIndex(view->model()->index(current ? 1 : 0, 1));
        const QRect cell = view->visualRect(view->model()->index(1, 1));
        auto* editor = new QLineEdit(QStringLiteral("大阪"), &w);
        editor->setFrame(false);
        editor->setGeometry(QRect(view->viewport()->mapTo(&w, cell.topLeft()), cell.size()));
        editor->raise();
    };
    expect({
        {"an editor over the current cell", [&](QWidget& w) { overCell(w, true); }, ""},
        {"a box over a cell that is not current", [&](QWidget& w) { overCell(w, false); }, "covers"},
        {"a caption laid over a grid",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("名前")}, {{QStringLiteral("山田")}});
             view->setCurrentIndex(view->model()->index(0, 0));
             auto* caption = new QLabel(QStringLiteral("クラス一覧"), &w);
             caption->setGeometry(200, 200, 200, 40);
         },
         "covers"},
    });
}

TEST_P(WindowFitCheck, TickBoxesOfAListKeepApart)
{
    const auto list = [](QWidget& w, int spacing) {
        auto* classes = new QListWidget(&w);
        const int tick = classes->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, classes);
        classes->setObjectName(QStringLiteral("classes"));
        classes->setGeometry(10, 10, 300, 300);
        classes->setSpacing(spacing);
        for (const char* name : {"M21A", "W21A", "M40A"}) {
            auto* entry = new QListWidgetItem(QString::fromLatin1(name), classes);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
            // Rows as tall as their tick boxes and no taller.
            entry->setSizeHint(QSize(200, tick));
        }
    };
    expect({
        {"tick boxes stacked with no gap", [&](QWidget& w) { list(w, 0); }, "touches the one above"},
        {"tick boxes with a gap", [&](QWidget& w) { list(w, 3); }, ""},
    });
}

} // namespace

} // namespace WindowFitTests
