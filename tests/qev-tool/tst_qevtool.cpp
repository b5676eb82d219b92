// qev-tool as operators run it: arguments or standard input, one output line per input,
// empty lines for undecodable input, status 2 for usage errors.
#include "session/codec/linecodec.h"

#include <QDate>
#include <QProcess>
#include <QTest>

using namespace qev;

namespace {

// Status stays -1 when the tool could not be started or did not exit normally, so any status check
// fails then.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Closes standard input by default so the tool sees its end; the run gets at most 60 seconds
// before its output is read.
Run runTool(const QStringList& args, const QByteArray& input = {}, bool closeInput = true) {
    QProcess p;
    p.start(QStringLiteral(QEV_TOOL_PATH), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    if (closeInput)
        p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QStringList latin1(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out.append(QString::fromLatin1(s));
    return out;
}

} // namespace

class TestQevTool : public QObject {
    Q_OBJECT

private slots:
    // Each row holds the tool's arguments, the bytes written to its standard input, and the exact
    // bytes expected on standard output.
    void transforms_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("cipher args") << latin1({"cipher", "A", "SI:12345,pass"}) << QByteArray()
                                     << QByteArrayLiteral("XQ==\nTyAZ8LLlhcP3cVbxjw==\n");
        QTest::newRow("decipher stdin")
            << latin1({"decipher"}) << QByteArrayLiteral("XQ==\nTyAZ8LLlhcP3cVbxjw==\n")
            << QByteArrayLiteral("A\nSI:12345,pass\n");
        // The final line needs no LF and still gets one in the output, and padding written as %3D
        // is expected to decode like =.
        QTest::newRow("last line without LF")
            << latin1({"decipher"}) << QByteArrayLiteral("XQ==\nXQ%3D%3D") << QByteArrayLiteral("A\nA\n");
        // A line that cannot be decoded gives an empty output line, and the lines after it are
        // still handled, one output line per input line.
        QTest::newRow("undecodable goes on")
            << latin1({"unscramble"}) << QByteArrayLiteral("abc\nYWIg\nQQ==\n")
            << QByteArrayLiteral("\nAB\n\n");
        QTest::newRow("empty lines kept")
            << latin1({"unscramble"}) << QByteArrayLiteral("\n\nYWIg\n") << QByteArrayLiteral("\n\nAB\n");
        // A CR is part of the line: "YWIg\r" has a bad length.
        QTest::newRow("CR kept") << latin1({"unscramble"}) << QByteArrayLiteral("YWIg\r\n")
                                 << QByteArrayLiteral("\n");
        // No input at all gives no output lines, while an empty argument still gives one empty
        // line.
        QTest::newRow("no input") << latin1({"cipher"}) << QByteArray() << QByteArray();
        QTest::newRow("empty arg") << latin1({"cipher", ""}) << QByteArray() << QByteArrayLiteral("\n");
        QTest::newRow("cipher stdin shift-jis")
            << latin1({"cipher"}) << QByteArray::fromHex("978e8e440a") << QByteArrayLiteral("i2U3yw==\n");
    }
    void transforms() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        const Run r = runTool(args, input);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, output);
    }

    // Scrambles three lines, the last ending in CR with no LF, then unscrambles the output: bytes
    // above 0x7F and the CR come back unchanged, and the last line gains its LF.
    void scrambleRoundTrip() {
        const QByteArray lines = QByteArrayLiteral("PR:1,2,3\n\x97\x8e\x8e\x44\nlast\r");
        const Run scrambled = runTool(latin1({"scramble"}), lines);
        QCOMPARE(scrambled.status, 0);
        QCOMPARE(scrambled.out.count('\n'), 3);
        const Run back = runTool(latin1({"unscramble"}), scrambled.out);
        QCOMPARE(back.out, QByteArrayLiteral("PR:1,2,3\n\x97\x8e\x8e\x44\nlast\r\n"));
    }

    // A line of 3 << 20 = 3,145,728 bytes yields an empty line and the next line is still decoded,
    // so an overlong line is dropped without ending the run.
    void overlongLinePrintsEmpty() {
        QByteArray input(3 << 20, 'A');
        input += "\nYWIg\n";
        const Run r = runTool(latin1({"unscramble"}), input);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArrayLiteral("\nAB\n"));
    }

    // The output unscrambles to the day as two digits, then the serial, then the month as two
    // digits; a day of 5 gives 05 first. Both the date before and the date after the run are
    // accepted, since the run can cross midnight.
    void token() {
        const QDate before = QDate::currentDate();
        const Run r = runTool(latin1({"token", "1A2B3C4D"}));
        const QDate after = QDate::currentDate();
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.endsWith('\n'));
        const QByteArray plain = LineUnscramble(r.out.chopped(1));
        const auto expected = [](QDate d) -> QByteArray {
            return QByteArray::number(d.day()).rightJustified(2, '0') + "1A2B3C4D" +
                   QByteArray::number(d.month()).rightJustified(2, '0');
        };
        QVERIFY2(plain == expected(before) || plain == expected(after), plain.constData());
    }

    // Each row must end with status 2, nothing on standard output and a single usage line on
    // standard error; the rows cover a missing or unknown command, a command in capitals, a wrong
    // argument count, a day that does not exist, two formats and an option without its value.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << latin1({"frobnicate"});
        QTest::newRow("case matters") << latin1({"CIPHER", "x"});
        QTest::newRow("token without serial") << latin1({"token"});
        QTest::newRow("token with two") << latin1({"token", "a", "b"});
        QTest::newRow("journal, no such date") << latin1({"journal", "--date", "2026-02-30"});
        QTest::newRow("journal, two formats") << latin1({"journal", "--csv", "--json"});
        QTest::newRow("journal, date missing") << latin1({"journal", "--date"});
    }
    // A record file that cannot be opened is a runtime failure with status 1 and a message, not
    // the usage status 2.
    void journalWithoutRecord() {
        const Run r = runTool(latin1({"journal", "--file", "/nonexistent/journal.sqlite"}));
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(r.err.startsWith("cannot read the record"));
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        const Run r = runTool(args);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(r.err.startsWith("usage: qev-tool "));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.endsWith('\n'));
    }

    // The help (the man page is made from it) goes to standard output and names every command.
    void help() {
        const Run r = runTool(latin1({"--help"}));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QVERIFY(r.out.startsWith("usage: qev-tool "));
        for (const char* command : {"cipher", "decipher", "scramble", "unscramble", "token", "session"})
            QVERIFY2(r.out.contains(QByteArray(QByteArray("  qev-tool ") + command + ' ')), command);
    }
};

QTEST_GUILESS_MAIN(TestQevTool)
#include "tst_qevtool.moc"
