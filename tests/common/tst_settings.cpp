// The settings store: which file answers, owner-only permissions of the per-user store, and
// the user's values with their defaults.
#include "common/settingsstore.h"
#include "common/usersettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace qev;

namespace {

// On a failed open, QVERIFY returns only from this helper; the failure is recorded and the calling
// test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing or unreadable file reads as empty, so contains() checks on it fail rather than
// erroring.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests how SettingsStore chooses its configuration source among the ini beside the executable,
// the system file and the per-user store, and the user values kept in the per-user store.
class TestSettings : public QObject {
    Q_OBJECT

    // A fresh folder for every test function and row: Qt keeps a parsed copy of each settings
    // file by path and trusts it while size and modification time stay the same, so two rows
    // writing equal-sized files to one path within a timestamp tick would read each other's.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The first path is the ini beside the executable and the second is the per-user file; its cfg
    // folder is not made by init, so the store or the test must create it.
    SettingsStore::Paths paths() const {
        return {m_dir->filePath(QStringLiteral("bin/qevreal.ini")),
                m_dir->filePath(QStringLiteral("cfg/QEV2016/QEV2016.ini"))};
    }

private slots:
    // Only the bin folder is made, so the ini beside the executable can be written there.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("bin"))));
    }
    void cleanup() { m_dir.reset(); }

    // With no ini beside the executable, config() reads the user store, and a value set through
    // user() shows there at once.
    void configFromUserStoreWithoutIni() {
        SettingsStore store(paths());
        QVERIFY(!store.usesIniBesideExecutable());
        store.user().setValue(QStringLiteral("Uri/Login"), QStringLiteral("http://user/"));
        QCOMPARE(store.config().value(QStringLiteral("Uri/Login")).toString(),
                 QStringLiteral("http://user/"));
    }

    // The ini beside the executable answers config(), so the user's Login is not seen there, yet
    // SaveVolume still goes to the per-user file, and a new store reads level 1 back.
    void configFromIniBesideExecutable() {
        writeFile(paths().iniBesideExecutable,
                  "[Uri]\nLogin=http://ini/login\nAlarmSetting=http://ini/alarm\n");
        SettingsStore store(paths());
        store.user().setValue(QStringLiteral("Uri/Login"), QStringLiteral("http://user/"));
        QVERIFY(store.usesIniBesideExecutable());
        QCOMPARE(store.config().value(QStringLiteral("Uri/Login")).toString(),
                 QStringLiteral("http://ini/login"));
        QCOMPARE(store.config().value(QStringLiteral("Uri/AlarmSetting")).toString(),
                 QStringLiteral("http://ini/alarm"));
        // The user's own values stay in the per-user store even then.
        SaveVolume(store.user(), 1);
        store.sync();
        QVERIFY(!readFile(paths().iniBesideExecutable).contains("Volume"));
        QVERIFY(readFile(paths().userFile).contains("Volume=1"));
        QCOMPARE(LoadVolume(SettingsStore(paths()).user()), 1);
    }

