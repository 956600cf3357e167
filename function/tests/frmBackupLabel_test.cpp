/*
 * Puts four pin marks into a backup label, hands it to the window through DataSet before showing
 * it, and checks the drawn text, the legend and that the default button closes the window.
 */
#include <data/ecard/clsBackupLabel.h>
#include <timing/frmBackupLabel.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(BackupLabelWindow, ShowsTheLabelLinesAtOneWidth)
{
    clsBackupLabel label;
    label.PinValue(31, QStringLiteral("●"));
    label.PinValue(67, QStringLiteral("◆"));
    label.PinValue(100, QStringLiteral("○"));
    label.PinValue(177, QStringLiteral("※"));

    frmBackupLabel window;
    window.DataSet(label);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("バックアップラベル"));
    auto* text = window.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(text, nullptr);
    const QStringList lines = text->text().split(u'\n');
    // Has to stop the test on a wrong count, because lines[0] and lines[14] are indexed below.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], label.LineImage(1));
    EXPECT_EQ(lines[14], QStringLiteral("※・・・・・・・・▲"));

    const QFontMetrics metrics(text->font());
    const int width = metrics.horizontalAdvance(lines[0]);
    EXPECT_GT(width, 0);
    // The marks line up in columns only if each line is as wide as the first. A mark whose glyph
    // has another advance fails here even when the characters themselves are right.
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(metrics.horizontalAdvance(line), width);
    }
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch() || QFontInfo(text->font()).family().contains("Mono"));

    QStringList legend;
    for (QLabel* other : window.findChildren<QLabel*>())
        legend << other->text();
    EXPECT_TRUE(legend.contains(QStringLiteral("●　正しいパンチ穴")));
    EXPECT_TRUE(legend.contains(QStringLiteral("○　押してないパンチ穴")));
    EXPECT_TRUE(legend.contains(QStringLiteral("裏から見たイメージ")));

    auto* ok = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
