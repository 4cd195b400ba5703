/*
 * Runs the polling load on one thread: a loop over poll() moves each client from connecting to
 * reading to idle, and sends its next request when its time has come. LoadRun starts the thread in
 * its constructor, and the thread alone touches the State until report() or the destructor has
 * joined it. Silent clients are opened and loaded with requests before the polling starts, left
 * alone during the loop, and examined once at the end. The latencies are collected as answers
 * complete and turned into percentiles after the last turn.
 */
#include "LoadClients.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sp::webtest {

using Clock = std::chrono::steady_clock;

namespace {

// Gives a connected or still connecting socket, or -1 with nothing left open. A non-blocking
// connect normally reports EINPROGRESS, which counts as success here; the caller learns the
// outcome later from SO_ERROR.
int openSocket(std::uint16_t port, bool nonBlocking, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // The receive buffer is set before connect(), because the TCP window is negotiated in the
    // handshake.
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (nonBlocking)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The value of a header in a block of headers (names compared without case), or empty.
std::string headerValue(const std::string& head, const char* name)
{
    const std::size_t n = std::strlen(name);
    // The search begins at the first line break, so the status line is never taken for a header.
    // In "HTTP/1.1 200 OK\r\nETag: x" the break is at 15, the name starts at 17 and the colon
    // stands at 21.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        const std::size_t start = at + 2;
        if (head.size() >= start + n + 1 && strncasecmp(head.c_str() + start, name, n) == 0 &&
            head[start + n] == ':') {
            std::size_t v = start + n + 1;
            while (v < head.size() && head[v] == ' ')
                ++v;
            // The last header has no line break after it: find() then gives npos, and substr()
            // cuts the huge count down to the end of the text.
            return head.substr(v, head.find("\r\n", v) - v);
        }
    }
    return {};
}

// Idle with an fd of -1 means no connection; Idle with an open fd means a kept connection waiting
// for nextSend. The tag and the count of answers outlive a reconnection, while the received bytes
// do not.
struct Client {
    enum class Phase { Idle, Connecting, Reading };
    int fd = -1;
    Phase phase = Phase::Idle;
    Clock::time_point nextSend;
    Clock::time_point sentAt;
    std::string in;
    std::string etag;
    long answers = 0;
};

} // namespace

struct LoadRun::State {
    LoadOptions options;
    LoadReport report;
    std::vector<double> latencies;

    // Puts the client back to Idle without touching nextSend, so a lost connection is reopened at
    // the next planned time. Closing twice does no harm.
    void close(Client& c)
    {
        if (c.fd >= 0)
            ::close(c.fd);
        c.fd = -1;
        c.phase = Client::Phase::Idle;
        c.in.clear();
    }

