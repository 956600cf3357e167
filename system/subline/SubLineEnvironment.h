#pragma once

#include <QHostAddress>

#include <functional>

// What the sub-line takes from its surroundings: the clock of its silence
// test, the request wait's limits and the address the server listens on.
// Programs keep the defaults; tests shorten the waits and turn the clock.
struct SubLineEnvironment {
    // Milliseconds on a clock that never jumps: the main line may set the
    // computer's clock, which must not make a display drop its controllers.
    std::function<qint64()> elapsedMs = &SubLineEnvironment::steadyElapsedMs;
    // A request gives up after this, and shows its wait window after the delay.
    int requestTimeoutMs = 60 * 1000;
    int waitWindowDelayMs = 2 * 1000;
    QHostAddress listenAddress = QHostAddress(QHostAddress::Any);

    static qint64 steadyElapsedMs();
};
