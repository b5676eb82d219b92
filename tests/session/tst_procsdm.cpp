// The session module fed byte by byte, without a server: guards, messages, events, hostile input.
#include "common/clock.h"
#include "session/codec/linecodec.h"
#include "session/procsdm.h"
#include "tests/session/fixedfacts.h"

#include <QTest>
#include <limits>

using namespace qev;

namespace {

// Enciphers a whole text as one piece and ends it with the '\r' that separates pieces. A '\r'
// inside the plain text is enciphered with the rest, so it stays inside that one piece.
QByteArray Wire(const QByteArray& plain) {
    return LineCipher(plain) + '\r';
}

// A module in a known state with its events written down as text, in order.
struct Fixture {
    // Declared before dm, so the module is built after the manual clock is installed and destroyed
    // before it is removed. Members are destroyed in reverse order.
    ManualClock clock;
    ScopedClock scoped{clock};
    // Held by unique_ptr so that a handler can destroy the module in the middle of a call, as
    // handlerMayDestroyTheModule does.
    std::unique_ptr<TProcsDm> dm = std::make_unique<TProcsDm>(std::make_unique<FixedFacts>());
    QByteArrayList events;

    // Each handler appends one line of text, with enum values as numbers. For example, a refusal
    // while signing in logs "notice -1 101" followed by "state 3>0", because ssSigningIn is 3 and
    // ssOffline is 0.
    Fixture() {
        dm->OnSessionStateChanged = [this](TProcsDm&, TSessionState o, TSessionState n) {
            events.append("state " + QByteArray::number(o) + '>' + QByteArray::number(n));
        };
        dm->OnSessionNotice = [this](TProcsDm&, int lane, int code) {
            events.append("notice " + QByteArray::number(lane) + ' ' + QByteArray::number(code));
        };
        dm->OnLaneStatusChanged = [this](TProcsDm&, int lane, TConnectionStatus o, TConnectionStatus n) {
            events.append("lane " + QByteArray::number(lane) + ' ' + QByteArray::number(o) + '>' +
                          QByteArray::number(n));
        };
        dm->OnLaneStateChanged = [this](TProcsDm&) { events.append("lanestate"); };
        dm->OnSiteStateChanged = [this](TProcsDm&, TSiteInfo& s) {
            events.append("site " + QByteArray::number(s.SiteState()));
        };
    }
    // Signing in towards a port where nobody listens: the state is ssSigningIn.
    void StartSigningIn() {
        // Port 1 has no listener, yet SignIn still returns true and the module enters ssSigningIn.
        // Lines can then be fed through ReceiveSignIn without a server.
        QVERIFY(dm->SignIn("127.0.0.1:1", LineCipher("1001"), LineCipher("pw")));
        // Drops the offline-to-signing-in event, so tests compare only what their own input
        // causes.
        events.clear();
    }
    // A two-lane site made current, as the lanes would find it after sign-in.
    void InSiteWithTwoLanes() {
        StartSigningIn();
        // Announces site 12 with two lanes. The trailing '|' ends the single group.
        dm->ReceiveSignIn(Wire("AN:12,2|"));
        // The site is looked up by name, which the module reports through FirstSiteName as "QEV".
        dm->SelectSite("QEV");
        events.clear();
    }
};

} // namespace

class TestProcsDm : public QObject {
    Q_OBJECT

private slots:
    void signInGuards_data();
    void signInGuards();
    void signInWhileNotOfflineChangesNothing();
    void memberNumber_data();
    void memberNumber();
    void statusCodesEndTheDialogue_data();
    void statusCodesEndTheDialogue();
    void statusZeroOnlyWhileSigning();
    void refusalDropsTheRestOfTheRead_data();
    void refusalDropsTheRestOfTheRead();
    void announcements();
    void emptyAnnouncementGroupStopsThePiece();
    void signedInReadsLaneTimesOfAnnouncedSites();
    void serverTimeSetsTheClockOffset_data();
    void serverTimeSetsTheClockOffset();
    void clientParams();
    void closeAllEventOrder();
    void laneStateEvents_data();
    void laneStateEvents();
    void placeholderSiteQueries();
    void laneStatusQueries();
    void hostileSignInBytes_data();
    void hostileSignInBytes();
    void hostileDataBytes();
    void handlerMayDestroyTheModule();
    void handlerMaySignInAgainFromTheNotice();
};

