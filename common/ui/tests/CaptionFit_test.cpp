#include <common/ui/CaptionFit.h>

#include <tests/support/WindowFit.h>

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// One namespace a file: a unity build compiles several test files as one.
namespace CaptionFitTests {

namespace {

// A window laid out by position as the forms are: a grey panel behind a
// title, a box, a note and a row of buttons, each at a size made for
// smaller fonts.
struct Form {
    Form()
    {
        window.setFixedSize(300, 160);
        panel = new QFrame(&window);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(4, 4, 292, 110);
        title = new QLabel(QStringLiteral("出力フォルダ"), &window);
        title->setObjectName(QStringLiteral("title"));
        title->setGeometry(12, 12, 20, 8);
        box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(24, 22, 200, 20);
        browse = new QPushButton(QStringLiteral("参照"), &window);
        browse->setObjectName(QStringLiteral("browse"));
        browse->setGeometry(230, 18, 60, 28);
        note = new QLabel(QStringLiteral("ファイル名の * はクラス名に置き換わります。書き込めないファイルは飛ばします。"),
                          &window);
        note->setObjectName(QStringLiteral("note"));
        note->setWordWrap(true);
        note->setGeometry(12, 60, 200, 16);
        check = new QCheckBox(QStringLiteral("index.htm を作成"), &window);
        check->setObjectName(QStringLiteral("check"));
        check->setGeometry(12, 84, 40, 12);
        write = new QPushButton(QStringLiteral("出力"), &window);
        write->setObjectName(QStringLiteral("write"));
        write->setGeometry(120, 120, 20, 30);
        cancel = new QPushButton(QStringLiteral("キャンセル"), &window);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setGeometry(150, 120, 20, 30);
    }

    QString faults() { return WindowFit::Faults(window, {QStringLiteral("panel")}).join(u'\n'); }

    QWidget window;
    QFrame* panel;
    QLabel* title;
    QLineEdit* box;
    QPushButton* browse;
    QLabel* note;
    QCheckBox* check;
    QPushButton* write;
    QPushButton* cancel;
};

class CaptionFitAtDpi : public WindowFit::AtParamDpi, public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, CaptionFitAtDpi, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(CaptionFitAtDpi, EveryTextFittedFromTheTopDownShowsWholeAndNothingOverlaps)
{
    Form form;
    form.window.show();
    ASSERT_NE(form.faults().toStdString(), "");
    for (QWidget* text : std::initializer_list<QWidget*>{form.title, form.browse, form.note, form.check, form.write,
                                                         form.cancel})
        CaptionFit::Fit(*text);
    EXPECT_EQ(form.faults().toStdString(), "");
    // The window stays of fixed size, at its larger size.
    EXPECT_EQ(form.window.minimumSize(), form.window.maximumSize());
    EXPECT_GE(form.window.height(), 160);
}

// A status line, a button and a text box each made as wide as CaptionFit
// says for the texts they will show later: each of them shows whole, and
// clear of the box's frame, when it comes.
TEST_P(CaptionFitAtDpi, RoomAskedForTextsShownLaterHoldsEachOfThem)
{
    const QStringList states{QStringLiteral("○ 接続しました"), QStringLiteral("× 接続できません"),
                             QStringLiteral("\u3000 接続中です ...")};
    const QStringList captions{QStringLiteral("接続"), QStringLiteral("切断して再接続")};
    QWidget window;
    window.resize(600, 200);
    auto* status = new QLabel(&window);
    status->setObjectName(QStringLiteral("status"));
    status->setGeometry(10, 10, CaptionFit::LabelWidth(*status, states), 40);
    auto* button = new QPushButton(&window);
    button->setObjectName(QStringLiteral("button"));
    button->setGeometry(10, 60, CaptionFit::ButtonWidth(*button, captions), 40);
    auto* option = new QCheckBox(&window);
    option->setObjectName(QStringLiteral("option"));
    option->setGeometry(10, 110, CaptionFit::ButtonWidth(*option, captions), 40);
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("box"));
    box->setGeometry(10, 160, CaptionFit::EditWidth(*box, QStringLiteral("00:00:00")), 30);
    window.show();
    for (int i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        status->setText(states[i]);
        button->setText(captions[i % captions.size()]);
        option->setText(captions[i % captions.size()]);
        box->setText(i == 0 ? QStringLiteral("00:00:10") : QStringLiteral("00:00:00"));
        EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "");
    }
}

TEST(CaptionFit, OpeningARowMovesWhatIsBelowStretchesThePanelAndKeepsTextsAsTheyAre)
{
    Form form;
    const QRect title = form.title->geometry();
    const QRect browse = form.browse->geometry();
    CaptionFit::Open(form.window, Qt::Vertical, 20, 10);
    // At and below the row: moved down.
    EXPECT_EQ(form.box->geometry(), QRect(24, 32, 200, 20));
    EXPECT_EQ(form.write->geometry(), QRect(120, 130, 20, 30));
    // Above it: where it was, a text reaching across it too.
    EXPECT_EQ(form.title->geometry(), title);
    EXPECT_EQ(form.browse->geometry(), browse);
    // The panel behind reaches across: it stretches.
    EXPECT_EQ(form.panel->geometry(), QRect(4, 4, 292, 120));
    EXPECT_EQ(form.window.size(), QSize(300, 170));
    EXPECT_EQ(form.window.minimumSize(), form.window.maximumSize());
}

