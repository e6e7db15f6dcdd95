// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Ends the event loop once the watched window, which owns this object, has been painted for
// the first time. The quit is queued, so the rest of that paint pass and its flush to the
// screen still happen. When KVARNET_FIRST_PAINT_FD names an open descriptor, the moment of the
// quit (CLOCK_MONOTONIC) and the processor time spent until then, both in nanoseconds, are
// written there as one line, so that a timer outside can tell start-up from the process's end.
class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QObject* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    Report();
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Report() {
        const char* fd = std::getenv("KVARNET_FIRST_PAINT_FD");
        if (!fd || !*fd)
            return;
        const auto nanoseconds = [](clockid_t clock) {
            timespec now{};
            clock_gettime(clock, &now);
            return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        };
        const long long cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        const long long now = nanoseconds(CLOCK_MONOTONIC);
        if (FILE* out = fdopen(std::atoi(fd), "w")) {
            std::fprintf(out, "%lld %lld\n", now, cpu);
            std::fclose(out);
        }
    }

    bool painted_ = false;
};
