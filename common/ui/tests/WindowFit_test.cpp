#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/ElidedComboBox.h>
#include <common/ui/ElidedLabel.h>

#include <tests/support/ScreenDensity.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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
    // Widgets that lie under others on purpose.
    QStringList underlays = {};
};

class WindowFitCheck : public WindowFit::AtParamDpi, public ::testing::TestWithParam<int> {
protected:
    static QString faults(const Case& row)
    {
        QWidget window;
        window.resize(600, 400);
        row.build(window);
        window.show();
        return WindowFit::Faults(window, row.underlays).join(u'\n');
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
    // What one check found in a window: nothing where it must pass, else a
    // line holding the fault.
    static void expectFound(const QString& found, bool passes, const QString& fault)
    {
        if (passes)
            EXPECT_EQ(found.toStdString(), "");
        else
            EXPECT_TRUE(found.contains(fault)) << found.toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(Dpi, WindowFitCheck, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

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
        box->setGeometry(10, 10, width + 2 * (2 + inset) + 2, height + 2 * (2 + inset));
        label->setGeometry(2 + inset, 2 + inset, width + 2, height);
    };
    expect({
        {"a label a pixel inside its box's border", [&](QWidget& w) { boxed(w, 1); }, "touches a rule or edge behind it"},
        {"a label clear of its box's border", [&](QWidget& w) { boxed(w, 4); }, ""},
    });
}

TEST_P(WindowFitCheck, GridsAreJudgedAsTheyLayOutTheirTexts)
{
    // The header's own margins leave its rules two pixels from the text;
    // the style makes them three on a screen half as dense again.
    if (GetParam() < ScreenDensity::DenserDpi)
        expect({{"a header as wide as the header itself asks",
                 [](QWidget& w) {
                     QTableView* view = table(w, {QStringLiteral("コード"), QStringLiteral("チーム")},
                                              {{QStringLiteral("1"), QStringLiteral("A")}});
                     view->resizeColumnsToContents();
                     view->resizeRowsToContents();
                 },
                 "column header"}});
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
        {"columns with room around their texts",
         [](QWidget& w) {
             QTableView* view = table(w, {QStringLiteral("コード"), QStringLiteral("チーム")},
                                      {{QStringLiteral("01"), QStringLiteral("名古屋大学ＯＬＣ")}});
             view->resizeColumnsToContents();
             ColumnWidth::HeightenToContents(*view);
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
        ColumnWidth::HeightenToContents(*view);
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

// The tests of each density run on a screen of that density, as an
// operator's display sets it: the screen itself, not a larger font.
TEST_P(WindowFitCheck, TheScreenHasTheDensityOfTheTest)
{
    EXPECT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), GetParam());
    QWidget window;
    EXPECT_EQ(window.logicalDpiY(), GetParam());
    // An inch of twips is an inch of the screen's pixels.
    EXPECT_EQ(basCommonGeneral::TwipsToPixels(1440), GetParam());
}

// How far a header's text stands from the rules of its section, read from
// the header as it shows: the rows that hold dark pixels of the first
// section, between its top and the rule along its foot.
struct HeaderGaps {
    int above = 0;
    int below = 0;
};

HeaderGaps headerGaps(QHeaderView& header)
{
    const QImage shot = header.grab().toImage();
    const int right = header.sectionSize(0) - 2;
    // The rule along the foot is the last row; glyphs are far darker than
    // the header's face and its rules.
    const int foot = shot.height() - 1;
    int first = -1, last = -1;
    for (int y = 0; y < foot; ++y)
        for (int x = 1; x < right; ++x)
            if (qGray(shot.pixel(x, y)) < 96) {
                if (first < 0)
                    first = y;
                last = y;
            }
    if (first < 0)
        return {-1, -1};
    return {first, foot - last - 1};
}

// A header's text keeps clear of the rule under it, as a cell's does: a
// header no taller than its font's line sets its glyphs on the rule.
TEST_P(WindowFitCheck, HeadersKeepTheirTextsClearOfTheRuleUnderThem)
{
    const QStringList headers{QStringLiteral("時刻"), QStringLiteral("Bunch"), QStringLiteral("ｇ (y)")};
    expect({
        {"a header as tall as its font's line",
         [&](QWidget& w) {
             QTableView* view = table(w, {headers.first()}, {{QStringLiteral("12:24:56")}});
             ColumnWidth::WidenToContents(*view);
             view->horizontalHeader()->setFixedHeight(QFontMetrics(view->horizontalHeader()->font()).height());
         },
         "column header 0 \"時刻\""},
        {"a header as tall as it asks",
         [&](QWidget& w) {
             QTableView* view = table(w, {headers.first()}, {{QStringLiteral("12:24:56")}});
             ColumnWidth::WidenToContents(*view);
             ColumnWidth::HeightenToContents(*view);
         },
         ""},
    });
    // Every height from below the font's line to well above it, each
    // judged against the gaps read off the header as it shows: clearly
    // touching (a pixel or none) is a fault, clearly clear (four or more)
    // is none.
    for (const QString& text : headers) {
        const int line = QFontMetrics(QWidget().font()).height();
        for (int height = line - 2; height <= line + 12; ++height) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(height) + " px");
            QWidget window;
            window.resize(600, 400);
            QTableView* view = table(window, {text}, {{QStringLiteral("1")}});
            view->horizontalHeader()->setMinimumSectionSize(1);
            view->setColumnWidth(0, 200);
            view->setRowHeight(0, 3 * line);
            view->horizontalHeader()->setFixedHeight(height);
            window.show();
            const QString found = WindowFit::Faults(window).join(u'\n');
            const HeaderGaps gaps = headerGaps(*view->horizontalHeader());
            const int nearest = std::min(gaps.above, gaps.below);
            if (nearest <= 1)
                EXPECT_TRUE(found.contains(QStringLiteral("column header 0"))) << "gaps " << gaps.above << "/"
                                                                                << gaps.below;
            else if (nearest >= 4)
                EXPECT_FALSE(found.contains(QStringLiteral("column header 0"))) << found.toStdString();
        }
    }
}

// A column is judged where the header puts it: one the view's edge cuts,
// with a scroll bar for the rest, is not shown whole; one wider than its
// texts is whole where they are.
TEST_P(WindowFitCheck, AColumnTheViewsEdgeCutsIsNotWhole)
{
    struct Row {
        const char* what;
        int past; // pixels the view's viewport reaches past the first column
        int secondWidth; // 0: as the grid's fitting widened it
        bool whole;
    };
    const Row rows[] = {
        {"the second column a few pixels past the view's edge", 4, 0, false},
        {"the second column wholly past the view's edge", 0, 0, false},
        {"both columns inside the view", -1, 0, true},
        {"a last column wider than its texts, its texts inside the view", -1, 400, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QWidget window;
        window.resize(600, 400);
        QTableView* view = table(window, {QStringLiteral("クラス"), QStringLiteral("方式")},
                                 {{QStringLiteral("M21A"), QStringLiteral("ＥＭ")}});
        ColumnWidth::WidenToContents(*view);
        ColumnWidth::HeightenToContents(*view);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int fitted = view->columnWidth(1);
        const int past = row.past >= 0 ? row.past : fitted;
        if (row.secondWidth > 0)
            view->setColumnWidth(1, row.secondWidth);
        view->resize(view->columnWidth(0) + past + 2 * view->frameWidth(), 200);
        window.show();
        QApplication::processEvents();
        const QString found = WindowFit::ColumnFaults(*view, 1).join(u'\n');
        if (row.whole)
            EXPECT_EQ(found.toStdString(), "");
        else
            EXPECT_TRUE(found.contains(QStringLiteral("column 1 \"方式\" is cut by the view's edge")))
                << found.toStdString();
        // Only the columns asked for are judged.
        EXPECT_EQ(WindowFit::ColumnFaults(*view, 0).join(u'\n').toStdString(), "");
    }
}

// A text keeps clear of the edge of its window and of the edge of the bar
// it stands on; a control that elides is excused only a text it elides.
TEST_P(WindowFitCheck, TextsKeepClearOfTheEdgesBehindThem)
{
    const QString status = QStringLiteral("localhost に接続しました");
    const QString title = QStringLiteral("記録一覧 - クラス順");
    const auto statusLine = [&](QWidget& w, bool fitted) {
        auto* label = new QLabel(status, &w);
        if (fitted)
            CaptionFit::FitStatusLine(*label);
        label->setGeometry(0, 360, CaptionFit::LabelWidth(*label, {status}) + 8, CaptionFit::LineHeight(*label));
    };
    // A caption on a bar, its label as tall as the font's line (or as
    // the routine asks) at the bar's top.
    const auto titleBar = [&](QWidget& w, bool fitted) {
        auto* bar = new QWidget(&w);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, QColor(0x20, 0x60, 0xA0));
        bar->setPalette(palette);
        auto* label = new QLabel(title, &w);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
        const int height = fitted ? CaptionFit::LineHeight(*label) : QFontMetrics(label->font()).height();
        bar->setGeometry(10, 10, 400, height);
        label->setGeometry(20, 10, CaptionFit::LabelWidth(*label, {title}) + 4, height);
    };
    const auto elided = [&](QWidget& w, int left) {
        auto* label = new ElidedLabel(&w);
        label->setFullText(status);
        label->setGeometry(left, 10, CaptionFit::LabelWidth(*label, {status}) + 8, 40);
    };
    expect({
        {"a status line at the window's left edge", [&](QWidget& w) { statusLine(w, false); },
         "from its window's left edge"},
        {"a status line kept clear of the edge", [&](QWidget& w) { statusLine(w, true); }, ""},
        {"a caption on a bar as tall as its line", [&](QWidget& w) { titleBar(w, false); },
         "touches a rule or edge behind it", {QStringLiteral("bar")}},
        {"a caption on a bar as tall as it asks", [&](QWidget& w) { titleBar(w, true); }, "", {QStringLiteral("bar")}},
        {"an eliding label whose whole text fits, at the window's edge", [&](QWidget& w) { elided(w, 0); },
         "from its window's left edge"},
        {"an eliding label whose whole text fits, clear of the edge", [&](QWidget& w) { elided(w, 10); }, ""},
    });
}

// A push button is judged by the style's own size round its caption and
// the caption as the button renders it.
TEST_P(WindowFitCheck, ButtonsAreJudgedAsTheStyleSizesAndDrawsThem)
{
    const QString caption = QStringLiteral("接続");
    const auto button = [&](QWidget& w, int spare) {
        auto* push = new QPushButton(caption, &w);
        QStyleOptionButton option;
        option.initFrom(push);
        const QSize contents = QFontMetrics(push->font()).size(Qt::TextShowMnemonic, caption);
        // Qt's own measure, less its wish for wide buttons.
        const int least = push->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, push).width();
        push->setGeometry(10, 10, least + spare, push->sizeHint().height());
    };
    expect({
        {"a button a pixel narrower than the style's size", [&](QWidget& w) { button(w, -1); }, "\"接続\" is cut"},
        {"a button of the style's size", [&](QWidget& w) { button(w, 0); }, ""},
        {"a button shorter than its caption's line",
         [&](QWidget& w) {
             auto* push = new QPushButton(caption, &w);
             push->setGeometry(10, 10, 200, QFontMetrics(push->font()).height() - 4);
         },
         "\"接続\""},
    });
}