TEST(CaptionFit, RoomOpenedInsideAPanelMovesWhatFollowsThePanel)
{
    QWidget window;
    window.resize(200, 100);
    auto* option = new QFrame(&window);
    option->setGeometry(10, 10, 100, 40);
    auto* label = new QLabel(QStringLiteral("印刷範囲"), option);
    label->setGeometry(4, 4, 40, 16);
    auto* after = new QPushButton(QStringLiteral("設定"), &window);
    after->setGeometry(120, 10, 60, 24);
    auto* below = new QPushButton(QStringLiteral("閉じる"), &window);
    below->setGeometry(10, 60, 60, 24);

    CaptionFit::Open(*option, Qt::Horizontal, 44, 30);
    EXPECT_EQ(option->geometry(), QRect(10, 10, 130, 40));
    EXPECT_EQ(after->geometry(), QRect(150, 10, 60, 24));
    EXPECT_EQ(below->geometry(), QRect(10, 60, 60, 24));
    EXPECT_EQ(window.size(), QSize(230, 100));
}

TEST(CaptionFit, AGrownTextKeepsASpaceFromTheControlAfterIt)
{
    QWidget window;
    window.resize(300, 60);
    auto* label = new QLabel(QStringLiteral("印刷倍率"), &window);
    label->setGeometry(10, 10, 10, 20);
    auto* list = new QLineEdit(&window);
    list->setGeometry(30, 10, 100, 20);

    CaptionFit::Fit(*label);
    const int space = QFontMetrics(label->font()).horizontalAdvance(u' ');
    EXPECT_EQ(list->x(), label->geometry().right() + 1 + space);
    EXPECT_GE(label->width(), CaptionFit::LabelSize(*label).width());
}

TEST(CaptionFit, AWrappedLabelGrowsDownAtItsWidth)
{
    QWidget window;
    window.resize(300, 60);
    auto* note = new QLabel(QStringLiteral("ゴールでＥカードを読み込んだ後、計センで再びＥカードを読みとった場合の注意です。"),
                            &window);
    note->setWordWrap(true);
    note->setGeometry(10, 10, 120, 10);

    CaptionFit::Fit(*note);
    EXPECT_EQ(note->width(), 120);
    EXPECT_GE(note->height(), 2 * QFontMetrics(note->font()).height());
    EXPECT_GT(window.height(), 60);
}

// Where the dark pixels of a widget lie as it shows: read off its own
// picture, with no measure of the routine under test.
QRect darkPixels(QWidget& widget)
{
    const QImage shot = widget.grab().toImage();
    QRect dark;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                dark |= QRect(x, y, 1, 1);
    return dark;
}

// A line as high as the routine gives it keeps every glyph three pixels
// from its top and foot, in every size of the fonts the windows use and
// for Japanese, Latin descenders and brackets alike; at both densities.
TEST_P(CaptionFitAtDpi, ALineKeepsItsGlyphsClearOfTheEdgesAboveAndBelow)
{
    const QStringList texts{QStringLiteral("クラスリスト"), QStringLiteral("記録一覧 - クラス順"),
                            QStringLiteral("操作履歴"), QStringLiteral("時刻"), QStringLiteral("(gjpqy) [Ｊ]"),
                            QStringLiteral("ＥＭ 方式")};
    for (int pixels = 8; pixels <= 28; ++pixels) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(pixels) + " px");
            QLabel label(text);
            QFont font = label.font();
            font.setPixelSize(pixels);
            label.setFont(font);
            label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            QPalette palette = label.palette();
            palette.setColor(QPalette::Window, Qt::white);
            palette.setColor(QPalette::WindowText, Qt::black);
            label.setPalette(palette);
            label.setAutoFillBackground(true);
            label.resize(CaptionFit::TextSize(label, text).width() + 8, CaptionFit::LineHeight(label));
            const QRect dark = darkPixels(label);
            ASSERT_FALSE(dark.isEmpty());
            EXPECT_GE(dark.top(), 3);
            EXPECT_GE(label.height() - 1 - dark.bottom(), 3);
        }
    }
    // Lines below each other take as many fonts' lines.
    QLabel two;
    EXPECT_EQ(CaptionFit::LineHeight(two, 2) - CaptionFit::LineHeight(two), QFontMetrics(two.font()).height());
}

// A status line set against its window's left edge keeps its text three
// pixels from it, whatever its text.
TEST_P(CaptionFitAtDpi, AStatusLineKeepsItsTextOffTheWindowsEdge)
{
    for (const QString& text : {QStringLiteral("localhost に接続しました"), QStringLiteral("ネットワークに接続していません"),
                                QStringLiteral("1 Ｊ「」")}) {
        SCOPED_TRACE(text.toStdString());
        QLabel line(text);
        QPalette palette = line.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        line.setPalette(palette);
        line.setAutoFillBackground(true);
        CaptionFit::FitStatusLine(line);
        line.resize(CaptionFit::LabelWidth(line, {text}), CaptionFit::LineHeight(line));
        const QRect dark = darkPixels(line);
        ASSERT_FALSE(dark.isEmpty());
        EXPECT_GE(dark.left(), 3);
        EXPECT_GE(line.width() - 1 - dark.right(), 3);
    }
}

} // namespace

} // namespace CaptionFitTests