// Each row is a host:port text that SignIn rejects before changing any state.
void TestProcsDm::signInGuards_data() {
    QTest::addColumn<QByteArray>("hostPort");
    QTest::newRow("no port after the colon") << QByteArray("127.0.0.1:");
    QTest::newRow("blank port") << QByteArray("127.0.0.1:  ");
    QTest::newRow("no colon") << QByteArray("127.0.0.1");
    QTest::newRow("no host") << QByteArray(":11120");
    QTest::newRow("empty") << QByteArray("");
}

void TestProcsDm::signInGuards() {
    QFETCH(QByteArray, hostPort);
    Fixture f;
    // Rejection happens up front: the call returns false, the state stays ssOffline and no event
    // at all is raised.
    QVERIFY(!f.dm->SignIn(hostPort, "id", "pw"));
    QCOMPARE(f.dm->State(), ssOffline);
    QVERIFY(f.events.isEmpty());
}

void TestProcsDm::signInWhileNotOfflineChangesNothing() {
    Fixture f;
    f.StartSigningIn();
    f.dm->ReceiveSignIn(Wire("AN:12,2|"));
    // A second SignIn while already signing in returns false and leaves both the state and the
    // site list untouched.
    QVERIFY(!f.dm->SignIn("127.0.0.1:2", "id", "pw"));
    QCOMPARE(f.dm->State(), ssSigningIn);
    QCOMPARE(f.dm->Sites().size(), size_t(1)); // the site list was not reset
    QVERIFY(f.events.isEmpty());
}

void TestProcsDm::memberNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    // MemberNumber keeps the text exactly as given. MemberNumberValue is the number, or -1 when
    // the text is empty or not all digits.
    QTest::newRow("number") << QByteArray("1001") << 1001;
    QTest::newRow("letters") << QByteArray("A12") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
}

void TestProcsDm::memberNumber() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    Fixture f;
    f.dm->SetMemberNumber(text);
    QCOMPARE(f.dm->MemberNumber(), text);
    QCOMPARE(f.dm->MemberNumberValue(), value);
}

void TestProcsDm::statusCodesEndTheDialogue_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("code");
    QTest::newRow("101") << QByteArray("ST:101") << 101;
    // Fields after the code do not change it. An empty or unreadable code is reported as 109.
    QTest::newRow("103") << QByteArray("ST:103,later,,") << 103;
    QTest::newRow("empty code") << QByteArray("ST:") << 109;
    QTest::newRow("unreadable code") << QByteArray("ST:abc") << 109;
}

void TestProcsDm::statusCodesEndTheDialogue() {
    QFETCH(QByteArray, line);
    QFETCH(int, code);
    Fixture f;
    f.StartSigningIn();
    f.dm->ReceiveSignIn(Wire(line));
    // The notice comes first, on lane -1, and then the session falls from ssSigningIn (3) to
    // ssOffline (0).
    QCOMPARE(f.events, (QByteArrayList{"notice -1 " + QByteArray::number(code), "state 3>0"}));
    QCOMPARE(f.dm->LastNoticeCode(), code);
    QCOMPARE(f.dm->State(), ssOffline);
}

void TestProcsDm::statusZeroOnlyWhileSigning() {
    Fixture f;
    // The same line that would end a sign-in does nothing while offline: no event and no state
    // change.
    f.dm->ReceiveSignIn(Wire("ST:0")); // offline: nothing happens
    QVERIFY(f.events.isEmpty());
    QCOMPARE(f.dm->State(), ssOffline);
}

