// The sign-in channel's wire format: cutting, deciphering and every field rule, without sockets.
#include "session/codec/linecodec.h"
#include "session/linebuffer.h"
#include "session/signinparser.h"
#include "session/siteinfo.h"

#include <QTest>

using namespace qev;

// Qt Test pairs each slot ending in _data with the slot of the same name: the _data slot declares
// columns and adds rows, and the test slot runs once per row, fetching the values by column name.
class TestSignInParser : public QObject {
    Q_OBJECT

private slots:
    void cutsPiecesAndLines_data();
    void cutsPiecesAndLines();
    void status_data();
    void status();
    void clientParams_data();
    void clientParams();
    void announcement_data();
    void announcement();
    void appearance_data();
    void appearance();
    void serverInformation();
    void urlNormalisation_data();
    void urlNormalisation();
    void laneTime_data();
    void laneTime();
    void siteInformationSortedCaseInsensitively();
    void dayCount_data();
    void dayCount();
    void lineBufferDropsOnlyOverlongLines_data();
    void lineBufferDropsOnlyOverlongLines();
    void siteRecordLanes();
};

namespace {
// Enciphers plain text with LineCipher so that the parsers are fed the form they decipher, without
// spelling out enciphered bytes in the rows.
QByteArray Piece(QByteArrayView plain) {
    return LineCipher(plain);
}
// Flattens a parsed receipt into one comparable string: each line becomes code=payload, lines in a
// piece are joined by a space and pieces by '|'. For example, two pieces of one line each give
// "TM=1.5|ST=0", and a piece that yields no lines shows up as an empty slot, as in "|ST=0".
QByteArray Codes(const QList<QList<SignInLine>>& pieces) {
    QByteArrayList out;
    for (const auto& piece : pieces) {
        QByteArrayList codes;
        for (const SignInLine& l : piece)
            codes.append(l.code + '=' + l.payload);
        out.append(codes.join(' '));
    }
    return out.join('|');
}
} // namespace

// Each piece ends at '\r' and is deciphered, then cut into lines at '\r'. The rows show that an
// empty line ends its piece, an empty piece ("\r\r") ends the whole receipt, lines without a ':'
// separator ("hello", "STX0") are skipped, and a percent-encoded '=' is still deciphered.
void TestSignInParser::cutsPiecesAndLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("one line") << QByteArray(Piece("ST:0") + '\r') << QByteArray("ST=0");
    QTest::newRow("two pieces") << QByteArray(Piece("TM:1.5") + '\r' + Piece("ST:0") + '\r')
                                << QByteArray("TM=1.5|ST=0");
    QTest::newRow("two lines around an empty line: only the first")
        << QByteArray(Piece("ST:0\r\rCI:1,2,3") + '\r') << QByteArray("ST=0");
    QTest::newRow("two lines in one piece")
        << QByteArray(Piece("ST:0\rCI:1,2,3") + '\r') << QByteArray("ST=0 CI=1,2,3");
    QTest::newRow("blanks and control characters trimmed")
        << QByteArray(Piece(" \tST:0\x01 ") + '\r') << QByteArray("ST=0");
    QTest::newRow("empty piece stops the receipt")
        << QByteArray(Piece("ST:0") + "\r\r" + Piece("CI:1") + '\r') << QByteArray("ST=0");
    QTest::newRow("not a message") << QByteArray(Piece("hello\rSTX0\rST:1") + '\r') << QByteArray("ST=1");
    // Bytes that do not decipher still count as a piece, so the result keeps an empty first slot
    // before the next piece.
    QTest::newRow("undecipherable piece")
        << QByteArray("abc\r" + Piece("ST:0") + '\r') << QByteArray("|ST=0");
    QTest::newRow("percent-encoded piece")
        << QByteArray(Piece("ST:0").replace("=", "%3D") + '\r') << QByteArray("ST=0");
    // The length 8 is passed because the literal holds a NUL byte, and without it the array would
    // end at that NUL.
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00zz==\r", 8) << QByteArray("");
}

