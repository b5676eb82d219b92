#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qev {

// A private D-Bus session bus (no service activation) and, on request, a gnome-keyring daemon
// serving the Secret Service on it, both children of the test and stopped by their process ids.
// start() points this process's session bus at the private one, before anything connects.
class PrivateKeyring {
public:
    PrivateKeyring() = default;
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // False (with why()) when the bus cannot be started here.
    bool startBus();
    // Starts the keyring daemon with an unlocked "login" collection; waits until it owns the
    // Secret Service name.
    bool startKeyring();
    void stopKeyring();
    // Freezes or thaws the keyring daemon (SIGSTOP / SIGCONT): a keyring that does not answer.
    void freezeKeyring(bool frozen);
    void stop();

    // What secret-tool finds under the given attributes in the private keyring ("" when none).
    QString lookup(const QStringList& attributes) const;
    const QString& why() const { return m_why; }

private:
    QProcessEnvironment environment() const;
    bool secretsOwned() const;

    QTemporaryDir m_home;
    QString m_address;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_why;
};

} // namespace qev
