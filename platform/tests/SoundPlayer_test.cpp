/*
 * Checks that the tones are built into the program and that a recorder receives the kinds in the
 * order played.
 */
#include <platform/sound/SoundPlayer.h>

#include <QFile>

#include <gtest/gtest.h>

TEST(SoundPlayer, EveryKindHasAToneShippedWithTheProgram)
{
    for (const char* name : {":/sounds/beep.wav", ":/sounds/error.wav", ":/sounds/exclamation.wav"}) {
        SCOPED_TRACE(name);
        QFile tone(QString::fromLatin1(name));
        ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
        // A WAV file starts with these four bytes.
        EXPECT_TRUE(tone.read(4) == "RIFF");
    }
}

TEST(SoundPlayer, ARecorderTakesTheSoundsInOrder)
{
    SoundPlayer player;
    QList<SoundKind> heard;
    // Set before the first play, so no effect is made and no audio device is needed.
    player.recorder = [&](SoundKind kind) { heard << kind; };
    player.play(SoundKind::Error);
    player.play(SoundKind::Beep);
    player.play(SoundKind::Exclamation);
    EXPECT_EQ(heard, (QList<SoundKind>{SoundKind::Error, SoundKind::Beep, SoundKind::Exclamation}));
}
