#pragma once
// For the start-up benchmark: ends the event loop of `app` as soon as it is
// idle (a zero timer fires once the events pending now have been handled)
// and says "idle" on the standard output at that moment, so that whoever
// started the process knows when its start-up ended. Header-only: the
// benchmark's minimal Qt program uses it too.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace vrx {

inline void QuitWhenIdle(QCoreApplication& app) {
    auto* idle = new QTimer(&app);
    idle->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, &app, [] {
        std::fputs("idle\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    idle->start(0);
}

} // namespace vrx