// The rows of a picture that hold glyphs: pixels far darker than any face,
// frame or rule of the style, read apart from the check.
struct DarkRows {
    int first = -1;
    int last = -1;
};

DarkRows darkRows(const QImage& shot, int left, int right)
{
    DarkRows rows;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = left; x <= right; ++x)
            if (qGray(shot.pixel(x, y)) < 96) {
                if (rows.first < 0)
                    rows.first = y;
                rows.last = y;
            }
    return rows;
}

// A push button's caption keeps clear of the frame above and below it, as
// it does across: a button as tall as its font sets its caption on its
// frame. Every height from under the font's line to well above it is
// judged against the gaps read off the button as it shows.
TEST_P(WindowFitCheck, AButtonKeepsItsCaptionClearOfItsFrameUpAndDown)
{
    const QString caption = QStringLiteral("印刷実行");
    expect({
        {"a button as tall as its font",
         [&](QWidget& w) {
             auto* push = new QPushButton(caption, &w);
             push->setGeometry(10, 10, advance(push->font(), caption) + 40, QFontMetrics(push->font()).height());
         },
         "\"印刷実行\""},
        {"a button as tall as its caption asks",
         [&](QWidget& w) {
             auto* push = new QPushButton(caption, &w);
             push->setGeometry(10, 10, advance(push->font(), caption) + 40, CaptionFit::ButtonHeight(*push));
         },
         ""},
        // A disabled caption stands only a few dozen levels from its face.
        {"a disabled button as tall as its font",
         [&](QWidget& w) {
             auto* push = new QPushButton(caption, &w);
             push->setEnabled(false);
             push->setGeometry(10, 10, advance(push->font(), caption) + 40, QFontMetrics(push->font()).height());
         },
         "\"印刷実行\""},
        {"a disabled button as tall as its caption asks",
         [&](QWidget& w) {
             auto* push = new QPushButton(caption, &w);
             push->setEnabled(false);
             push->setGeometry(10, 10, advance(push->font(), caption) + 40, CaptionFit::ButtonHeight(*push));
         },
         ""},
    });
    const int line = QFontMetrics(QWidget().font()).height();
    for (int height = line - 2; height <= line + 14; ++height) {
        SCOPED_TRACE("at " + std::to_string(height) + " px");
        QWidget window;
        window.resize(600, 400);
        auto* push = new QPushButton(caption, &window);
        push->setGeometry(10, 10, advance(push->font(), caption) + 40, height);
        window.show();
        const QString found = WindowFit::Faults(window).join(u'\n');
        // The frame is the button's outermost row either way.
        const DarkRows caption = darkRows(push->grab().toImage(), 4, push->width() - 5);
        ASSERT_GE(caption.first, 0);
        const int nearest = std::min(caption.first - 1, height - 2 - caption.last);
        if (nearest <= 2)
            EXPECT_TRUE(found.contains(QStringLiteral("印刷実行"))) << "gap " << nearest;
        else if (nearest >= 4)
            EXPECT_EQ(found.toStdString(), "") << "gap " << nearest;
    }
}