void TestProcsDm::refusalDropsTheRestOfTheRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Both rows carry the same three lines. In one row they form a single enciphered piece; in the
    // other each line is its own piece.
    QTest::newRow("same piece") << Wire("ST:101\rAN:12,2|\rSV:");
    QTest::newRow("later pieces") << Wire("ST:101") + Wire("AN:12,2|") + Wire("SV:");
}

// A refusal closes the session; what came with it in the same read must not open it again.
void TestProcsDm::refusalDropsTheRestOfTheRead() {
    QFETCH(QByteArray, bytes);
    Fixture f;
    f.StartSigningIn();
    f.dm->ReceiveSignIn(bytes);
    QCOMPARE(f.events, (QByteArrayList{"notice -1 101", "state 3>0"}));
    QCOMPARE(f.dm->State(), ssOffline);
    // Neither the later "AN:" nor the "SV:" took effect after the refusal, so no site was added.
    QVERIFY(f.dm->Sites().empty());
}

void TestProcsDm::announcements() {
    Fixture f;
    f.StartSigningIn();
    // From these four announcements, site 12 asks for six lanes and is capped at 4. Site -1 and
    // site 13 (zero lanes) are dropped, and site 14 is kept. That leaves two sites.
    f.dm->ReceiveSignIn(Wire("AN:12,6|") + Wire("AN:-1,2") + Wire("AN:13,0") + Wire("AN:14,1"));
    QCOMPARE(f.dm->Sites().size(), size_t(2));
    QCOMPARE(f.dm->Sites()[0]->SiteNumber(), 12);
    QCOMPARE(f.dm->Sites()[0]->LaneCount(), 4); // capped
    QCOMPARE(f.dm->Sites()[1]->SiteNumber(), 14);
    QCOMPARE(f.dm->FirstSiteName(), QByteArray("QEV"));
    f.dm->SelectSite("QEV");
    QCOMPARE(f.dm->CurrentSiteNumber(), 12); // lookups by name find the first
    // "AP:" goes to the first site too.
    f.dm->ReceiveSignIn(Wire("AP:0,,930|1,,1000"));
    QCOMPARE(f.dm->Sites()[0]->LaneState(0), 930);
    QCOMPARE(f.dm->Sites()[1]->LaneState(0), -3);
}

void TestProcsDm::emptyAnnouncementGroupStopsThePiece() {
    Fixture f;
    f.StartSigningIn();
    // The empty group before '|' ends the whole first piece, so neither 12 inside it is read. The
    // separate piece "AN:15,1" is still read and becomes the only site.
    f.dm->ReceiveSignIn(Wire("AN:|12,2\rAN:12,2") + Wire("AN:15,1"));
    QCOMPARE(f.dm->Sites().size(), size_t(1));
    QCOMPARE(f.dm->Sites()[0]->SiteNumber(), 15);
}

void TestProcsDm::signedInReadsLaneTimesOfAnnouncedSites() {
    // Enciphered key=value lines. The digit after '_' is the lane index, and times are hhmmss
    // without a leading zero, so 93000 becomes 09:30.
    const QByteArray info =
        LineCipher("LaneTimeFrom0_1=93000\r\nExhibitCount0_0=40\r\nlanetimeto0_0=170000\r\n");
    // The info is the third comma field of "ST:100". The last field, 5, becomes SessionNumber.
    const QByteArray signedIn = "ST:100,x," + info + ",y,,5";
    {
        Fixture f;
        f.StartSigningIn();
        f.dm->ReceiveSignIn(Wire("AN:12,2") + Wire(signedIn));
        const TSiteInfo& site = *f.dm->Sites()[0];
        QCOMPARE(site.OpeningTime(1), QTime(9, 30));
        QCOMPARE(site.ClosingTime(0), QTime(17, 0)); // names match case-insensitively
        QCOMPARE(site.ExhibitCount(0), 40);
        QCOMPARE(site.SiteState(), quint8(1));
        QCOMPARE(site.CarPhotoExtension, QByteArray(".jpg"));
        QCOMPARE(f.dm->MemberClass(), QByteArray("2"));
        QCOMPARE(f.dm->SessionNumber(), 5);
        // The first kept entry is the ExhibitCount line, not the LaneTimeFrom line that came
        // before it in the text.
        QCOMPARE(f.dm->SiteInformation().first(), QByteArray("ExhibitCount0_0=40"));
    }
    {
        // The times are applied only to sites already announced when "ST:100" arrives. A site
        // announced afterwards keeps 00:00 and site state 0.
        Fixture f; // announced after "ST:100": no times
        f.StartSigningIn();
        f.dm->ReceiveSignIn(Wire(signedIn) + Wire("AN:12,2"));
        QCOMPARE(f.dm->Sites()[0]->OpeningTime(1), QTime(0, 0));
        QCOMPARE(f.dm->Sites()[0]->SiteState(), quint8(0));
    }
}

