// The window's small parts: size from the screen, saved credentials, one instance per user,
// the configuration keys and the opening-time text.
#include "app/appconfig.h"
#include "app/centerform.h"
#include "app/credentialstore.h"
#include "app/instancelock.h"
#include "app/linehealth.h"
#include "app/lotdownloads.h"
#include "app/windowsize.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qev;

// Registering both types lets QTest::addColumn and QFETCH carry them as row data in the
// line-health table below.
Q_DECLARE_METATYPE(qev::LineHealthInputs)
Q_DECLARE_METATYPE(qev::LineHealth)

class TestWindowParts : public QObject {
    Q_OBJECT

private slots:
    // Per the rows, a 1024 x 768 screen gets a client exactly its own size, the other 1024-wide
    // screens get 1008 x 730 shifted 8 pixels left, and every other screen listed gets 1024 x 730
    // with no shift. The caption flag varies within these groups, so all three outputs are checked
    // separately.
    void windowSize_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("captioned");
        QTest::addColumn<int>("offset");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(1024, 768) << false << 0;
        QTest::newRow("1024 x 600") << QSize(1024, 600) << QSize(1008, 730) << false << -8;
        QTest::newRow("1024 x 800") << QSize(1024, 800) << QSize(1008, 730) << true << -8;
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QSize(1024, 730) << true << 0;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QSize(1024, 730) << false << 0;
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(1024, 730) << false << 0;
    }
    void windowSize() {
        QFETCH(QSize, screen);
        QFETCH(QSize, client);
        QFETCH(bool, captioned);
        QFETCH(int, offset);
        const WindowSize s = WindowSizeFor(screen);
        QCOMPARE(s.client, client);
        QCOMPARE(s.captioned, captioned);
        QCOMPARE(s.horizontalOffset(), offset);
    }

    // With the box ticked, the ID comes back with its surrounding blanks intact. Unticked, both ID
    // and password come back empty.
    void credentials_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("storedPassword");
        QTest::newRow("ticked keeps the ID as typed")
            << true << QStringLiteral(" 1001 ") << QStringLiteral("demo");
        QTest::newRow("unticked forgets") << false << QString() << QString();
    }
    void credentials() {
        QFETCH(bool, ticked);
        QFETCH(QString, storedId);
        QFETCH(QString, storedPassword);
        QTemporaryDir dir;
        QSettings user(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        // A ticked set is saved first, so the unticked row shows that a later save wipes what was
        // stored, not just that nothing was written.
        SaveCredentials(user, {true, QStringLiteral("old"), QStringLiteral("old")});
        SaveCredentials(user, {ticked, QStringLiteral(" 1001 "), QStringLiteral("demo")});
        const Credentials back = LoadCredentials(user);
        QCOMPARE(back.ticked, ticked);
        QCOMPARE(back.id, storedId);
        QCOMPARE(back.password, storedPassword);
        // When ticked, the raw "password" value must differ from the typed password, so it is not
        // kept as plain text. The unticked row skips this check.
        QVERIFY(user.value(QStringLiteral("password")).toString() != QStringLiteral("demo") || !ticked);
        // The "sp" key mirrors the tick box as a boolean.
        QCOMPARE(user.value(QStringLiteral("sp")).toBool(), ticked);
    }
    // A stored password that cannot be decoded as base64 loads as an empty password. The tick and
    // the ID still load from "registerPassword" and "id".
    void credentialsThatDoNotDecipher() {
        QTemporaryDir dir;
        QSettings user(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        user.setValue(QStringLiteral("registerPassword"), true);
        user.setValue(QStringLiteral("id"), QStringLiteral("1001"));
        user.setValue(QStringLiteral("password"), QStringLiteral("%%%not base64"));
        const Credentials back = LoadCredentials(user);
        QVERIFY(back.ticked);
        QCOMPARE(back.id, QStringLiteral("1001"));
        QCOMPARE(back.password, QString());
    }

    // Both locks use the same directory, and the first stays alive to the end of the method. The
    // second is therefore built while the first still holds the lock.
    void secondInstanceIsRefused() {
        QTemporaryDir dir;
        const InstanceLock first(dir.path());
        QVERIFY(first.Acquired());
        const InstanceLock second(dir.path());
        QVERIFY(!second.Acquired());
    }

    // "Uri/Login" becomes the sign-in server unchanged. The three URLs are fixed paths appended to
    // "Uri/Web", whose trailing slash is not doubled.
    void configKeys() {
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("qevreal.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Uri/Login"), QStringLiteral("10.0.0.5:11120"));
        ini.setValue(QStringLiteral("Uri/Web"), QStringLiteral("http://10.0.0.6:8080/"));
        const AppConfig c = AppConfig::Read(ini);
        QCOMPARE(c.signInServer, QStringLiteral("10.0.0.5:11120"));
        QCOMPARE(c.LoginNoticeUrl(), QStringLiteral("http://10.0.0.6:8080/qevreal/loginMSG.html"));
        QCOMPARE(c.AlarmUrlFor(QStringLiteral("1001")),
                 QStringLiteral("http://10.0.0.6:8080/qevweb/alarm/1001"));
        QCOMPARE(c.BuildCheckUrl(), QStringLiteral("http://10.0.0.6:8080/checkbuild.php"));
    }

    // The opening time is an HHMMSS integer: 93000 reads as hour 9 and minute 30, and the hour is
    // zero-padded to "09". The seconds part, 00 in both rows, does not appear in the text.
    void openingText_data() {
        QTest::addColumn<int>("opening");
        QTest::addColumn<QString>("text");
        QTest::newRow("11:00") << 110000 << QStringLiteral("11時00分より開催いたします");
        QTest::newRow("9:30") << 93000 << QStringLiteral("09時30分より開催いたします");
    }
    void openingText() {
        QFETCH(int, opening);
        QFETCH(QString, text);
        QCOMPARE(TCenterForm::OpeningText(opening), text);
    }

    // A lot announcement's downloads: all detail files first, then per lot card before photo,
    // with the exhibit numbers as the file names carry them.
    void autoBidInterval_data() {
        // The key matches in any letter case, the first matching line wins, and blanks around the
        // value are trimmed. A value of 99 or less, a non-number or a missing key all fall back to
        // 700.
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<int>("interval");
        QTest::newRow("as sent") << QByteArrayList{"AUTO_BID_INTERVAL=250"} << 250;
        QTest::newRow("any case") << QByteArrayList{"Auto_Bid_Interval=250"} << 250;
        QTest::newRow("first match") << QByteArrayList{"auto_bid_interval=300", "AUTO_BID_INTERVAL=250"}
                                     << 300;
        QTest::newRow("blanks") << QByteArrayList{"AUTO_BID_INTERVAL= 250 "} << 250;
        QTest::newRow("99 or less") << QByteArrayList{"AUTO_BID_INTERVAL=99"} << 700;
        QTest::newRow("not a number") << QByteArrayList{"AUTO_BID_INTERVAL=fast"} << 700;
        QTest::newRow("missing") << QByteArrayList{"SiteDate=2026/12/13"} << 700;
    }
    void autoBidInterval() {
        QFETCH(QByteArrayList, lines);
        QFETCH(int, interval);
        QCOMPARE(TCenterForm::AutoBidIntervalFrom(lines), interval);
    }

    void lotDownloads_data() {
        // The three lot numbers are passed in this order, and 0 stands for no lot.
        QTest::addColumn<QList<int>>("lots"); // E, N, F
        QTest::addColumn<QStringList>("expected");
        // Site 123 appears as "0123". Detail names are padded to five digits and card and photo
        // names to four, so lot 45 gives 00045.html and 0045.jpg, while 12345 keeps all five
        // digits in both.
        const QString d = QStringLiteral("D http://web/shtml/0123/1/%1.html");
        const QString c = QStringLiteral("C http://web/img/0123/exhibitcard/%1.jpg");
        const QString p = QStringLiteral("P http://web/img/0123/carphoto/%1.jpg");
        QTest::newRow("45, 46, 47") << QList<int>{45, 46, 47}
                                    << QStringList{
                                           d.arg(QLatin1String("00045")), d.arg(QLatin1String("00046")),
                                           d.arg(QLatin1String("00047")), c.arg(QLatin1String("0045")),
                                           p.arg(QLatin1String("0045")),  c.arg(QLatin1String("0046")),
                                           p.arg(QLatin1String("0046")),  c.arg(QLatin1String("0047")),
                                           p.arg(QLatin1String("0047"))};
        // A zero lot adds nothing, so two lots give two detail files followed by two
        // card-then-photo pairs.
        QTest::newRow("five digits, no following lot")
            << QList<int>{12345, 7, 0}
            << QStringList{d.arg(QLatin1String("12345")), d.arg(QLatin1String("00007")),
                           c.arg(QLatin1String("12345")), p.arg(QLatin1String("12345")),
                           c.arg(QLatin1String("0007")),  p.arg(QLatin1String("0007"))};
        // With every lot zero, no download is produced at all.
        QTest::newRow("no lot") << QList<int>{0, 0, 0} << QStringList{};
    }
    void lotDownloads() {
        QFETCH(QList<int>, lots);
        QFETCH(QStringList, expected);
        const LotAddresses at{
            "http://web/shtml/", "http://web/img/", "exhibitcard", "carphoto", ".jpg", ".jpg"};
        QStringList got;
        for (const LotDownload& x : LotDownloads(at, 123, 0, {lots[0], lots[1], lots[2]}))
            got.append(QString(QLatin1Char("DCP"[x.what])) + QLatin1Char(' ') + x.url.toString());
        QCOMPARE(got, expected);
    }

    // The connection line: what each reading of the session shows the dealer.
    void lineHealth_data() {
        QTest::addColumn<LineHealthInputs>("in");
        QTest::addColumn<LineHealth>("expected");
        // The baseline has both lanes connected, a 120 ms delay against a 3000 ms limit, and audio
        // heard 200 ms ago. It rates Good everywhere.
        LineHealthInputs good;
        good.laneCount = 2;
        good.lanes = {icsConnectedBD, icsConnectedNB};
        good.delayMs = 120;
        good.lateLimitMs = 3000;
        good.audioOff = false;
        good.audioConnected = true;
        good.sinceAudioMs = 200;
        // The with helper copies the baseline and applies one edit, so each row differs from good
        // only in what its lambda changes.
        const auto with = [good](auto change) {
            LineHealthInputs in = good;
            change(in);
            return in;
        };
        using H = LineHealth;
        QTest::newRow("all good") << good << H{{H::Good, H::Good}, H::Good, 120, H::Good};
        // A lane that is reconnecting through its router rates Weak, and a disconnected lane rates
        // Down. With a lane count of 1, the second lane rates Off.
        QTest::newRow("lane B reconnecting") << with([](auto& i) { i.lanes[1] = icsCnctRouter; })
                                             << H{{H::Good, H::Weak}, H::Good, 120, H::Good};
        QTest::newRow("lane A gone") << with([](auto& i) { i.lanes[0] = nsDisconnected; })
                                     << H{{H::Down, H::Good}, H::Good, 120, H::Good};
        QTest::newRow("one lane only")
            << with([](auto& i) { i.laneCount = 1; }) << H{{H::Good, H::Off}, H::Good, 120, H::Good};
        // A delay of 1500 ms, half the 3000 ms limit, already rates Weak. A delay of 3000 ms, at
        // the limit, rates Down.
        QTest::newRow("prices half as late as refused")
            << with([](auto& i) { i.delayMs = 1500; }) << H{{H::Good, H::Good}, H::Weak, 1500, H::Good};
        QTest::newRow("prices too late to bid")
            << with([](auto& i) { i.delayMs = 3000; }) << H{{H::Good, H::Good}, H::Down, 3000, H::Good};
        // A delay of -1 means no price yet: it rates Off, and the -1 is still passed through as
        // the delay.
        QTest::newRow("no price yet")
            << with([](auto& i) { i.delayMs = -1; }) << H{{H::Good, H::Good}, H::Off, -1, H::Good};
        // A late limit of 0 turns the delay check off, so even 9000 ms rates Good.
        QTest::newRow("no late limit") << with([](auto& i) {
            i.delayMs = 9000;
            i.lateLimitMs = 0;
        }) << H{{H::Good, H::Good}, H::Good, 9000, H::Good};
        // Audio silent for exactly kAudioQuietMs, or never heard (-1), rates Weak. Not connected
        // rates Down, and switched off rates Off even while connected.
        QTest::newRow("audio quiet") << with([](auto& i) { i.sinceAudioMs = kAudioQuietMs; })
                                     << H{{H::Good, H::Good}, H::Good, 120, H::Weak};
        QTest::newRow("audio never heard")
            << with([](auto& i) { i.sinceAudioMs = -1; }) << H{{H::Good, H::Good}, H::Good, 120, H::Weak};
        QTest::newRow("audio not connected") << with([](auto& i) { i.audioConnected = false; })
                                             << H{{H::Good, H::Good}, H::Good, 120, H::Down};
        QTest::newRow("audio switched off")
            << with([](auto& i) { i.audioOff = true; }) << H{{H::Good, H::Good}, H::Good, 120, H::Off};
    }
    void lineHealth() {
        QFETCH(LineHealthInputs, in);
        QFETCH(LineHealth, expected);
        // The whole LineHealth is compared at once, so any differing field fails the row.
        QVERIFY(EvaluateLineHealth(in) == expected);
    }
};

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