void TestSignInParser::cutsPiecesAndLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(Codes(SplitSignInReceipt(bytes)), expected);
}

// The first comma field is the status code, and an empty or non-numeric code becomes 109. Code 103
// carries its refusal text in the second field. In "100 full" the fields are 100, x, three
// enciphered values and 77: the fifth field deciphers to the member class "34" and the sixth gives
// session 77. An empty or undecipherable class falls back to "2".
void TestSignInParser::status_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QByteArray>("memberClass");
    QTest::addColumn<int>("session");
    QTest::newRow("0") << QByteArray("0") << 0 << QByteArray() << QByteArray() << 0;
    QTest::newRow("empty code is 109") << QByteArray("") << 109 << QByteArray() << QByteArray() << 0;
    QTest::newRow("non-numeric code is 109")
        << QByteArray("x1,y") << 109 << QByteArray() << QByteArray() << 0;
    QTest::newRow("103 with text") << QByteArray("103,Opens 9:30,a,b") << 103 << QByteArray("Opens 9:30")
                                   << QByteArray() << 0;
    QTest::newRow("100 full") << QByteArray("100,x," + LineCipher("K=1") + ',' + LineCipher("?") + ',' +
                                            LineCipher("34") + ",77")
                              << 100 << QByteArray() << QByteArray("34") << 77;
    QTest::newRow("100 empty class is 2")
        << QByteArray("100,,,,,") << 100 << QByteArray() << QByteArray("2") << 0;
    QTest::newRow("100 undecipherable class is 2")
        << QByteArray("100,,,,abc,x") << 100 << QByteArray() << QByteArray("2") << 0;
}

void TestSignInParser::status() {
    QFETCH(QByteArray, payload);
    QFETCH(int, code);
    QFETCH(QByteArray, refusal);
    QFETCH(QByteArray, memberClass);
    QFETCH(int, session);
    const StatusMessage m = ParseStatus(payload);
    QCOMPARE(m.code, code);
    QCOMPARE(m.refusalText, refusal);
    QCOMPARE(m.memberClass, memberClass);
    QCOMPARE(m.sessionNumber, session);
}

// Three comma fields give the jump threshold, the jump lock time and the maximum price delay. A
// missing or unparsable delay reads as -1, while an explicit 0 stays 0, so -1 and "off" can be
// told apart.
void TestSignInParser::clientParams_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("delay");
    QTest::newRow("all") << QByteArray("30000,1500,3000") << 30000 << 1500 << 3000;
    QTest::newRow("empty") << QByteArray("") << 0 << 0 << -1;
    QTest::newRow("garbage") << QByteArray("a,b,c") << 0 << 0 << -1;
    QTest::newRow("delay off") << QByteArray("0,0,0") << 0 << 0 << 0;
}

void TestSignInParser::clientParams() {
    QFETCH(QByteArray, payload);
    QFETCH(int, threshold);
    QFETCH(int, lock);
    QFETCH(int, delay);
    const ClientParams p = ParseClientParams(payload);
    QCOMPARE(p.jumpThreshold, threshold);
    QCOMPARE(p.jumpLockMs, lock);
    QCOMPARE(p.maxPriceDelayMs, delay);
}

// Only the first '|' group is read, with its fields trimmed: site number, then lane count. Per
// these rows, creates() is true only for a site other than -1 with a lane count above zero. A
// leading empty group sets firstGroupEmpty and leaves the site at -1 and the lanes at 0.
void TestSignInParser::announcement_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("creates");
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("lanes");
    QTest::newRow("plain") << QByteArray("12,2|") << false << true << 12 << 2;
    QTest::newRow("trimmed fields") << QByteArray(" 12 , 6 |3,3") << false << true << 12 << 6;
    QTest::newRow("site -1") << QByteArray("-1,2") << false << false << -1 << 2;
    QTest::newRow("no lanes") << QByteArray("12,0") << false << false << 12 << 0;
    QTest::newRow("missing lane count") << QByteArray("12") << false << false << 12 << 0;
    QTest::newRow("empty first group") << QByteArray("|12,2") << true << false << -1 << 0;
}

