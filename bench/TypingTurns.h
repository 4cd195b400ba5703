#pragma once

#include "UiFixture.h"
#include "sheet/SheetState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

namespace sp::bench {

// The longest turns of the event loop while typing goes on.
struct TypingTurns {
    qint64 longestUs = 0;
    int over16ms = 0;

    void addToCounters(benchmark::State& state) const
    {
        state.counters["longest_turn_ms"] = static_cast<double>(longestUs) / 1000.0;
        state.counters["turns_over_16ms"] = over16ms;
    }
};

// Types for 8 s, timed by run (started here), a key every 40 ms: a name into a cell near the
// end of a sheet of `competitors` rows, Enter every twelfth key; the event loop turns between
// keys and each turn is measured.
inline void typeNearTheEnd(uitest::MainWindowFixture& f, int competitors, QElapsedTimer& run,
                           TypingTurns& turns)
{
    run.start();
    int key = 0;
    QElapsedTimer sinceKey;
    sinceKey.start();
    while (run.elapsed() < 8000) {
        if (sinceKey.elapsed() >= 40) {
            sinceKey.restart();
            if (key % 12 == 0)
                f.state().sheet.setCurrent(2, competitors - key % 500);
            if (key % 12 == 11)
                f.pressEnter();
            else
                f.typeText(QString(QChar(u'a' + key % 26)));
            ++key;
        }
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 us = turn.nsecsElapsed() / 1000;
        turns.longestUs = std::max(turns.longestUs, us);
        turns.over16ms += us > 16000 ? 1 : 0;
        QTest::qSleep(1);
    }
}

} // namespace sp::bench
