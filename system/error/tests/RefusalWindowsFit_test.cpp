#include <system/error/frmErrorView.h>

#include <common/EventFolder.h>
#include <common/ui/frmListReading.h>
#include <tests/support/ScreenSize.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

// One namespace a file: a unity build compiles several test files as one.
namespace RefusalWindowsFitTests {

namespace {

std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A list in a folder as deep as organisers keep them, whose lines read both
// ways, long ones among them.
const QString Path = QStringLiteral("/home/organiser/Documents/第十二回関東オリエンテーリング選手権大会/"
                                    "実行委員会/スタートリスト/Startlist.dat");

QByteArray doubtfulList()
{
    QByteArray bytes("ID,Name,Club,Class\r\n");
    for (int n = 1; n <= 3; ++n)
        bytes += QByteArray::number(n) + ",Orientare și Turism Club Sportiv Municipal " + QByteArray::number(n) +
                 ",ﾃｽﾄ組 Brașov Orienteering Association,M21E\r\n";
    return bytes;
}

// The question of the list with four readings, two of them in parts, one
// in four.
EventFolder::ListQuestion question()
{
    using ListEncoding::Reading;
    EventFolder::ListQuestion asked;
    asked.path = Path;
    asked.keptAs = Path + QStringLiteral(".orig");
    const QList<QByteArray> lines = doubtfulList().split('\n');
    for (int n = 1; n <= 3; ++n)
        asked.lines << ListEncoding::TwoReadings{n + 1, QString::fromUtf8(lines.at(n)).trimmed(),
                                                 QStringLiteral("ﾈ冓 ") + QString::fromUtf8(lines.at(n)).trimmed()};
    asked.readings = {Reading{Reading::Kind::Utf8}, Reading{Reading::Kind::Cp932}, Reading({{1, false}, {3, true}}),
                      Reading({{1, false}, {3, true}, {4, false}, {1000, true}})};
    return asked;
}

// The refusal of the list as the server's error window and the class
// setting show it: every line the judgement doubts, both ways, and a
// conversion line for every reading.
QString refusal()
{
    const Result<QStringList> read = EventFolder::ListLines(doubtfulList(), Path, true);
    EXPECT_FALSE(read.ok());
    return read.ok() ? QString() : QStringLiteral("Startlist.dat を読み込めませんでした。\n") + read.error();
}

// The window whole on the work area, its frame with it, once the window
// system framed it, and every button of it on the window.
void expectWhole(QDialog& window)
{
    window.show();
    ASSERT_TRUE(ScreenSize::Settled(window));
    QApplication::processEvents();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "frame " << rectText(window.frameGeometry()) << " on the work area " << rectText(area);
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())));
    }
    // What does not fit scrolls.
    const auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->height(), 3 * text->fontMetrics().height());
}

class RefusalWindowsFit : public ::testing::TestWithParam<ScreenSize::Screen> {};

const ScreenSize::Screen Screens[] = {{QSize(1366, 768)}, {QSize(1366, 768), 125}, {QSize(1366, 768), 150}};

INSTANTIATE_TEST_SUITE_P(Screens, RefusalWindowsFit, ::testing::ValuesIn(Screens), ScreenSize::ParamName);

TEST_P(RefusalWindowsFit, TheServersErrorWindowWithAListsRefusal)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    // Refusals of two lists and a third beside them, as a start can gather.
    QPointer<frmErrorView> window = new frmErrorView({refusal(), refusal(), refusal()}, nullptr);
    expectWhole(*window);
    delete window.data();
}

TEST_P(RefusalWindowsFit, TheListReadingQuestionAndTheClassSettingsRefusal)
{
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    {
        SCOPED_TRACE("the question");
        frmListReading window(question());
        expectWhole(window);
    }
    {
        SCOPED_TRACE("the refusal");
        frmListReading window(QStringLiteral("エラー"), refusal());
        expectWhole(window);
    }
}

} // namespace

} // namespace RefusalWindowsFitTests