void TestProcsDm::serverTimeSetsTheClockOffset_data() {
    QTest::addColumn<QByteArray>("second"); // the payload of a later "TM:"
    QTest::addColumn<bool>("kept");         // the offset of the first stays
    // Each row is a second "TM:" payload. "two hours" is not sent as written; the test replaces it
    // with a real time two hours ahead.
    QTest::newRow("unreadable") << QByteArray("garbage") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("day 0") << QByteArray("0") << true;
    QTest::newRow("before day 0") << QByteArray("-3.5") << true;
    QTest::newRow("out of range") << QByteArray("1e308") << true;
    QTest::newRow("two hours ahead") << QByteArray("two hours") << false;
}

void TestProcsDm::serverTimeSetsTheClockOffset() {
    QFETCH(QByteArray, second);
    QFETCH(bool, kept);
    Fixture f;
    const qint64 now = f.clock.nowMs();
    // Wall-clock milliseconds in local time: the clock's UTC milliseconds plus the zone offset at
    // that instant.
    const qint64 localWall = now + qint64(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000;
    const auto days = [localWall](qint64 aheadMs) {
        // Converts milliseconds to a fractional day count. For example, at epoch 0 in UTC, 0 ms
        // gives 25569.0 and one hour ahead gives 25569.0416666667. Ten decimals resolve to about
        // 0.009 ms, well inside the 5 ms tolerance.
        return QByteArray::number(double(localWall + aheadMs) / 86400000.0 + 25569.0, 'f', 10);
    };
    // The first "TM:" is one hour ahead of local time, so the offset becomes about 3,600,000 ms.
    f.dm->ReceiveSignIn(Wire("TM:" + days(3600 * 1000)));
    QVERIFY(qAbs(f.dm->ClockOffsetMs() - 3600 * 1000) < 5);
    // A time that cannot be read keeps the offset: the delay check stays on the server's clock.
    f.dm->ReceiveSignIn(Wire("TM:" + (second == "two hours" ? days(7200 * 1000) : second)));
    const qint64 expected = kept ? 3600 * 1000 : 7200 * 1000;
    QVERIFY2(qAbs(f.dm->ClockOffsetMs() - expected) < 5,
             QByteArray::number(f.dm->ClockOffsetMs()).constData());
}

void TestProcsDm::clientParams() {
    Fixture f;
    // A first field of 0 turns on EveryPriceMode. The next fields are the lock time (800) and the
    // maximum delay (2500).
    f.dm->ReceiveSignIn(Wire("CI:0,800,2500"));
    QVERIFY(f.dm->EveryPriceMode());
    QCOMPARE(f.dm->PriceJumpLockMs(), 800);
    QCOMPARE(f.dm->MaxPriceDelayMs(), 2500);
    // With a threshold of 30000, EveryPriceMode is off. The missing third field leaves
    // MaxPriceDelayMs at 2500.
    f.dm->ReceiveSignIn(Wire("CI:30000,1"));
    QVERIFY(!f.dm->EveryPriceMode());
    QCOMPARE(f.dm->PriceJumpThreshold(), 30000);
    QCOMPARE(f.dm->MaxPriceDelayMs(), 2500); // absent delay keeps the value
}

void TestProcsDm::closeAllEventOrder() {
    Fixture f;
    f.InSiteWithTwoLanes();
    // A lane value is set only so the test can check that CloseAll clears it.
    f.dm->CurrentSite().SetBiddingRouter(0, "r:1");
    f.dm->CloseAll();
    // The session event comes first, then one lane event per lane in index order, each from status
    // 0 to 2.
    QCOMPARE(f.events, (QByteArrayList{"state 3>0", "lane 0 0>2", "lane 1 0>2"}));
    QCOMPARE(f.dm->CombinedLaneStatus(), nsDisconnected);
    QCOMPARE(f.dm->CurrentSite().BiddingRouter(0), QByteArray()); // lane data reset
}

void TestProcsDm::laneStateEvents_data() {
    QTest::addColumn<QList<int>>("states"); // lane 0, lane 1, then lane 0 again
    QTest::addColumn<QByteArrayList>("events");
    QTest::addColumn<int>("siteState");
    // Rows alternate lanes 0, 1, 0. A state of 0 or -2 counts as running and gives site state 2 at
    // once. All -1 gives 4, and all positive times give 3. A mixed state in between gives 0.
    QTest::newRow("running") << QList<int>{0, 930}
                             << QByteArrayList{"lanestate", "site 2", "lanestate", "site 2"} << 2;
    QTest::newRow("held counts as running")
        << QList<int>{-2, -1} << QByteArrayList{"lanestate", "site 2", "lanestate", "site 2"} << 2;
    QTest::newRow("all ended") << QList<int>{-1, -1}
                               << QByteArrayList{"lanestate", "site 0", "lanestate", "site 4"} << 4;
    QTest::newRow("all waiting") << QList<int>{930, 1000}
                                 << QByteArrayList{"lanestate", "site 0", "lanestate", "site 3"} << 3;
    // Setting lane 0 to the -1 it already holds raises only the site event, not "lanestate".
    QTest::newRow("same value again: site only")
        << QList<int>{-1, -1, -1} << QByteArrayList{"lanestate", "site 0", "lanestate", "site 4", "site 4"}
        << 4;
}

void TestProcsDm::laneStateEvents() {
    QFETCH(QList<int>, states);
    QFETCH(QByteArrayList, events);
    QFETCH(int, siteState);
    Fixture f;
    f.InSiteWithTwoLanes();
    for (int i = 0; i < states.size(); ++i)
        f.dm->SetLaneState(i % 2, states[i]);
    QCOMPARE(f.events, events);
    QCOMPARE(int(f.dm->CurrentSite().SiteState()), siteState);
}

void TestProcsDm::placeholderSiteQueries() {
    Fixture f;
    QVERIFY(!f.dm->HasCurrentSite());
    // With no current site, the queries answer as if there were no lanes. Both AllLanesWaiting and
    // AllLanesEnded are true, and EarliestOpening is INT_MAX.
    QCOMPARE(f.dm->LaneState(0), -1);
    QVERIFY(!f.dm->AnyLaneRunning());
    QVERIFY(f.dm->AllLanesWaiting());
    QVERIFY(f.dm->AllLanesEnded());
    QCOMPARE(f.dm->EarliestOpening(), std::numeric_limits<int>::max());
    f.dm->SetLaneState(0, 0); // ignored, no events
    QVERIFY(f.events.isEmpty());

    f.InSiteWithTwoLanes();
    f.dm->SetLaneState(0, 1000);
    f.dm->SetLaneState(1, 930);
    // EarliestOpening is the smallest waiting time, 930 here. Once any lane runs (state 0), it
    // becomes -1.
    QCOMPARE(f.dm->EarliestOpening(), 930);
    QVERIFY(f.dm->AllLanesWaiting());
    f.dm->SetLaneState(1, 0);
    QCOMPARE(f.dm->EarliestOpening(), -1);
    QVERIFY(f.dm->AnyLaneRunning());
    QVERIFY(!f.dm->AllLanesEnded());
}

void TestProcsDm::laneStatusQueries() {
    Fixture f;
    // Lanes that were never connected combine to nsNone, both before and after the site exists.
    QCOMPARE(f.dm->CombinedLaneStatus(), nsNone); // no lanes yet
    QCOMPARE(f.dm->LaneStatus(0), nsDisconnected);
    f.InSiteWithTwoLanes();
    QCOMPARE(f.dm->CombinedLaneStatus(), nsNone);
    // Indexes outside 0..LaneCount-1, in either direction, answer nsDisconnected.
    QCOMPARE(f.dm->LaneStatus(2), nsDisconnected);
    QCOMPARE(f.dm->LaneStatus(-1), nsDisconnected);
}

void TestProcsDm::hostileSignInBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("garbage") << QByteArray("\x00\xff\x80garbage\r\n\r", 13);
    QTest::newRow("undecipherable pieces") << QByteArray("abc\r====\r%zz%\r%\r");
    // 70000 bytes with no '\r' at all.
    QTest::newRow("line over the limit") << QByteArray(70000, 'A');
    // The control bytes come before "ST:0" inside the cipher, so the piece does not read as a
    // status line and the sign-in carries on.
    QTest::newRow("deciphered control bytes") << Wire(QByteArray("\x00\x01\x02ST:0", 7));
    QTest::newRow("huge numbers") << Wire("AN:99999999999999999999,99999999999") + Wire("CI:1e99,-0,") +
                                         Wire("TM:1e308");
    QTest::newRow("many separators") << Wire("CI:" + QByteArray(5000, ',')) +
                                            Wire("AP:" + QByteArray(5000, '|'));
}