// A text keeps clear of every edge of its window: the foot as much as the
// sides.
TEST_P(WindowFitCheck, TextsKeepClearOfEveryEdgeOfTheirWindow)
{
    // Descenders reach the foot of a line, as Japanese glyphs do not.
    const QString status = QStringLiteral("gjpy に接続しました");
    // A label set against the window's foot, its margin moved until its
    // dark glyphs stand the given pixels from that edge, read off the
    // window as it shows.
    const auto atEdge = [&](QWidget& w, int gap, bool foot) {
        auto* label = new QLabel(status, &w);
        label->setAlignment(Qt::AlignLeft | (foot ? Qt::AlignBottom : Qt::AlignTop));
        const int height = 3 * QFontMetrics(label->font()).height();
        label->setGeometry(20, foot ? w.height() - height : 0, CaptionFit::LabelWidth(*label, {status}) + 8, height);
        w.show();
        int margin = 0;
        for (int tries = 0; tries < 4; ++tries) {
            const QImage shot = w.grab().toImage();
            int first = -1, last = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 96) {
                        if (first < 0)
                            first = y;
                        last = y;
                    }
            const int has = foot ? w.height() - 1 - last : first;
            if (has == gap)
                return;
            margin += gap - has;
            label->setContentsMargins(0, foot ? 0 : margin, 0, foot ? margin : 0);
        }
        ADD_FAILURE() << "the text could not be placed";
    };
    expect({
        {"a status line 2 px from the window's foot", [&](QWidget& w) { atEdge(w, 2, true); },
         "from its window's foot edge"},
        {"a status line 4 px from the window's foot", [&](QWidget& w) { atEdge(w, 4, true); }, ""},
    });
}