void TestSignInParser::announcement() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, empty);
    QFETCH(bool, creates);
    QFETCH(int, site);
    QFETCH(int, lanes);
    const SiteAnnouncement a = ParseSiteAnnouncement(payload);
    QCOMPARE(a.firstGroupEmpty, empty);
    QCOMPARE(a.creates(), creates);
    QCOMPARE(a.siteNumber, site);
    QCOMPARE(a.laneCount, lanes);
}

// Each '|' group is lane, unused field, state. In "lane 0 then 1" only the lane 0 state is
// returned. An empty state becomes 110000, reading stops at the first empty group, and fields are
// trimmed before the lane number is compared.
void TestSignInParser::appearance_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("lane 0 then 1") << QByteArray("0,x,930|1,x,1000") << QList<int>{930};
    QTest::newRow("empty state is 110000") << QByteArray("0,x,|") << QList<int>{110000};
    QTest::newRow("stops at empty group") << QByteArray("0,,1|| 0,,2") << QList<int>{1};
    QTest::newRow("trimmed") << QByteArray(" 0 ,, 5 |0,,6") << (QList<int>{5, 6});
    QTest::newRow("nothing") << QByteArray("") << QList<int>{};
}

void TestSignInParser::appearance() {
    QFETCH(QByteArray, payload);
    QFETCH(QList<int>, states);
    QCOMPARE(ParseLaneAppearance(payload), states);
}

// The first group holds data host:port, an unused field, the audio sample rate and audio
// host:port, each host and port split at ':'. Each later group is one lane: number, bidding
// router, watch router, detail URL, photo URL, lane code. The group with lane -1 is skipped, and
// reading stops at the empty group, so "3,skipped" never becomes a lane.
void TestSignInParser::serverInformation() {
    const QByteArray payload = LineCipher("10.0.0.5:1200") + ",x,8000," + LineCipher("10.0.0.6: 1300") +
                               ",y|" + " 1 ," + LineCipher("r:1") + ',' + LineCipher("w:2") + ',' +
                               LineCipher("srv/detail") + ',' + LineCipher("http://srv/p/") + ',' +
                               LineCipher("B") + ",z|-1,a,b|0," + LineCipher("r:0") + "||3,skipped";
    const ServerInformation info = ParseServerInformation(payload);
    QCOMPARE(info.dataHost, QByteArray("10.0.0.5"));
    QCOMPARE(info.dataPort, QByteArray("1200"));
    QCOMPARE(info.audioSampleRate, 8000);
    QCOMPARE(info.audioHost, QByteArray("10.0.0.6"));
    QCOMPARE(info.audioPort, QByteArray(" 1300")); // not trimmed
    QCOMPARE(info.lanes.size(), 2);
    QCOMPARE(info.lanes[0].lane, 1);
    QCOMPARE(info.lanes[0].biddingRouter, QByteArray("r:1"));
    QCOMPARE(info.lanes[0].watchRouter, QByteArray("w:2"));
    // The bare "srv/detail" is passed through the same normalisation that urlNormalisation checks.
    QCOMPARE(info.lanes[0].detailUrlBase, QByteArray("http://srv/detail/"));
    QCOMPARE(info.lanes[0].photoUrlBase, QByteArray("http://srv/p/"));
    QCOMPARE(info.lanes[0].laneCode, QByteArray("B"));
    QCOMPARE(info.lanes[1].lane, 0);
    QCOMPARE(info.lanes[1].biddingRouter, QByteArray("r:0"));

    // An empty payload gives empty host, port and lane list rather than failing.
    const ServerInformation empty = ParseServerInformation("");
    QVERIFY(empty.dataHost.isEmpty() && empty.dataPort.isEmpty() && empty.lanes.isEmpty());
}

