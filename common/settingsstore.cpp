/*
 * Decides which ini file supplies configuration and which holds per-user values, opening each
 * QSettings lazily on first request and keeping the per-user file and its folder owner-only.
 * config() re-checks which files exist on every call, so an ini that appears later takes over from
 * the next call. Opened QSettings objects stay alive for the store's life, and the writable ones
 * are flushed on sync() or destruction.
 */
#include "common/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qev {

namespace {

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

// Creates the folder and an empty file when none exists, so the permissions are set before
// QSettings first writes a value.
void makeOwnerOnly(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, kOwnerFolder);
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(file, kOwnerFile);
}

} // namespace

SettingsStore::Paths SettingsStore::defaultPaths() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // QEV_SYSCONF_FROM_BIN: the system configuration folder relative to the installed program's
    // folder ("../../etc" for /usr/bin and /etc).
    return {
        QDir(exeDir).filePath(exeName + QStringLiteral(".ini")),
        QDir(configDir).filePath(QStringLiteral("QEV2016/QEV2016.ini")),
        QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(QEV_SYSCONF_FROM_BIN "/qevreal/qevreal.ini")))};
}

SettingsStore::SettingsStore(Paths paths)
    : m_paths(std::move(paths)) {}

SettingsStore::~SettingsStore() {
    sync();
}

bool SettingsStore::usesIniBesideExecutable() const {
    return !m_paths.iniBesideExecutable.isEmpty() && QFileInfo(m_paths.iniBesideExecutable).isFile();
}

bool SettingsStore::usesSystemFile() const {
    return !usesIniBesideExecutable() && !m_paths.systemFile.isEmpty() &&
           QFileInfo(m_paths.systemFile).isFile();
}

QSettings& SettingsStore::config() {
    if (usesSystemFile()) {
        if (!m_system)
            m_system = std::make_unique<QSettings>(m_paths.systemFile, QSettings::IniFormat);
        return *m_system;
    }
    // With neither file present, configuration and user values share the one per-user QSettings
    // object.
    if (!usesIniBesideExecutable())
        return user();
    if (!m_ini)
        m_ini = std::make_unique<QSettings>(m_paths.iniBesideExecutable, QSettings::IniFormat);
    return *m_ini;
}

QSettings& SettingsStore::user() {
    if (!m_user) {
        makeOwnerOnly(m_paths.userFile);
        // makeOwnerOnly runs before the QSettings is built, so the file already exists as 0600
        // before anything is written to it.
        m_user = std::make_unique<QSettings>(m_paths.userFile, QSettings::IniFormat);
    }
    return *m_user;
}

void SettingsStore::sync() {
    if (m_ini)
        m_ini->sync();
    if (m_user) {
        m_user->sync();
        // Saving replaces the file; keep it owner-only whatever the umask.
        QFile::setPermissions(m_paths.userFile, kOwnerFile);
    }
}

} // namespace qev