    void send(Client& c, Clock::time_point now)
    {
        std::string request = "GET " + options.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!c.etag.empty())
            request += "If-None-Match: " + c.etag + "\r\n";
        request += "\r\n";
        c.sentAt = now;
        // A request is a few short lines, so a partial send is treated as a failure rather than
        // continued. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
        // SIGPIPE that would end the process.
        if (::send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
            ++report.failures;
            close(c);
            return;
        }
        c.phase = Client::Phase::Reading;
    }

    // True when the answer in c.in is complete (and then consumed).
    bool answerComplete(Client& c, Clock::time_point now)
    {
        const std::size_t headEnd = c.in.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        const std::string head = c.in.substr(0, headEnd);
        // The status code starts at offset 9, after "HTTP/1.1 ". A head too short to hold it gives
        // 0, which is counted under otherStatus.
        const int status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
        const std::string length = headerValue(head, "Content-Length");
        // A 304 has no body even when it names a Content-Length; waiting for those bytes would
        // hang the client until its timeout.
        const std::size_t bodyLength = status == 304 || length.empty() ? 0 : std::stoul(length);
        if (c.in.size() < headEnd + 4 + bodyLength)
            return false;
        c.in.erase(0, headEnd + 4 + bodyLength);
        ++report.requests;
        ++c.answers;
        if (status == 200) {
            ++report.ok;
            c.etag = headerValue(head, "ETag");
        } else if (status == 304) {
            ++report.notModified;
        } else {
            ++report.otherStatus;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(now - c.sentAt).count());
        if (headerValue(head, "Connection") == "close")
            close(c);
        return true;
    }

    void run()
    {
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + options.duration;
        std::vector<int> silent;
        for (int i = 0; i < options.silentClients; ++i) {
            // A blocking socket with a small receive buffer: the answers to the 20 requests soon
            // fill it, and the rest piles up on the server's side.
            const int fd = openSocket(options.port, false, 4096);
            if (fd < 0)
                continue;
            std::string requests;
            for (int k = 0; k < 20; ++k)
                requests += "GET " + options.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            (void)::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL);
            silent.push_back(fd);
        }
        std::vector<Client> clients(static_cast<std::size_t>(options.clients));
        // The first requests are spread over one period instead of arriving together. With 40
        // clients and 500 ms, client 1 starts at 12 ms and client 2 at 25 ms.
        for (std::size_t i = 0; i < clients.size(); ++i)
            clients[i].nextSend =
                start + options.period * static_cast<long>(i) / std::max<long>(1, options.clients);

        std::vector<pollfd> fds;
        std::vector<Client*> owners;
        char buf[65536];
        while (Clock::now() < end) {
            Clock::time_point now = Clock::now();
            for (Client& c : clients) {
                // The 5 s cover connecting as well as reading, since sentAt is set when the
                // connection is begun. The client is Idle afterwards and may reconnect in this
                // same pass.
                if (c.phase != Client::Phase::Idle && now - c.sentAt > std::chrono::seconds(5)) {
                    ++report.failures; // no answer in time
                    close(c);
                }
                if (c.phase != Client::Phase::Idle || c.nextSend > now)
                    continue;
                // Adding the period to the planned time keeps the pace free of drift. A client
                // that is more than a period late starts afresh from now, so missed requests are
                // not sent in a burst.
                c.nextSend += options.period;
                if (c.nextSend < now)
                    c.nextSend = now + options.period;
                if (c.fd < 0) {
                    c.fd = openSocket(options.port, true);
                    if (c.fd < 0) {
                        ++report.failures;
                        continue;
                    }
                    ++report.connections;
                    c.sentAt = now;
                    c.phase = Client::Phase::Connecting;
                } else {
                    send(c, now);
                }
            }
            fds.clear();
            owners.clear();
            // Idle connections are watched too, so that a close by the server is noticed. Entry i
            // of owners belongs to entry i of fds; the pointers hold because clients never changes
            // its size.
            for (Client& c : clients) {
                if (c.fd < 0)
                    continue;
                fds.push_back(
                    {c.fd, static_cast<short>(c.phase == Client::Phase::Connecting ? POLLOUT : POLLIN), 0});
                owners.push_back(&c);
            }
            // The 2 ms bound how long a request that falls due can wait for the next pass.
            if (::poll(fds.data(), fds.size(), 2) <= 0)
                continue;
            now = Clock::now();
            for (std::size_t i = 0; i < fds.size(); ++i) {
                Client& c = *owners[i];
                if (!fds[i].revents)
                    continue;
                if (c.phase == Client::Phase::Connecting) {
                    // A socket becomes writable when its connection fails as well, so only
                    // SO_ERROR tells the two apart.
                    int error = 0;
                    socklen_t len = sizeof error;
                    ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &len);
                    if (error != 0) {
                        ++report.failures;
                        close(c);
                        continue;
                    }
                    const Clock::time_point connected = c.sentAt;
                    send(c, now);
                    c.sentAt = connected; // the latency includes the connection
                    continue;
                }
                // One read per turn is enough: poll() reports the socket again while bytes remain.
                const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                if (n > 0) {
                    c.in.append(buf, static_cast<std::size_t>(n));
                    if (c.phase == Client::Phase::Reading && answerComplete(c, now) && c.fd >= 0)
                        c.phase = Client::Phase::Idle;
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    if (c.phase == Client::Phase::Reading)
                        ++report.failures;
                    close(c); // an idle connection closed by the server: the next poll reconnects
                }
            }
        }
        for (Client& c : clients) {
            close(c);
            report.fewestPerClient =
                &c == &clients.front() ? c.answers : std::min(report.fewestPerClient, c.answers);
        }
        for (const int fd : silent) {
            // Closed by the server: the end of the stream or a reset, after what had come.
            bool closed = false;
            // What is still buffered is read away first. EAGAIN then means that the connection is
            // still open; the bound on the rounds ends the drain if data keeps coming.
            for (int k = 0; k < 10000; ++k) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0)
                    continue;
                closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                break;
            }
            report.silentClosedByServer += closed ? 1 : 0;
            ::close(fd);
        }
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty()) {
            // The index is cut to the last element. With 50 latencies p50 is element 25 and p99
            // element 49, the same as the maximum.
            const auto at = [this](double q) {
                return latencies[std::min(latencies.size() - 1,
                                          static_cast<std::size_t>(q * latencies.size()))];
            };
            report.p50Ms = at(0.50);
            report.p99Ms = at(0.99);
            report.maxMs = latencies.back();
        }
    }
};

LoadRun::LoadRun(LoadOptions options) : m_state(std::make_unique<State>())
{
    m_state->options = std::move(options);
    // The options must be in place before the thread starts. It gets the plain pointer, which
    // stays valid because both the destructor and report() join before the State can go.
    m_thread = std::thread([state = m_state.get()] { state->run(); });
}

// Waits for the run's whole remaining duration; destroying a thread that is still joinable would
// end the program.
LoadRun::~LoadRun()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Joining first makes the thread's writes visible here. A second call finds nothing to join and
// gives the same report.
LoadReport LoadRun::report()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_state->report;
}

} // namespace sp::webtest
