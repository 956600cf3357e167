/*
 * Turns a sound kind into a resource tone and plays it through an effect kept per kind, unless a
 * recorder is set, which takes the kind instead.
 */
#include "SoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

QUrl sourceOf(SoundKind kind)
{
    switch (kind) {
    case SoundKind::Error:
        return QUrl(QStringLiteral("qrc:/sounds/error.wav"));
    case SoundKind::Exclamation:
        return QUrl(QStringLiteral("qrc:/sounds/exclamation.wav"));
    case SoundKind::Beep:
        break;
    }
    return QUrl(QStringLiteral("qrc:/sounds/beep.wav"));
}

} // namespace

SoundPlayer::SoundPlayer(QObject* parent)
    : QObject(parent)
{
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(SoundKind kind)
{
    if (recorder) {
        recorder(kind);
        return;
    }
    // The kind's value is the index: Exclamation is 2, the last of three slots, so a further kind
    // needs a larger array.
    auto& effect = m_effects[size_t(kind)];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(sourceOf(kind));
    }
    // A sound still playing starts again, as a second read should be heard.
    effect->stop();
    effect->play();
}