// A column is as wide as each of its values, in the rows the operator
// scrolls to as much as in those in view; a list's line is read inside the
// list, not scrolled to.
TEST_P(WindowFitCheck, AColumnIsAsWideAsEachOfItsValues)
{
    const QString wide = QStringLiteral("東京オリエンテーリングクラブ");
    const auto grid = [&](QWidget& w, bool widened) {
        QList<QStringList> rows;
        for (int r = 0; r < 40; ++r)
            rows << QStringList{r == 35 ? wide : QStringLiteral("ＯＬＣ")};
        QTableView* view = table(w, {QStringLiteral("所属")}, rows);
        view->resize(300, 160);
        // As wide as the values in view and the header want, and more.
        view->setColumnWidth(0, advance(view->font(), QStringLiteral("所属ＯＬＣ")) + 30);
        ColumnWidth::HeightenToContents(*view);
        if (widened)
            ColumnWidth::WidenToContents(*view);
    };
    const auto list = [&](QWidget& w, int width) {
        auto* lines = new QListWidget(&w);
        lines->setObjectName(QStringLiteral("lines"));
        lines->addItems({QStringLiteral("09:15:12, 【開始】"), QStringLiteral("09:15:14, 【接続】 [1]  pc1 (10.0.0.21)")});
        lines->setGeometry(10, 10, width, 120);
    };
    const int line = advance(QWidget().font(), QStringLiteral("09:15:14, 【接続】 [1]  pc1 (10.0.0.21)"));
    expect({
        {"a value in a row past the view wider than its column", [&](QWidget& w) { grid(w, false); },
         "cell (35,0) \"東京オリエンテーリングクラブ\" is cut"},
        {"a column as wide as every value", [&](QWidget& w) { grid(w, true); }, ""},
    });
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "a list as wide as its lines" : "a list's line longer than the list");
        QWidget window;
        window.resize(600, 400);
        list(window, wide ? line + 60 : line / 2);
        window.show();
        expectFound(WindowFit::LineFaults(*window.findChild<QListWidget*>()).join(u'\n'), wide,
                    QStringLiteral("runs past its list's edge"));
    }
}

