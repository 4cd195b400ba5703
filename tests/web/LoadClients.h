#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Clients polling the network page on loopback, as the players' phones do, on a thread of
// their own (in the program strikepad_web_load_clients, so that the server's process holds
// only its own connections). Plain sockets: the clients keep
// their connection, send If-None-Match with the tag they last got, and read each answer
// (status line, Content-Length, ETag) to its end. Silent clients send requests and never
// read. Everything stops by itself when the duration is over.
namespace sp::webtest {

struct LoadOptions {
    std::uint16_t port = 0;
    int clients = 200;
    int silentClients = 0;
    std::chrono::milliseconds period{1000};
    std::chrono::milliseconds duration{60000};
    std::string path = "/standings.json";
};

struct LoadReport {
    long requests = 0;    // answers read to their end
    long ok = 0;          // of them 200
    long notModified = 0; // of them 304
    long otherStatus = 0;
    long failures = 0;    // connections lost or refused in the middle of a request
    long connections = 0; // connections opened by the polling clients
    long fewestPerClient = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    int silentClosedByServer = 0;
};

class LoadRun {
  public:
    explicit LoadRun(LoadOptions options);
    ~LoadRun();
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;

    // Waits for the end of the run and gives the report.
    LoadReport report();

  private:
    struct State;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace sp::webtest
