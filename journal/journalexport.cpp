/*
 * Renders won lots and whole journal days for export: a CSV of wins for spreadsheets, an indented
 * JSON document of a day, and plain text lines for a terminal. Small formatters for times, lanes,
 * 万円 prices and answers are shared, so every export shows a value the same way. Prices arrive in
 * thousands of yen as stored, and CSV fields from the house go through quoting and a formula
 * guard.
 */
#include "journal/journalexport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qev {

namespace {

QString TimeText(qint64 ms) {
    // Zero or a negative time means none and yields an empty string, so an unanswered lot leaves
    // its answer-time cell blank.
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                  : QString();
}

QString IsoTime(qint64 ms) {
    // Local time written with its own UTC offset and milliseconds, so the JSON names an
    // unambiguous instant; zero or less gives an empty string.
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms)
                        .toOffsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc())
                        .toString(Qt::ISODateWithMs)
                  : QString();
}

// Text from the house is quoted as needed and never starts a spreadsheet formula.
QString CsvField(QString text, bool fromOutside) {
    // A leading =, +, -, @, tab or CR gets an apostrophe first, so =1+1 is exported as '=1+1;
    // times, passed with fromOutside false, skip this guard.
    if (fromOutside && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Quoting runs after the guard: inner quotes are doubled and the whole field wrapped, so a,b
    // becomes "a,b" and 5"x becomes "5""x".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QJsonObject WinJson(const WonLot& w) {
    // An empty answer and a zero answer time become JSON null rather than empty strings, which
    // marks the lot as still pending.
    return QJsonObject{
        {QStringLiteral("time"), IsoTime(w.atMs)},
        {QStringLiteral("lane"), LaneText(w.lane)},
        {QStringLiteral("site"), w.site},
        {QStringLiteral("exhibit"), w.exhibit},
        {QStringLiteral("price"), w.price},
        {QStringLiteral("carName"), w.carName},
        {QStringLiteral("modelYear"), w.modelYear},
        {QStringLiteral("grades"), QJsonArray{w.gradeTotal, w.gradeExterior, w.gradeInterior}},
        {QStringLiteral("answer"),
         w.answer.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(w.answer))},
        {QStringLiteral("answeredAt"), w.answeredMs > 0 ? QJsonValue(IsoTime(w.answeredMs)) : QJsonValue()}};
}

} // namespace

QString AnswerText(const QByteArray& answer) {
    // Only "C" and an empty answer map to the fixed labels; any other answer, such as "N", is
    // shown as its own Latin-1 text.
    if (answer == "C")
        return QStringLiteral("確認済");
    if (answer.isEmpty())
        return QStringLiteral("未確認");
    return QString::fromLatin1(answer);
}