void TestSignInParser::urlNormalisation_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("bare") << QByteArray("srv/detail") << QByteArray("http://srv/detail/");
    QTest::newRow("complete") << QByteArray("http://srv/d/") << QByteArray("http://srv/d/");
    QTest::newRow("secure scheme kept") << QByteArray("https://srv/d") << QByteArray("https://srv/d/");
    QTest::newRow("secure scheme elsewhere")
        << QByteArray("srv/https://d") << QByteArray("http://srv/https://d/");
    QTest::newRow("empty") << QByteArray("") << QByteArray("http://");
}

void TestSignInParser::urlNormalisation() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(NormaliseUrlBase(in), out);
}

// Short values are left-padded to six digits and read as HHMMSS, for example "2460" as 002460,
// which gives 0:24. The seconds digits do not change the result. Only the first six digits of a
// longer value are used ("12345678" gives 12:34). An hour over 24, minute 60, a negative or
// non-numeric value, or overflow all give midnight.
void TestSignInParser::laneTime_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QTime>("time");
    QTest::newRow("six digits") << QByteArray("093000") << QTime(9, 30);
    QTest::newRow("leading zero missing") << QByteArray("93000") << QTime(9, 30);
    QTest::newRow("2460 reads 002460") << QByteArray("2460") << QTime(0, 24);
    QTest::newRow("2500") << QByteArray("2500") << QTime(0, 25);
    QTest::newRow("hour 25") << QByteArray("250000") << QTime(0, 0);
    QTest::newRow("minute 60") << QByteArray("126000") << QTime(0, 0);
    QTest::newRow("negative") << QByteArray("-5") << QTime(0, 0);
    QTest::newRow("not a number") << QByteArray("9:30") << QTime(0, 0);
    QTest::newRow("blanks trimmed") << QByteArray(" 170000 ") << QTime(17, 0);
    QTest::newRow("longer than six") << QByteArray("12345678") << QTime(12, 34);
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << QTime(0, 0);
}

void TestSignInParser::laneTime() {
    QFETCH(QByteArray, value);
    QFETCH(QTime, time);
    QCOMPARE(LaneTime(value), time);
}

// Lines split at CR, LF or CRLF, with the empty ones dropped, are sorted without regard to case.
// Lookup also ignores case, so "c" finds "C=3", and a line with no '=' yields an empty value.
void TestSignInParser::siteInformationSortedCaseInsensitively() {
    const QByteArrayList lines = SiteInformationLines("b=2\r\nQ_Name\na=1\rC=3\r\n");
    QCOMPARE(lines, (QByteArrayList{"a=1", "b=2", "C=3", "Q_Name"}));
    QCOMPARE(SiteInformationValue(lines, "c"), QByteArray("3"));
    QCOMPARE(SiteInformationValue(lines, "Q_Name"), QByteArray());
    QVERIFY(SiteInformationLines("").isEmpty());
}

// Only '.' is accepted as the decimal point. Empty text, values out of range and "nan" give no
// value.
void TestSignInParser::dayCount_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("days");
    QTest::newRow("day and fraction") << QByteArray("45000.5") << true << 45000.5;
    QTest::newRow("comma is not a decimal point") << QByteArray("45000,5") << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("absurd") << QByteArray("1e300") << false << 0.0;
    QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
}

void TestSignInParser::dayCount() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(double, days);
    const auto parsed = ParseDayCount(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, days);
}

