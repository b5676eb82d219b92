/*
 * Builds the house configuration from the demo defaults, a JSON file or JSON text, and parses the
 * command-line forms of accounts and watches. FromJson starts from Default and overrides only the
 * keys present with a usable type, so a missing or mistyped key keeps its default. It fails with a
 * one-line reason at the first value out of range. Lanes are read before watches, so each watch is
 * checked against the final lane count. ReadOutcome and ValidWatch apply the same rules to JSON
 * and to the colon-separated text forms.
 */
#include "tools/auction-house/houseconfig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qev {

namespace {

// 1 MiB; FromFile refuses larger files before reading them.
constexpr qint64 kMaxConfigBytes = 1 << 20;
constexpr int kMaxLanes = 4;
constexpr int kMaxWatches = 1000;
// Lane i's exhibits start at i * 2500 + 1 (the catalogue's lane span), so a lane holds fewer than
// 2500 lots.
constexpr int kMaxExhibits = 2499;

// Only the exact one-character texts "A" and "B" are accepted; "a" or "AB" fail and leave flag
// untouched.
bool ReadFlag(QByteArrayView text, char& flag) {
    if (text != "A" && text != "B")
        return false;
    flag = text[0];
    return true;
}

// A watch names a numeric member (alarm lists carry numbers only) and a lot of an existing lane.
bool ValidWatch(const HouseWatch& w) {
    // "1001" passes, while "abc", "0" and "-5" fail. The lane is only checked against kMaxLanes
    // here, and FromJson adds the check against the house's own lane count.
    bool numeric = false;
    const int member = w.member.toInt(&numeric);
    return numeric && member > 0 && w.lane >= 0 && w.lane < kMaxLanes && w.exhibit > 0;
}

bool ReadOutcome(const QJsonValue& v, HouseAccount& a) {
    // A missing outcome means the account signs in.
    if (v.isUndefined() || v.toString() == QLatin1String("ok")) {
        a.outcome = HouseAccount::Outcome::Accept;
        return true;
    }
    if (v.toString() == QLatin1String("silent")) {
        a.outcome = HouseAccount::Outcome::Silent;
        return true;
    }
    // The code may come as a number or as text: 107 and "107" both refuse with 107. Zero, negative
    // or non-numeric codes fail, and so does 100.
    const int code = v.isDouble() ? v.toInt() : v.toString().toInt();
    if (code <= 0 || code == 100)
        return false;
    a.outcome = HouseAccount::Outcome::Refuse;
    a.refusalCode = code;
    return true;
}

// A value of the wrong type, such as a number where text is expected, falls back to def without an
// error.
QByteArray Bytes(const QJsonObject& o, const char* key, const QByteArray& def) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().toUtf8() : def;
}

int Int(const QJsonObject& o, const char* key, int def) {
    const QJsonValue v = o.value(QLatin1String(key));
    // Fractional numbers are converted by QJsonValue::toInt, and non-numbers fall back to def.
    return v.isDouble() ? v.toInt() : def;
}

} // namespace

HouseConfig HouseConfig::Default() {
    HouseConfig c;
    c.webBase = QByteArrayLiteral("127.0.0.1:11180");
    for (const char* code : {"A", "B"}) {
        HouseLane lane;
        lane.code = code;
        c.lanes.append(lane);
    }
    c.lanes[1].timeFrom = QByteArrayLiteral("100000");
    HouseAccount demo;
    demo.id = QByteArrayLiteral("1001");
    demo.password = QByteArrayLiteral("demo");
    c.accounts.append(demo);
    for (int code : {101, 102, 103, 107, 111, 112, 199}) {
        HouseAccount refused;
        refused.id = QByteArray::number(1000 + code);
        refused.password = QByteArrayLiteral("demo");
        refused.outcome = HouseAccount::Outcome::Refuse;
        refused.refusalCode = code;
        c.accounts.append(refused);
    }
    // accounts[3] is the account refused with 103, so 1113 refuses with the same code and also
    // carries a refusal text.
    HouseAccount notYet = c.accounts[3];
    notYet.id = QByteArrayLiteral("1113");
    notYet.refusalText = QByteArrayLiteral("Opens at 09:30");
    c.accounts.append(notYet);
    // The demo member watches a lot in each lane, so alarm rows and calls show up.
    c.watches.append({QByteArrayLiteral("1001"), 0, 6, 'A'});
    c.watches.append({QByteArrayLiteral("1001"), 1, 10004, 'B'});
    HouseAccount silent;
    silent.id = QByteArrayLiteral("1120");
    silent.password = QByteArrayLiteral("demo");
    silent.outcome = HouseAccount::Outcome::Silent;
    c.accounts.append(silent);
    return c;
}