QString ManYenText(qint64 thousands) {
    // The sign is split off and the magnitude divided by ten, since ten thousands of yen make one
    // 万: 1234 gives "123.4" and -5 gives "-0.5".
    const qint64 magnitude = thousands < 0 ? -thousands : thousands;
    return QStringLiteral("%1%2.%3")
        .arg(thousands < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

QString LaneText(int lane) {
    // 0 to 25 become the letters A to Z; anything outside, such as 26 or -1, falls back to its
    // decimal number.
    return lane >= 0 && lane < 26 ? QString(QChar(u'A' + lane)) : QString::number(lane);
}

QByteArray WinsCsv(const QList<WonLot>& wins) {
    QString out;
    out += QStringLiteral(
        "落札日時,会場,レーン,出品番号,車名,年式,評価点,外装,内装,落札価格(万円),回答,回答日時\r\n");
    for (const WonLot& w : wins) {
        const QStringList fields{CsvField(TimeText(w.atMs), false),
                                 QString::number(w.site),
                                 LaneText(w.lane),
                                 QString::number(w.exhibit),
                                 CsvField(w.carName, true),
                                 CsvField(w.modelYear, true),
                                 CsvField(w.gradeTotal, true),
                                 CsvField(w.gradeExterior, true),
                                 CsvField(w.gradeInterior, true),
                                 ManYenText(w.price),
                                 AnswerText(w.answer),
                                 CsvField(TimeText(w.answeredMs), false)};
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The three leading bytes are the byte-order mark the header names, placed before the UTF-8
    // body.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray DayJson(const JournalDay& day) {
    QJsonArray sessions;
    for (const SessionRow& s : day.sessions)
        sessions.append(QJsonObject{
            {QStringLiteral("member"), s.member},
            {QStringLiteral("signIn"), IsoTime(s.signInMs)},
            {QStringLiteral("signOut"), s.signOutMs > 0 ? QJsonValue(IsoTime(s.signOutMs)) : QJsonValue()}});
    QJsonArray bids;
    for (const BidEntry& b : day.bids)
        bids.append(QJsonObject{{QStringLiteral("time"), IsoTime(b.atMs)},
                                {QStringLiteral("lane"), LaneText(b.lane)},
                                {QStringLiteral("site"), b.site},
                                {QStringLiteral("exhibit"), b.exhibit},
                                {QStringLiteral("price"), b.price},
                                {QStringLiteral("outcome"), b.outcome},
                                {QStringLiteral("sent"), b.outcome == 0},
                                {QStringLiteral("reason"), QString::fromLatin1(b.reason)},
                                {QStringLiteral("router"), b.router}});
    QJsonArray wins;
    // winTotal is the plain sum of stored prices, so it stays in thousands of yen, unlike the 万円
    // text of the other exports.
    qint64 sum = 0;
    for (const WonLot& w : day.wins) {
        wins.append(WinJson(w));
        sum += w.price;
    }
    QJsonArray missed;
    for (const MissedEntry& m : day.missed)
        missed.append(QJsonObject{{QStringLiteral("time"), IsoTime(m.atMs)},
                                  {QStringLiteral("kind"), m.kind},
                                  {QStringLiteral("detail"), m.detail}});
    const QJsonObject root{{QStringLiteral("date"), day.day.toString(Qt::ISODate)},
                           {QStringLiteral("sessions"), sessions},
                           {QStringLiteral("bids"), bids},
                           {QStringLiteral("wins"), wins},
                           {QStringLiteral("winCount"), qint64(day.wins.size())},
                           {QStringLiteral("winTotal"), sum},
                           {QStringLiteral("missed"), missed}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray DayText(const JournalDay& day) {
    // The date heads the text, then sessions, bids, wins and missed entries in that order, one
    // line each, then a closing count and total.
    QString out = QStringLiteral("%1\n").arg(day.day.toString(Qt::ISODate));
    for (const SessionRow& s : day.sessions)
        out += QStringLiteral("session %1 in %2 out %3\n")
                   .arg(s.member, TimeText(s.signInMs),
                        s.signOutMs > 0 ? TimeText(s.signOutMs) : QStringLiteral("-"));
    // %6 reads sent, or refused plus the outcome code, and %7 adds the reason after a space only
    // when the report gave one; an open session shows - as its out time.
    for (const BidEntry& b : day.bids)
        out += QStringLiteral("bid %1 lane %2 site %3 exhibit %4 price %5 %6%7\n")
                   .arg(TimeText(b.atMs), LaneText(b.lane))
                   .arg(b.site)
                   .arg(b.exhibit)
                   .arg(ManYenText(b.price))
                   .arg(b.outcome == 0 ? QStringLiteral("sent") : QStringLiteral("refused %1").arg(b.outcome))
                   .arg(b.reason.isEmpty() ? QString() : QLatin1Char(' ') + QString::fromLatin1(b.reason));
    qint64 sum = 0;
    for (const WonLot& w : day.wins) {
        // The model year is put before the car name only when known, so an empty year leaves no
        // stray space.
        out += QStringLiteral("win %1 lane %2 site %3 exhibit %4 %5 price %6 %7\n")
                   .arg(TimeText(w.atMs), LaneText(w.lane))
                   .arg(w.site)
                   .arg(w.exhibit)
                   .arg(w.modelYear.isEmpty() ? w.carName : w.modelYear + QLatin1Char(' ') + w.carName,
                        ManYenText(w.price), AnswerText(w.answer));
        sum += w.price;
    }
    for (const MissedEntry& m : day.missed)
        out += QStringLiteral("missed %1 %2 %3\n").arg(TimeText(m.atMs), m.kind, m.detail);
    // The total also goes through ManYenText: three wins at 1234, 500 and 66 sum to 1800 and print
    // as total 180.0.
    out += QStringLiteral("wins %1 total %2\n").arg(day.wins.size()).arg(ManYenText(sum));
    return out.toUtf8();
}

} // namespace qev
