/*
 * Runs a private dbus-daemon from a config written into a temporary home and, on request, a
 * gnome-keyring-daemon on that bus, so tests reach a Secret Service of their own. startBus must
 * come first: it writes the config, reads the address the daemon prints and sets this process's
 * DBUS_SESSION_BUS_ADDRESS. environment() then gives that address and the temporary home to the
 * keyring and to secret-tool. startKeyring waits until a separate probe connection sees the
 * secrets name owned. stop ends the keyring before the bus, and the destructor calls it.
 */
#include "privatekeyring.h"

#include "common/pumpwait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <sys/types.h>

namespace qev {

namespace {

// A session bus that activates nothing: a Secret Service exists only while our daemon runs.
constexpr char kBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

void StopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    // SIGCONT first, so a child frozen by freezeKeyring can act on the SIGTERM from terminate(); a
    // stopped process would only sit out the wait.
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGCONT);
    process.terminate();
    // Up to 5 s for a clean exit, then a hard kill with up to 3 s more.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

PrivateKeyring::~PrivateKeyring() {
    stop();
}

QProcessEnvironment PrivateKeyring::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    // Home and XDG paths all point into the temporary dir, so the keyring keeps its files there;
    // XDG_RUNTIME_DIR is that same dir, which startBus makes owner-only.
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

bool PrivateKeyring::startBus() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_home.isValid()) {
        m_why = QStringLiteral("dbus-daemon is not installed (scripts/install-deps installs it)");
        return false;
    }
    // Owner-only, since the dir is also the runtime dir and holds the bus socket.
    QFile::setPermissions(m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString configPath = m_home.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QString::fromLatin1(kBusConfig).arg(m_home.path()).toUtf8()) < 0) {
        m_why = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.close();
    m_bus.start(daemon, {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
    // Waits up to 10 s for a whole line or for the daemon to exit; the second canReadLine tells a
    // daemon that died without printing apart from one that printed.
    const bool addressed =
        PumpWait([&] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; }, 10000) &&
        m_bus.canReadLine();
    if (!addressed) {
        m_why = QStringLiteral("dbus-daemon printed no address: ") +
                QString::fromLocal8Bit(m_bus.readAllStandardError());
        stop();
        return false;
    }
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    // Later session-bus connections in this process go to the private bus, so this has to happen
    // before anything connects.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
    return true;
}

bool PrivateKeyring::secretsOwned() const {
    // A connection of its own, so this process's session connection is not made early.
    QDBusConnection probe = QDBusConnection::connectToBus(m_address, QStringLiteral("qev-keyring-probe"));
    const bool owned =
        probe.isConnected() && probe.interface() &&
        probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    // Dropping the named connection lets each poll of the probe reconnect afresh.
    QDBusConnection::disconnectFromBus(QStringLiteral("qev-keyring-probe"));
    return owned;
}

bool PrivateKeyring::startKeyring() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty()) {
        m_why = QStringLiteral("gnome-keyring-daemon is not installed (scripts/install-deps installs it)");
        return false;
    }
    m_keyring.setProcessEnvironment(environment());
    m_keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                             QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000)) {
        m_why = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
        return false;
    }
    // A non-empty unlock password creates the "login" collection.
    m_keyring.write("qev-test-keyring");
    // Closing stdin ends the password input.
    m_keyring.closeWriteChannel();
    // Up to 15 s; the second check fails the start when the daemon exited rather than taking the
    // name.
    if (!PumpWait([&] { return secretsOwned() || m_keyring.state() == QProcess::NotRunning; }, 15000) ||
        m_keyring.state() == QProcess::NotRunning) {
        m_why = QStringLiteral("the keyring did not take the Secret Service name: ") +
                QString::fromLocal8Bit(m_keyring.readAllStandardError());
        stopKeyring();
        return false;
    }
    return true;
}

void PrivateKeyring::freezeKeyring(bool frozen) {
    // processId is 0 when no daemon runs, so nothing is signalled then.
    if (m_keyring.processId() > 0)
        ::kill(pid_t(m_keyring.processId()), frozen ? SIGSTOP : SIGCONT);
}

void PrivateKeyring::stopKeyring() {
    StopProcess(m_keyring);
}

void PrivateKeyring::stop() {
    stopKeyring();
    StopProcess(m_bus);
}

QString PrivateKeyring::lookup(const QStringList& attributes) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStandardPaths::findExecutable(QStringLiteral("secret-tool")),
               QStringList{QStringLiteral("lookup")} + attributes);
    // Bounded, so a frozen keyring cannot hang the test; on timeout the tool is killed and a
    // marker text returned instead of its output.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(3000);
        return QStringLiteral("<secret-tool did not answer>");
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace qev
