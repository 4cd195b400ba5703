#pragma once

#include "LoadClients.h"
#include "StandingsFromSheet.h"
#include "UiFixture.h"
#include "app/Main.h"
#include "sheet/Cp932.h"
#include "sheet/SheetState.h"
#include "web/StandingsPublisher.h"
#include "web/StandingsServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <random>

// The load run of the network page: polling clients in a process of their own while the operator
// types scores into the real main window and the standings are published again about a
// second after each change, as the board does. The longest turn of the user interface
// thread's event loop, serving and the republication included, is what the operator feels.
// The standings follow a change within a second even while typing goes on.
namespace sp::webtest {

// A sheet of six games with competitors in clubs of ten, fixed random scores.
inline TextTable loadSheet(int competitors)
{
    TextTable t;
    t.setSize(10, competitors + 1);
    t.setFixedRows(1);
    const char* heads[] = {"ﾚｰﾝ#",  " 所　属 ", " 　氏　名　", "ﾊﾝﾃﾞｨ", " 1Ｇ ",
                           " 2Ｇ ", " 3Ｇ ",    " 4Ｇ ",       " 5Ｇ ", " 6Ｇ "};
    for (int c = 0; c < 10; ++c)
        t.setCell(c, 0, sjis(heads[c]));
    std::mt19937 rng(7);
    for (int r = 1; r <= competitors; ++r) {
        t.setCell(0, r, std::to_string(r % 40 + 1));
        t.setCell(1, r, sjis("倶楽部") + std::to_string(r % 48));
        t.setCell(2, r, sjis("山田　") + std::to_string(r));
        t.setCell(3, r, std::to_string(rng() % 40));
        for (int g = 4; g < 10; ++g)
            t.setCell(g, r, std::to_string(100 + rng() % 201));
    }
    return t;
}

// The name=value lines of strikepad_web_load_clients.
inline LoadReport parseReport(const QByteArray& text)
{
    LoadReport r;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray name = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        long* counts[] = {&r.requests, &r.ok,          &r.notModified,    &r.otherStatus,
                          &r.failures, &r.connections, &r.fewestPerClient};
        const char* countNames[] = {"requests", "ok",          "notModified",    "otherStatus",
                                    "failures", "connections", "fewestPerClient"};
        for (std::size_t i = 0; i < std::size(counts); ++i)
            if (name == countNames[i])
                *counts[i] = value.toLong();
        if (name == "p50Ms")
            r.p50Ms = value.toDouble();
        else if (name == "p99Ms")
            r.p99Ms = value.toDouble();
        else if (name == "maxMs")
            r.maxMs = value.toDouble();
        else if (name == "silentClosedByServer")
            r.silentClosedByServer = value.toInt();
    }
    return r;
}

struct TypingLoadResult {
    LoadReport load;
    double longestTurnMs = 0;
    int turnsOver16ms = 0;
    // The parts of the longest turns: a key or Enter on the sheet, the republication (the
    // standings computed and handed to the panel), and the events (serving included).
    double longestKeyMs = 0;
    double longestPublishMs = 0;
    double longestEventsMs = 0;
    int enters = 0;
    int publications = 0;
    qint64 served = 0;
};

// Runs options' clients against panel's server while typing on fx's sheet (which must hold
// competitors rows of six games); returns when the clients are done.
inline TypingLoadResult typeUnderLoad(uitest::MainWindowFixture& fx, web::PublishPanel& panel,
                                      LoadOptions options)
{
    TypingLoadResult result;
    const auto publish = [&] {
        panel.publish(standingsFromSheet(fx.state().sheet, 6, fx.state().options, "taikai.csv",
                                         std::to_string(result.publications)));
        ++result.publications;
    };
    publish();
    (void)QTest::qWaitFor([&] { return panel.isUpToDate(); }, 10000);
    const qint64 servedBefore = panel.server()->requestsServed();
    options.port = panel.servingPort();

    // The clients run in a process of their own: the server's process holds only its own
    // connections, as with real phones.
    QProcess clients;
    clients.start(QString::fromUtf8(STRIKEPAD_WEB_LOAD_CLIENTS),
                  {QString::number(options.port), QString::number(options.clients),
                   QString::number(options.silentClients), QString::number(options.period.count()),
                   QString::number(options.duration.count())});
    if (!clients.waitForStarted(10000)) {
        result.load.failures = -1;
        return result;
    }
    const int rows = fx.state().sheet.rowCount() - 1;
    QElapsedTimer sinceKey;
    sinceKey.start();
    QElapsedTimer sinceChange;
    bool pending = false;
    int key = 0;
    while (clients.state() != QProcess::NotRunning) {
        QElapsedTimer turn;
        turn.start();
        QElapsedTimer part;
        part.start();
        if (sinceKey.elapsed() >= 40) {
            sinceKey.restart();
            // A game score typed digit by digit, Enter after three.
            if (key % 4 == 0)
                fx.state().sheet.setCurrent(4 + key / 4 % 6, 1 + (key * 7919) % rows);
            if (key % 4 == 3) {
                fx.pressEnter();
                ++result.enters;
                if (!pending)
                    sinceChange.restart();
                pending = true;
            } else {
                fx.typeText(QString(QChar(u'1' + key % 2)));
            }
            ++key;
        }
        result.longestKeyMs = std::max(result.longestKeyMs, static_cast<double>(part.nsecsElapsed()) / 1e6);
        part.restart();
        if (pending && sinceChange.elapsed() >= 1000) {
            pending = false;
            publish();
        }
        result.longestPublishMs =
            std::max(result.longestPublishMs, static_cast<double>(part.nsecsElapsed()) / 1e6);
        part.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        result.longestEventsMs =
            std::max(result.longestEventsMs, static_cast<double>(part.nsecsElapsed()) / 1e6);
        const double ms = static_cast<double>(turn.nsecsElapsed()) / 1e6;
        result.longestTurnMs = std::max(result.longestTurnMs, ms);
        result.turnsOver16ms += ms > 16 ? 1 : 0;
        QTest::qSleep(1);
    }
    result.load = parseReport(clients.readAllStandardOutput());
    if (clients.exitStatus() != QProcess::NormalExit || clients.exitCode() != 0)
        result.load.failures = -1;
    result.served = panel.server()->requestsServed() - servedBefore;
    return result;
}

} // namespace sp::webtest