// With a limit of 8, in the second row "defg" is buffered, then "hijkl" pushes the partial line to
// 9 bytes and it is dropped. The "x" that follows is still taken as a line, along with "y", and
// "z" stays buffered (1 byte). A line of exactly 8 bytes is kept, so the limit is inclusive.
void TestSignInParser::lineBufferDropsOnlyOverlongLines_data() {
    QTest::addColumn<QByteArrayList>("reads"); // what arrives, read by read (limit 8)
    QTest::addColumn<QByteArrayList>("lines"); // the lines taken, in order
    QTest::addColumn<qsizetype>("left");       // bytes of a partial line still buffered
    QTest::newRow("lines within the limit")
        << QByteArrayList{"abc\rdefg"} << QByteArrayList{"abc"} << qsizetype(4);
    QTest::newRow("partial line overruns, later lines kept")
        << QByteArrayList{"abc\rdefg", "hijkl", "x\ry\rz"} << QByteArrayList{"abc", "x", "y"} << qsizetype(1);
    QTest::newRow("whole lines before an overrun in the same read")
        << QByteArrayList{"one\rtwo\r123456789", "four\r"} << QByteArrayList{"one", "two", "four"}
        << qsizetype(0);
    QTest::newRow("overlong whole line in one read")
        << QByteArrayList{"one\r123456789\rtwo\r"} << QByteArrayList{"one", "two"} << qsizetype(0);
    QTest::newRow("exactly the limit")
        << QByteArrayList{"12345678\r"} << QByteArrayList{"12345678"} << qsizetype(0);
}

void TestSignInParser::lineBufferDropsOnlyOverlongLines() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, lines);
    QFETCH(qsizetype, left);
    // Limit of 8 bytes per line, matching the rows.
    LineBuffer buffer(8);
    QByteArrayList taken;
    for (const QByteArray& read : reads) {
        buffer.Append(read);
        QByteArray line;
        // TakeLine is drained after every read, because one read can complete several lines.
        while (buffer.TakeLine(line))
            taken.append(line);
    }
    QCOMPARE(taken, lines);
    QCOMPARE(buffer.Size(), left);
    // Whole lines come out the same through TakeComplete.
    LineBuffer whole(8);
    QByteArray complete;
    for (const QByteArray& read : reads) {
        whole.Append(read);
        complete += whole.TakeComplete();
    }
    // TakeComplete keeps each line's '\r' terminator, so the expected text is the lines joined by
    // '\r' plus a final '\r', or empty when no line completes.
    QCOMPARE(complete, lines.isEmpty() ? QByteArray() : lines.join('\r') + '\r');
}

// Asking for 6 lanes gives 4, so the count is capped at 4. New lanes read code "?" and state -3. A
// negative count or a repeat of the current count leaves lane data in place. ResetLaneData clears
// routers and states but keeps exhibit counts.
void TestSignInParser::siteRecordLanes() {
    TSiteInfo site("QEV", 12);
    site.SetLaneCount(6);
    QCOMPARE(site.LaneCount(), 4);
    site.SetLaneCount(2);
    QCOMPARE(site.LaneCount(), 2);
    QCOMPARE(site.LaneCode(1), QByteArray("?"));
    QCOMPARE(site.LaneState(1), -3);
    site.SetBiddingRouter(1, "r:1");
    site.SetLaneState(1, 0);
    site.SetExhibitCount(1, 9);
    site.SetLaneCount(-1); // ignored
    site.SetLaneCount(2);  // unchanged count: ignored
    QCOMPARE(site.BiddingRouter(1), QByteArray("r:1"));
    site.ResetLaneData();
    QCOMPARE(site.BiddingRouter(1), QByteArray());
    QCOMPARE(site.LaneState(1), -3);
    QCOMPARE(site.ExhibitCount(1), 9); // counts survive the reset
    // Outside the site: neutral values, setters ignored.
    site.SetLaneCode(5, "Z");
    site.SetLaneState(-1, 7);
    QCOMPARE(site.LaneCode(5), QByteArray("?"));
    QCOMPARE(site.LaneState(-1), -3);
    QCOMPARE(site.ExhibitCount(2), 0);
    QCOMPARE(site.DetailUrlBase(9), QByteArray());
    QCOMPARE(site.OpeningTime(4), QTime(0, 0));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestSignInParser)
#include "tst_signinparser.moc"