// A text box shows each line of its text whole: no line its foot cuts in
// half, none past its side.
TEST_P(WindowFitCheck, ATextBoxShowsEachLineWhole)
{
    const QString text = QStringLiteral("・ データが見つかりません\n・ 大会フォルダ /home/event/2026 がありません。\n・ 三行目");
    const auto box = [&](QWidget& w, int height) {
        auto* edit = new QPlainTextEdit(&w);
        edit->setObjectName(QStringLiteral("Text1"));
        edit->setReadOnly(true);
        edit->setPlainText(text);
        const QSize fits = CaptionFit::TextBoxSize(*edit, text, 560);
        edit->setGeometry(10, 10, fits.width(), height < 0 ? fits.height() : height);
    };
    // As tall as its first line only, with the frame and the document's
    // margin above it.
    const auto firstLineOnly = [&](QWidget& w, Qt::ScrollBarPolicy bar) {
        box(w, -1);
        auto* edit = w.findChild<QPlainTextEdit*>();
        edit->setVerticalScrollBarPolicy(bar);
        const QRectF first = edit->document()->documentLayout()->blockBoundingRect(edit->document()->firstBlock());
        edit->resize(edit->width(), int(std::ceil(edit->document()->documentMargin() + first.height())) +
                                        2 * edit->frameWidth());
    };
    const int line = QFontMetrics(QWidget().font()).height();
    expect({
        {"a box whose foot cuts its last line in half", [&](QWidget& w) { box(w, 2 * line + line / 2 + 10); },
         "is cut by the box's foot"},
        {"a box as tall as its text asks", [&](QWidget& w) { box(w, -1); }, ""},
        {"a box without a scroll bar whose foot hides its last lines whole",
         [&](QWidget& w) { firstLineOnly(w, Qt::ScrollBarAlwaysOff); }, "is hidden below the box's foot"},
        {"a box whose scroll bar brings up the lines below its foot",
         [&](QWidget& w) { firstLineOnly(w, Qt::ScrollBarAsNeeded); }, ""},
    });

    // A box made to show a short text whole, and a box whose window grows
    // with its text while the screen has room, show every line without
    // scrolling, scroll bar or not.
    const struct {
        const char* what;
        QStringList (*faults)(const QPlainTextEdit&);
        const char* fault;
    } checks[] = {
        {"made to show its text whole", WindowFit::WholeTextFaults, "is hidden below the box's foot"},
        {"in a window grown to its text", WindowFit::GrownTextFaults, "where its window has room to grow"},
    };
    for (const auto& check : checks) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(check.what) + (whole ? ", as tall as its text" : ", its first line only"));
            QWidget window;
            window.resize(600, 400);
            if (whole)
                box(window, -1);
            else
                firstLineOnly(window, Qt::ScrollBarAlwaysOn);
            window.show();
            expectFound(check.faults(*window.findChild<QPlainTextEdit*>()).join(u'\n'), whole,
                        QString::fromUtf8(check.fault));
        }
    }
}