void TestProcsDm::hostileSignInBytes() {
    QFETCH(QByteArray, bytes);
    Fixture f;
    f.StartSigningIn();
    // Each row is fed twice, so any leftover partial piece from the first read meets the same
    // bytes again.
    f.dm->ReceiveSignIn(bytes);
    f.dm->ReceiveSignIn(bytes);
    // Still listening: a good line after the bad ones is understood.
    f.dm->ReceiveSignIn(Wire("AN:12,2"));
    QCOMPARE(f.dm->State(), ssSigningIn);
    QVERIFY(!f.dm->Sites().empty());
}

void TestProcsDm::hostileDataBytes() {
    Fixture f;
    // The data channel path is fed junk while offline. None of it may raise an event or change the
    // state.
    f.dm->ReceiveData(QByteArray(70000, 'x'));
    f.dm->ReceiveData(QByteArray("\x00\xff\r\r\r=\r", 7));
    f.dm->ReceiveData(LineScramble("KA:\r\r NI:hello \rXX") + '\r');
    QCOMPARE(f.dm->State(), ssOffline);
    QVERIFY(f.events.isEmpty());
}

void TestProcsDm::handlerMayDestroyTheModule() {
    Fixture f;
    f.StartSigningIn();
    f.dm->OnSessionNotice = [&f](TProcsDm&, int, int) { f.dm.reset(); };
    // A raw pointer is kept because f.dm is null once the handler has run. The call must return
    // without touching the destroyed module, even though an "AN:" piece follows the refusal.
    TProcsDm* raw = f.dm.get();
    raw->ReceiveSignIn(Wire("ST:102") + Wire("AN:12,2"));
    QVERIFY(!f.dm);
}

void TestProcsDm::handlerMaySignInAgainFromTheNotice() {
    Fixture f;
    f.StartSigningIn();
    int attempts = 0;
    f.dm->OnSessionStateChanged = [&](TProcsDm& m, TSessionState, TSessionState n) {
        // Immediately signing in again from the offline event must not be undone by the rest
        // of CloseAll.
        if (n == ssOffline && attempts++ == 0)
            m.SignIn("127.0.0.1:1", "id", "pw");
    };
    f.dm->ReceiveSignIn(Wire("ST:101"));
    QCOMPARE(attempts, 1);
}

// Builds main with a QCoreApplication, with no GUI, and runs every private slot.
QTEST_GUILESS_MAIN(TestProcsDm)
#include "tst_procsdm.moc"
