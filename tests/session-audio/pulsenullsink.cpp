/*
 * Runs a private pulseaudio daemon with a null sink named qevnull in a temporary runtime folder,
 * and records that sink's monitor with parec. start() launches the daemon and waits for its socket
 * and for a successful pactl info before pointing this process's XDG_RUNTIME_DIR and PULSE_SERVER
 * at it; startRecording() needs the daemon running. Recorded bytes accumulate in m_recorded, while
 * m_arrivals gets each chunk's end offset and steady-clock arrival. stop() ends the recorder
 * before the daemon, can be called again, and is called by the destructor.
 */
#include "pulsenullsink.h"

#include "common/pumpwait.h"

#include <QFile>
#include <QStandardPaths>
#include <chrono>
#include <csignal>
#include <sys/types.h>

namespace qev {

PulseNullSink::~PulseNullSink() {
    stop();
}

// Offsets are ascending because m_recorded only grows between clears, so the first piece ending
// past offset holds it; with pieces ending at 640 and 1280, offset 700 gives the second piece's
// time. At 16000 Hz 16-bit mono, 32 bytes make one millisecond. Offsets past the last piece,
// including bytes read by stopRecording(), give -1.
qint64 PulseNullSink::arrivalNs(qsizetype offset) const {
    for (const auto& [end, ns] : m_arrivals) {
        if (offset < end)
            return ns;
    }
    return -1;
}

// The daemon and every client get this environment, so they agree on the socket path under the
// temporary folder.
QProcessEnvironment PulseNullSink::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    env.insert(QStringLiteral("HOME"), m_runtime->path());
    env.insert(QStringLiteral("PULSE_SERVER"),
               QStringLiteral("unix:") + m_runtime->path() + QStringLiteral("/pulse/native"));
    // The sanitizer build's leak report on the daemon's children is not ours to judge.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

bool PulseNullSink::start() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (daemon.isEmpty() || parec.isEmpty()) {
        m_why = QStringLiteral("pulseaudio or parec is not installed (scripts/install-deps installs them)");
        return false;
    }
    m_runtime = std::make_unique<QTemporaryDir>();
    if (!m_runtime->isValid()) {
        m_why = QStringLiteral("no temporary folder for the daemon");
        return false;
    }
    QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment env = environment();
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // -n skips the default configuration script, so only the null sink and the unix-socket
    // protocol are loaded; the other flags keep the daemon in the foreground as a child and stop
    // it from exiting when idle.
    m_daemon.start(daemon, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--disallow-exit"), QStringLiteral("-n"),
                            QStringLiteral("--load=module-null-sink sink_name=qevnull"),
                            QStringLiteral("--load=module-native-protocol-unix")});
    if (!m_daemon.waitForStarted(5000)) {
        m_why = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    const QString socket = m_runtime->path() + QStringLiteral("/pulse/native");
    // The wait also ends if the daemon dies, and the second state check tells that case apart from
    // the socket appearing.
    if (!PumpWait([&] { return QFile::exists(socket) || m_daemon.state() != QProcess::Running; }, 10000) ||
        m_daemon.state() != QProcess::Running) {
        m_why = QStringLiteral("pulseaudio did not come up: ") + QString::fromLocal8Bit(m_daemon.readAll());
        stop();
        return false;
    }
    // The socket appears before the daemon answers; Qt connects only once, so wait for an answer.
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    // If pactl is not found, every probe fails, so the start fails here too.
    const bool answers = PumpWait(
        [&] {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start(pactl, {QStringLiteral("info")});
            return probe.waitForFinished(3000) && probe.exitCode() == 0;
        },
        10000);
    if (!answers) {
        m_why = QStringLiteral("pulseaudio does not answer");
        stop();
        return false;
    }
    // Everything this process opens from now on talks to the private daemon.
    for (const QString& key : {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("PULSE_SERVER")})
        qputenv(key.toLatin1().constData(), env.value(key).toLocal8Bit());
    return true;
}

// The recorder is killed outright, while the daemon gets a terminate and 5 seconds before a kill.
void PulseNullSink::stop() {
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.kill();
        m_recorder.waitForFinished(3000);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
}

// A running recording is stopped and its bytes are dropped. Earlier signal connections are removed
// first, so each chunk is appended once even after several recordings.
bool PulseNullSink::startRecording(int rate) {
    if (m_recorder.state() != QProcess::NotRunning)
        stopRecording();
    m_recorded.clear();
    m_arrivals.clear();
    m_recorder.setProcessEnvironment(environment());
    QObject::disconnect(&m_recorder, nullptr, nullptr, nullptr);
    QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, [this] {
        m_recorded += m_recorder.readAllStandardOutput();
        m_arrivals.append({m_recorded.size(), std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count()});
    });
    m_recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                     {QStringLiteral("--device=qevnull.monitor"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=") + QString::number(rate), QStringLiteral("--channels=1"),
                      QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(5000))
        return false;
    // Connected once the monitor's first bytes arrive; from then on the sink runs in small blocks.
    PumpWait([this] { return !m_recorded.isEmpty(); }, 5000);
    return true;
}

QByteArray PulseNullSink::stopRecording() {
    // parec writes out what it holds only when interrupted, not when terminated.
    if (m_recorder.processId() > 0)
        ::kill(pid_t(m_recorder.processId()), SIGINT);
    if (!m_recorder.waitForFinished(3000)) {
        m_recorder.kill();
        m_recorder.waitForFinished(3000);
    }
    m_recorded += m_recorder.readAllStandardOutput();
    return m_recorded;
}

} // namespace qev