std::optional<HouseConfig> HouseConfig::FromJson(const QByteArray& json, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Text that does not parse to a JSON object fails with the parser's own message.
    if (!doc.isObject())
        return fail(parseError.errorString());
    const QJsonObject o = doc.object();
    // Starting from Default means the demo lanes, accounts and watches stay unless the JSON
    // replaces them.
    HouseConfig c = Default();
    if (o.contains(QLatin1String("listen")) &&
        !c.listen.setAddress(o.value(QLatin1String("listen")).toString()))
        return fail(QStringLiteral("listen: not an address"));
    // A port given as a non-number keeps its default; 0 is accepted and lets the system pick.
    const auto port = [&o](const char* key, quint16 def) -> std::optional<quint16> {
        const int p = Int(o, key, def);
        if (p < 0 || p > 65535)
            return std::nullopt;
        return static_cast<quint16>(p);
    };
    const auto signIn = port("signInPort", c.signInPort);
    const auto data = port("dataPort", c.dataPort);
    const auto web = port("webPort", c.webPort);
    const auto audio = port("audioPort", c.audioPort);
    if (!signIn || !data || !web || !audio)
        return fail(QStringLiteral("ports lie between 0 and 65535"));
    c.signInPort = *signIn;
    c.dataPort = *data;
    c.webPort = *web;
    c.audioPort = *audio;
    if (o.contains(QLatin1String("pace"))) {
        const QJsonValue pace = o.value(QLatin1String("pace"));
        // A numeric pace is turned into text so both forms pass the same validation: 0.5 becomes
        // "0.5".
        if (!c.SetPace(pace.isDouble() ? QString::number(pace.toDouble()) : pace.toString()))
            return fail(QStringLiteral("pace: live, fast or a factor from 0.01 to 10"));
    }
    const QJsonValue seed = o.value(QLatin1String("seed"));
    if (seed.isDouble()) {
        // The range is checked on the double before the cast, because converting an out-of-range
        // double to quint32 is undefined. A fractional seed such as 2016.7 truncates to 2016.
        if (seed.toDouble() < 0 || seed.toDouble() > 4294967295.0)
            return fail(QStringLiteral("seed: 0 to 4294967295"));
        c.seed = static_cast<quint32>(seed.toDouble());
    }
    c.audioCodec = Int(o, "audioCodec", c.audioCodec);
    if (c.audioCodec < 0 || c.audioCodec > 2)
        return fail(QStringLiteral("audioCodec: 0, 1 or 2"));
    c.siteNumber = Int(o, "siteNumber", c.siteNumber);
    c.sessionNumber = Int(o, "sessionNumber", c.sessionNumber);
    c.autoBidIntervalMs = Int(o, "autoBidIntervalMs", c.autoBidIntervalMs);
    c.priceJumpThreshold = Int(o, "priceJumpThreshold", c.priceJumpThreshold);
    c.priceJumpLockMs = Int(o, "priceJumpLockMs", c.priceJumpLockMs);
    c.maxPriceDelayMs = Int(o, "maxPriceDelayMs", c.maxPriceDelayMs);
    // A keep-alive of 0 or less becomes 1 second.
    c.dataKeepAliveSeconds = qMax(1, Int(o, "dataKeepAliveSeconds", c.dataKeepAliveSeconds));
    c.audioAddress = Bytes(o, "audioAddress", c.audioAddress);
    c.audioSampleRate = Int(o, "audioSampleRate", c.audioSampleRate);
    c.webBase = Bytes(o, "webBase", c.webBase);

    if (o.contains(QLatin1String("lanes"))) {
        // A "lanes" key replaces the default lanes entirely, even with an empty array, which the
        // count check below then rejects.
        c.lanes.clear();
        for (const QJsonValue& v : o.value(QLatin1String("lanes")).toArray()) {
            const QJsonObject l = v.toObject();
            HouseLane lane;
            // A lane without a code is named by its position: the third entry becomes "C".
            lane.code = Bytes(l, "code", QByteArray(1, static_cast<char>('A' + c.lanes.size() % 26)));
            lane.exhibits = Int(l, "exhibits", lane.exhibits);
            if (lane.exhibits < 0 || lane.exhibits > kMaxExhibits)
                return fail(QStringLiteral("lanes: exhibits from 0 to 2499"));
            lane.timeFrom = Bytes(l, "from", lane.timeFrom);
            lane.timeTo = Bytes(l, "to", lane.timeTo);
            // Router addresses default to empty rather than to the default lanes' values.
            lane.biddingRouter = Bytes(l, "biddingRouter", {});
            lane.watchRouter = Bytes(l, "watchRouter", {});
            c.lanes.append(lane);
        }
        if (c.lanes.isEmpty() || c.lanes.size() > kMaxLanes)
            return fail(QStringLiteral("lanes: one to four"));
    }
    if (o.contains(QLatin1String("watches"))) {
        // A "watches" key replaces the demo watches; an empty array leaves none.
        c.watches.clear();
        const QJsonArray watches = o.value(QLatin1String("watches")).toArray();
        if (watches.size() > kMaxWatches)
            return fail(QStringLiteral("watches: at most 1000"));
        for (const QJsonValue& v : watches) {
            const QJsonObject w = v.toObject();
            HouseWatch watch;
            watch.member = Bytes(w, "member", {});
            watch.lane = Int(w, "lane", -1);
            watch.exhibit = Int(w, "exhibit", 0);
            // A missing flag reads as "A"; any other text fails the whole config.
            const bool flagOk = ReadFlag(Bytes(w, "flag", QByteArrayLiteral("A")), watch.flag);
            if (!flagOk || !ValidWatch(watch) || watch.lane >= c.lanes.size())
                return fail(QStringLiteral("watches: each needs a numeric member, a lane of the house, an "
                                           "exhibit above 0, flag A or B"));
            c.watches.append(watch);
        }
    }
    if (o.contains(QLatin1String("accounts"))) {
        c.accounts.clear();
        for (const QJsonValue& v : o.value(QLatin1String("accounts")).toArray()) {
            const QJsonObject a = v.toObject();
            HouseAccount account;
            // A missing outcome key is read as undefined and so accepts the account; a missing id
            // fails.
            account.id = Bytes(a, "id", {});
            account.password = Bytes(a, "password", {});
            account.refusalText = Bytes(a, "refusalText", {});
            account.memberClass = Bytes(a, "memberClass", account.memberClass);
            if (account.id.isEmpty() || !ReadOutcome(a.value(QLatin1String("outcome")), account))
                return fail(
                    QStringLiteral("accounts: each needs an id and an outcome of ok, silent or a code"));
            c.accounts.append(account);
        }
    }
    return c;
}

