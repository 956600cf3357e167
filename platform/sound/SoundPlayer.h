#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QSoundEffect;

// The three signals a station gives the operator at a read.
enum class SoundKind {
    Beep,        // the plain beep: a good read
    Error,       // the error sound: anything the operator must look at
    Exclamation, // the exclamation sound
};

// Plays the three signal sounds from short tones shipped with the program,
// so a station sounds the same on every machine whatever its desktop's
// sound theme is.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    void play(SoundKind kind);

    // When set, takes each sound in place of the speaker (tests record the
    // kinds; a machine without audio stays quiet).
    std::function<void(SoundKind)> recorder;

private:
    // Made at the first sound: opening the audio device is slow and not
    // every station has one.
    std::array<std::unique_ptr<QSoundEffect>, 3> m_effects;
};