// The message a status bar draws itself, beside the widgets it keeps.
TEST_P(WindowFitCheck, AStatusBarShowsItsMessageWhole)
{
    const QString message = QStringLiteral("ネットワークに接続していません");
    struct Row {
        const char* what;
        int width; // of the window, beyond what the message's glyphs take
        bool cut;
    };
    for (const Row& row : {Row{"a window narrower than its message", -40, true},
                           Row{"a window with room for it", 80, false}}) {
        SCOPED_TRACE(row.what);
        QMainWindow window;
        window.setCentralWidget(new QWidget(&window));
        window.statusBar()->showMessage(message);
        window.resize(advance(window.statusBar()->font(), message) + row.width, 200);
        window.show();
        expectFound(WindowFit::StatusFaults(*window.statusBar()).join(u'\n'), !row.cut, message);
        // Every window check judges it.
        expectFound(WindowFit::Faults(window).join(u'\n'), !row.cut, message);
    }
}

// A list that shows its entries cut short still shows how each starts: a
// port's name whole, its device cut.
TEST_P(WindowFitCheck, AnElidedListShowsTheStartOfItsEntry)
{
    const QString port = QStringLiteral("COM1 (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)");
    const auto list = [&](QWidget& w, const QString& shownStart) {
        auto* combo = new ElidedComboBox(&w);
        combo->setObjectName(QStringLiteral("ports"));
        combo->addItem(port);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int around = combo->width() - field.width();
        combo->setGeometry(10, 10, advance(combo->font(), shownStart + QChar(0x2026)) + around + 6,
                           combo->sizeHint().height());
    };
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "a port list that shows the port's name" : "a port list that shows two letters of the port");
        QWidget window;
        window.resize(600, 400);
        list(window, whole ? QStringLiteral("COM1 (/d") : QStringLiteral("CO"));
        window.show();
        const QString found = WindowFit::StartFaults(*window.findChild<ElidedComboBox*>()).join(u'\n');
        if (whole)
            EXPECT_EQ(found.toStdString(), "");
        else
            EXPECT_TRUE(found.contains(QStringLiteral("is cut before its first word ends"))) << found.toStdString();
    }
}

} // namespace

} // namespace WindowFitTests