std::optional<HouseConfig> HouseConfig::FromFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    if (f.size() > kMaxConfigBytes) {
        if (error)
            *error = QStringLiteral("configuration file too large");
        return std::nullopt;
    }
    // Errors from FromJson reach the caller through the same error pointer.
    return FromJson(f.readAll(), error);
}

bool HouseConfig::SetPace(const QString& text) {
    // Both named paces reset paceScale to 1, so a factor set earlier does not linger.
    if (text == QLatin1String("live") || text == QLatin1String("fast")) {
        fastPace = text == QLatin1String("fast");
        paceScale = 1.0;
        return true;
    }
    bool ok = false;
    const double factor = text.toDouble(&ok);
    // The negated range test also rejects NaN, for which both comparisons are false.
    if (!ok || !(factor >= 0.01 && factor <= 10))
        return false;
    fastPace = false;
    paceScale = factor;
    return true;
}

// Returns the first account with this id, so a later duplicate is never found. The pointer points
// into accounts and holds only while that list is not changed.
const HouseAccount* HouseConfig::FindAccount(QByteArrayView id) const {
    for (const HouseAccount& a : accounts) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

std::optional<HouseAccount> HouseConfig::ParseAccount(QByteArrayView text) {
    // "1001:demo" accepts; "1101:demo:101" refuses with 101. A password containing a colon makes
    // four parts and is rejected, while an empty password ("1001:") is allowed.
    const QByteArrayList parts = text.toByteArray().split(':');
    if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty())
        return std::nullopt;
    HouseAccount a;
    a.id = parts[0];
    a.password = parts[1];
    if (parts.size() == 3 && !ReadOutcome(QJsonValue(QString::fromLatin1(parts[2])), a))
        return std::nullopt;
    return a;
}

std::optional<HouseWatch> HouseConfig::ParseWatch(QByteArrayView text) {
    const QByteArrayList parts = text.toByteArray().split(':');
    // "1001:0:6" watches exhibit 6 in lane 0 with flag A, and "1001:0:6:B" with flag B.
    if (parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    HouseWatch w;
    w.member = parts[0];
    bool laneOk = false;
    bool exhibitOk = false;
    w.lane = parts[1].toInt(&laneOk);
    w.exhibit = parts[2].toInt(&exhibitOk);
    if (!laneOk || !exhibitOk || !ValidWatch(w) || (parts.size() == 4 && !ReadFlag(parts[3], w.flag)))
        return std::nullopt;
    return w;
}

bool HouseConfig::SetLaneCount(int n) {
    if (n < 1 || n > kMaxLanes)
        return false;
    // Trimming keeps the first n lanes. Added lanes take the letter of their position: growing
    // from 2 to 4 adds "C" and "D".
    while (lanes.size() > n)
        lanes.removeLast();
    while (lanes.size() < n) {
        HouseLane lane;
        lane.code = QByteArray(1, static_cast<char>('A' + lanes.size()));
        lanes.append(lane);
    }
    return true;
}

} // namespace qev
