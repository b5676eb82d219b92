/*
 * A test server that serves one loopback TCP client from its own thread: it accepts, sends a "QN "
 * frame, reads replies until ",1\r" appears, then writes "CA" frames on a schedule taken from the
 * steady clock. Start() binds the port and launches run(), and the test then connects to Port().
 * sent(), finished() and sentAtNs() report progress; m_sentAt is read under m_lock because run()
 * appends to it. The destructor sets m_stop, which every loop in run() checks, and joins the
 * thread before closing the listener.
 */
#include "pacedaudioserver.h"

#include "audio/core/audioframeparser.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qev {

namespace {

using SteadyClock = std::chrono::steady_clock;

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

// Waits up to ms for fd to be ready for events; false on a timeout or an error.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, ms) == 1 && (p.revents & events);
}

// Sends in pieces until all bytes are out; each piece waits at most 5 seconds to be writable, and
// MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (!waitFor(fd, POLLOUT, 5000))
            return false;
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

PacedAudioServer::PacedAudioServer(Plan plan)
    : m_plan(std::move(plan)) {}

PacedAudioServer::~PacedAudioServer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

// Rounds up: 1300 bytes with 5 blocks per frame (325 bytes) give 4 frames, and 1301 give 5, the
// last holding one byte.
int PacedAudioServer::frames() const {
    const qsizetype perFrame = qsizetype(m_plan.blocksPerFrame) * 65;
    return int((m_plan.stream.size() + perFrame - 1) / perFrame);
}

QList<qint64> PacedAudioServer::sentAtNs() const {
    std::lock_guard lock(m_lock);
    return m_sentAt;
}

bool PacedAudioServer::Start() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return false;
    // The zeroed address leaves port 0, so the system picks a free port, which getsockname reads
    // back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listener, 1) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return false;
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

void PacedAudioServer::run() {
    const auto done = [this] { m_finished = true; };
    // Every wait is bounded and gives way to the destructor.
    int peer = -1;
    for (int waited = 0; peer < 0 && waited < 20000 && !m_stop; waited += 100) {
        if (waitFor(m_listener, POLLIN, 100))
            peer = ::accept(m_listener, nullptr, nullptr);
    }
    if (peer < 0)
        return done();
    // Disables Nagle's algorithm so each small frame leaves at once and send times follow the
    // schedule.
    const int one = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QByteArray heard;
    if (writeAll(peer, EncodeAudioFrame("QN "))) {
        for (int waited = 0; !heard.contains(",1\r") && waited < 20000 && !m_stop; waited += 50) {
            if (!waitFor(peer, POLLIN, 50))
                continue;
            char buf[256];
            const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            heard.append(buf, qsizetype(n));
        }
    }
    if (heard.contains(",1\r")) {
        const auto start = SteadyClock::now();
        const int frameMs = m_plan.blocksPerFrame * 40;
        const qsizetype perFrame = qsizetype(m_plan.blocksPerFrame) * 65;
        for (int i = 0; i < frames() && !m_stop; ++i) {
            // Frames go in groups of together, at blocksPerFrame * 40 ms per frame; with 5 blocks
            // and together 2, frames 0 and 1 are due at 0 ms and frames 2 and 3 at 400 ms. A frame
            // due inside the stall is moved to its end: with stallAtMs 1000 and stallMs 500,
            // frames due from 1000 to 1400 ms all go at 1500.
            qint64 dueMs = qint64(i / m_plan.together * m_plan.together) * frameMs;
            if (m_plan.stallAtMs >= 0 && dueMs >= m_plan.stallAtMs &&
                dueMs < m_plan.stallAtMs + m_plan.stallMs)
                dueMs = m_plan.stallAtMs + m_plan.stallMs;
            const auto due = start + std::chrono::milliseconds(dueMs);
            while (SteadyClock::now() < due && !m_stop)
                std::this_thread::sleep_for(qMin(std::chrono::nanoseconds(due - SteadyClock::now()),
                                                 std::chrono::nanoseconds(std::chrono::milliseconds(20))));
            const QByteArray body = "CA 1,2,0,0,16,8000," + QByteArray::number(i + 1) + ",20," +
                                    m_plan.stream.mid(i * perFrame, perFrame);
            if (!writeAll(peer, EncodeAudioFrame(body)))
                break;
            {
                std::lock_guard lock(m_lock);
                m_sentAt.append(nowNs());
            }
            ++m_sent;
        }
    }
    // finished() turns true on every path, including a failed accept or handshake, before the
    // connection is closed.
    done();
    // The connection stays open until the test is done with it.
    while (!m_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::close(peer);
}

} // namespace qev
