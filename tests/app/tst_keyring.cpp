// The saved password in a real keyring: a gnome-keyring daemon on a private session bus, started
// and stopped by this test; the enciphered user store when no keyring is there or none answers.
#include "app/credentialstore.h"
#include "app/keychainsecretstore.h"
#include "privatekeyring.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using namespace std::chrono_literals;

namespace {
const QString kService = QStringLiteral("QEV2016-test");
const QString kKey = QStringLiteral("password");
const QString kPasswordKey = QStringLiteral("password");
} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

    PrivateKeyring m_keyring;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_user;

    QSettings& freshUser() {
        m_user.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_user =
            std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        return *m_user;
    }
    QString inKeyring() {
        KeychainSecretStore store(kService, kKey);
        QString secret;
        return store.Read(secret) == SecretStore::Outcome::Done ? secret : QStringLiteral("<none>");
    }

private slots:
    void initTestCase() { QVERIFY2(m_keyring.startBus(), qPrintable(m_keyring.why())); }
    void cleanupTestCase() { m_keyring.stop(); }

    // No Secret Service on the bus: the password stays enciphered in the user store, silently.
    void noKeyringKeepsTheUserStore() {
        QSettings& user = freshUser();
        KeychainSecretStore store(kService, kKey);
        SaveCredentials(user, {true, QStringLiteral("1001"), QStringLiteral("demo")}, &store);
        const QString stored = user.value(kPasswordKey).toString();
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored != QStringLiteral("demo"));
        const Credentials back = LoadCredentials(user, &store);
        QVERIFY(back.ticked);
        QCOMPARE(back.id, QStringLiteral("1001"));
        QCOMPARE(back.password, QStringLiteral("demo"));
        SaveCredentials(user, {false, QStringLiteral("1001"), QStringLiteral("demo")}, &store);
        QVERIFY(!user.contains(kPasswordKey));
        QCOMPARE(LoadCredentials(user, &store).password, QString());
    }

    void startTheKeyring() { QVERIFY2(m_keyring.startKeyring(), qPrintable(m_keyring.why())); }

    void saving_data() {
        QTest::addColumn<QString>("oldWay");      // a password saved enciphered in the user store
        QTest::addColumn<QString>("keyringHeld"); // what the keyring held before
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("keyringAfter");
        QTest::addColumn<QString>("loadedAfter");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("ticked goes to the keyring")
            << QString() << QString() << true << QStringLiteral("demo") << QStringLiteral("demo");
        QTest::newRow("an old-way password moves into the keyring")
            << QStringLiteral("old") << QString() << true << QStringLiteral("demo") << QStringLiteral("demo");
        QTest::newRow("a new password replaces the keyring's")
            << QString() << QStringLiteral("older") << true << QStringLiteral("demo")
            << QStringLiteral("demo");
        QTest::newRow("unticking clears both")
            << QStringLiteral("old") << QStringLiteral("older") << false << none << QString();
    }
    void saving() {
        QFETCH(QString, oldWay);
        QFETCH(QString, keyringHeld);
        QFETCH(bool, ticked);
        QFETCH(QString, keyringAfter);
        QFETCH(QString, loadedAfter);
        QSettings& user = freshUser();
        KeychainSecretStore store(kService, kKey);
        store.Remove();
        if (!keyringHeld.isEmpty())
            QCOMPARE(store.Write(keyringHeld), SecretStore::Outcome::Done);
        if (!oldWay.isEmpty()) {
            SaveCredentials(user, {true, QStringLiteral("1001"), oldWay});
            // The password saved the old way is the one shown until the next save.
            QCOMPARE(LoadCredentials(user, &store).password, oldWay);
        }

        SaveCredentials(user, {ticked, QStringLiteral("1001"), QStringLiteral("demo")}, &store);

        QVERIFY(!user.contains(kPasswordKey));
        QCOMPARE(user.contains(QStringLiteral("id")), ticked);
        QCOMPARE(inKeyring(), keyringAfter);
        const Credentials back = LoadCredentials(user, &store);
        QCOMPARE(back.ticked, ticked);
        QCOMPARE(back.password, loadedAfter);
    }

    // The secret is really in the daemon's collection, not in a store of this process.
    void theDaemonHoldsTheSecret() {
        KeychainSecretStore store(kService, kKey);
        QCOMPARE(store.Write(QStringLiteral("in-the-daemon")), SecretStore::Outcome::Done);
        QCOMPARE(m_keyring.lookup({QStringLiteral("server"), kService, QStringLiteral("user"), kKey}),
                 QStringLiteral("in-the-daemon"));
    }

    // A keyring that does not answer: the save falls back within the bound, that newer password
    // wins over the keyring's stale one, and the next save with the keyring back moves it.
    void aSilentKeyringFallsBack() {
        QSettings& user = freshUser();
        KeychainSecretStore quick(kService, kKey, 300ms);
        QCOMPARE(quick.Write(QStringLiteral("stale")), SecretStore::Outcome::Done);
        m_keyring.freezeKeyring(true);
        SaveCredentials(user, {true, QStringLiteral("1001"), QStringLiteral("fresh")}, &quick);
        QVERIFY(user.contains(kPasswordKey));
        QCOMPARE(LoadCredentials(user, &quick).password, QStringLiteral("fresh"));
        m_keyring.freezeKeyring(false);
        QCOMPARE(LoadCredentials(user, &quick).password, QStringLiteral("fresh"));
        KeychainSecretStore store(kService, kKey);
        SaveCredentials(user, {true, QStringLiteral("1001"), QStringLiteral("fresh")}, &store);
        QVERIFY(!user.contains(kPasswordKey));
        QCOMPARE(inKeyring(), QStringLiteral("fresh"));
    }
};

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
