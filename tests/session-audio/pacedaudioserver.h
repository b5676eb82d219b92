#pragma once

#include <QByteArray>
#include <QList>
#include <atomic>
#include <mutex>
#include <thread>

namespace qev {

// A stand-in audio server on a thread of its own (so a stalled GUI thread in the test does not
// stall it): on loopback it asks for the subscription with "QN", and once audio is wanted sends
// a GSM stream as "CA" frames of blocksPerFrame 65-byte blocks in real time, 16-bit at 8000 Hz.
class PacedAudioServer {
public:
    struct Plan {
        QByteArray stream; // whole 65-byte GSM blocks
        int blocksPerFrame = 5;
        int together = 1;   // frames sent at once, every together frames' time
        int stallAtMs = -1; // an arrival stall: nothing is sent from here...
        int stallMs = 0;    // ...for this long; what was held back then goes at once
    };

    explicit PacedAudioServer(Plan plan);
    ~PacedAudioServer();
    PacedAudioServer(const PacedAudioServer&) = delete;
    PacedAudioServer& operator=(const PacedAudioServer&) = delete;

    // Listens on an ephemeral loopback port and starts the thread; false when it cannot.
    bool Start();
    quint16 Port() const { return m_port; }
    int frames() const;
    int sent() const { return m_sent.load(); }
    bool finished() const { return m_finished.load(); }
    // Steady-clock nanoseconds at which each frame was written.
    QList<qint64> sentAtNs() const;

private:
    void run();

    Plan m_plan;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_sent{0};
    mutable std::mutex m_lock;
    QList<qint64> m_sentAt;
};

} // namespace qev