    // The installed program's file under /etc: used when no ini is beside the executable, never
    // written, and the ini beside the executable still wins over it.
    void configSources_data() {
        QTest::addColumn<bool>("iniBeside");
        QTest::addColumn<bool>("systemFile");
        QTest::addColumn<QString>("login");
        // Each row also sets Login in the user store to "user:11120"; the expected login shows
        // which of the three sources config() answered from.
        QTest::newRow("system file") << false << true << QStringLiteral("system:11120");
        QTest::newRow("ini beside wins") << true << true << QStringLiteral("ini:11120");
        QTest::newRow("neither: user store") << false << false << QStringLiteral("user:11120");
    }
    void configSources() {
        QFETCH(bool, iniBeside);
        QFETCH(bool, systemFile);
        QFETCH(QString, login);
        SettingsStore::Paths p = paths();
        p.systemFile = m_dir->filePath(QStringLiteral("etc/qevreal/qevreal.ini"));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("etc/qevreal"))));
        if (iniBeside)
            writeFile(p.iniBesideExecutable, "[Uri]\nLogin=ini:11120\n");
        if (systemFile)
            writeFile(p.systemFile, "[Uri]\nLogin=system:11120\n");
        // Taken before any store exists; when the system file is absent this is empty, and it must
        // still read empty at the end, meaning the store did not create it.
        const QByteArray systemBefore = readFile(p.systemFile);
        {
            // The store is destroyed at the end of this block, so whatever it would write is on
            // disk before the final comparison.
            SettingsStore store(p);
            store.user().setValue(QStringLiteral("Uri/Login"), QStringLiteral("user:11120"));
            // The system file is used only when it exists and no ini sits beside the executable.
            QCOMPARE(store.usesSystemFile(), systemFile && !iniBeside);
            QCOMPARE(store.config().value(QStringLiteral("Uri/Login")).toString(), login);
            SaveVolume(store.user(), 2);
        }
        QCOMPARE(readFile(p.systemFile), systemBefore);
    }

    void userStoreIsOwnerOnly() {
        // Clearing the umask lets the store's own permissions show, instead of what the process
        // mask would remove; the old mask is restored afterwards.
        const mode_t old = umask(0);
        {
            SettingsStore store(paths());
            store.user().setValue(QLatin1StringView(UserKeys::Password), QStringLiteral("ciphered"));
            store.sync();
        }
        umask(old);
        const QString file = paths().userFile;
        // User, group and other bits (the owner bits mirror the user bits on Unix).
        QCOMPARE(QFile::permissions(file) & 0x0777, QFile::Permissions(QFile::ReadUser | QFile::WriteUser));
        // The folder the store creates must be owner-only as well: read, write and search for the
        // user alone.
        const QString folder = QFileInfo(file).absolutePath();
        QCOMPARE(QFile::permissions(folder) & 0x0777,
                 QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        QCOMPARE(SettingsStore(paths()).user().value(QLatin1StringView(UserKeys::Password)).toString(),
                 QStringLiteral("ciphered"));
    }

    // Missing, non-numeric and empty values give the default level 3; a 7 comes back as written,
    // with no clamping on load.
    void loadVolume_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("level");
        QTest::newRow("missing") << QByteArray() << 3;
        QTest::newRow("0") << QByteArrayLiteral("[General]\nVolume=0\n") << 0;
        QTest::newRow("2") << QByteArrayLiteral("[General]\nVolume=2\n") << 2;
        QTest::newRow("7 unchanged") << QByteArrayLiteral("[General]\nVolume=7\n") << 7;
        QTest::newRow("not a number") << QByteArrayLiteral("[General]\nVolume=loud\n") << 3;
        QTest::newRow("empty") << QByteArrayLiteral("[General]\nVolume=\n") << 3;
    }
    void loadVolume() {
        QFETCH(QByteArray, ini);
        QFETCH(int, level);
        // An empty ini means no file is written at all, which is the missing case; the user file's
        // folder is made first because init makes only bin.
        if (!ini.isEmpty()) {
            QDir().mkpath(QFileInfo(paths().userFile).absolutePath());
            writeFile(paths().userFile, ini);
        }
        SettingsStore store(paths());
        QCOMPARE(LoadVolume(store.user()), level);
    }

    // Level 0 must survive a save, sync and reload by a new store, kept apart from the default 3.
    void saveVolumeRoundTrip() {
        {
            SettingsStore store(paths());
            SaveVolume(store.user(), 0);
            store.sync();
        }
        SettingsStore again(paths());
        QCOMPARE(LoadVolume(again.user()), 0);
    }

    // before is the starting value of both flags. Missing or unreadable values keep it,
    // "true"/"false" and 1/0 are read, each key stands on its own, and keys under [General]
    // instead of [Tweaks] are ignored.
    void loadTweaks_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("disableAudio");
        QTest::addColumn<bool>("systemLog");
        QTest::newRow("missing keeps false") << QByteArray() << false << false << false;
        QTest::newRow("missing keeps true") << QByteArray() << true << true << true;
        QTest::newRow("true") << QByteArrayLiteral("[Tweaks]\nDisableAudio=true\nSystemLog=true\n") << false
                              << true << true;
        QTest::newRow("numbers") << QByteArrayLiteral("[Tweaks]\nDisableAudio=1\nSystemLog=0\n") << true
                                 << true << false;
        QTest::newRow("each on its own")
            << QByteArrayLiteral("[Tweaks]\nSystemLog=false\n") << true << true << false;
        QTest::newRow("unreadable keeps")
            << QByteArrayLiteral("[Tweaks]\nDisableAudio=perhaps\nSystemLog=\n") << true << true << true;
        QTest::newRow("outside the subgroup")
            << QByteArrayLiteral("[General]\nSystemLog=true\n") << false << false << false;
    }
    void loadTweaks() {
        QFETCH(QByteArray, ini);
        QFETCH(bool, before);
        QFETCH(bool, disableAudio);
        QFETCH(bool, systemLog);
        if (!ini.isEmpty()) {
            QDir().mkpath(QFileInfo(paths().userFile).absolutePath());
            writeFile(paths().userFile, ini);
        }
        SettingsStore store(paths());
        // Both flags start equal to before, so a kept value is seen as before.
        Tweaks tweaks{before, before};
        LoadTweaks(store.user(), tweaks);
        QCOMPARE(tweaks.disableAudio, disableAudio);
        QCOMPARE(tweaks.systemLog, systemLog);
    }

    // Loading tweaks must not write them back: after a save and sync the file holds Volume=2 but
    // no Tweaks group.
    void loadTweaksNeverCreatesThem() {
        SettingsStore store(paths());
        Tweaks tweaks;
        LoadTweaks(store.user(), tweaks);
        SaveVolume(store.user(), 2);
        store.sync();
        QVERIFY(readFile(paths().userFile).contains("Volume=2"));
        QVERIFY(!readFile(paths().userFile).contains("Tweaks"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
