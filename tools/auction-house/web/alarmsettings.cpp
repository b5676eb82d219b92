/*
 * Answers the three alarm endpoints for one member: the page, the current list, and a single watch
 * change. Each starts by validating the member path segment and then the HTTP method. Watch lists
 * are read and changed only through the hooks, and Watched sorts and deduplicates what the read
 * hook returns so the page and the JSON list agree. A change is size-checked, type-checked and
 * parsed against the clamped lanes before setWatch is called. A successful change is answered with
 * the list as read back afterwards. Every response from this file goes through Uncached.
 */
#include "tools/auction-house/web/alarmsettings.h"

#include "tools/auction-house/web/alarmpage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qev {

namespace {

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponder::StatusCode;

// The largest number eight digits can hold.
constexpr int kMaxMember = 99999999;

std::optional<int> Member(const QString& text) {
    // Digits only, so signs, spaces and a ninth digit are refused before toInt, and eight digits
    // always fit in an int; leading zeros pass, so "0042" becomes member 42.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int member = text.toInt();
    // Refuses "0" and "00000000", which match the pattern but are not members.
    if (member <= 0 || member > kMaxMember)
        return std::nullopt;
    return member;
}

// The pages are per member and change with every click: never from a cache.
QHttpServerResponse Uncached(QHttpServerResponse response) {
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    return response;
}

// Compact JSON with status 200 unless a caller passes another.
QHttpServerResponse Json(const QJsonObject& object, Status status = Status::Ok) {
    return Uncached(QHttpServerResponse(QByteArrayLiteral("application/json"),
                                        QJsonDocument(object).toJson(QJsonDocument::Compact), status));
}

QHttpServerResponse Error(Status status, const QString& why) {
    return Json({{QStringLiteral("error"), why}}, status);
}

// A whole number within [low, high], as JSON writes numbers.
std::optional<int> WholeNumber(const QJsonValue& value, int low, int high) {
    // Numbers arrive from JSON as doubles; a string such as "3" or a boolean is refused, not
    // converted.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The negated comparison also rejects NaN, and trunc rejects fractions: with low 1 and high
    // 120, 12.0 gives 12 while 12.5 and 121 fail. Checking the range before the cast keeps the
    // cast in int range, and if high is below low nothing passes.
    if (!(number >= low && number <= high) || std::trunc(number) != number)
        return std::nullopt;
    return static_cast<int>(number);
}

// Asked for from the page's own script only: a form on another site cannot send JSON without asking
// first, and nothing here answers that question.
bool IsJson(const QHttpServerRequest& request) {
    // Lower-cased and trimmed, with parameters allowed, so "Application/JSON; charset=utf-8"
    // passes; a missing header gives an empty value and is refused.
    const QByteArray type = request.value(QByteArrayLiteral("Content-Type")).trimmed().toLower();
    return type == "application/json" || type.startsWith("application/json;");
}

} // namespace

AlarmSettings::AlarmSettings(QList<AuctionWebLane> lanes, const CarCatalogue& catalogue)
    : m_lanes(std::move(lanes))
    , m_catalogue(catalogue) {
    // Clamps each lane to at most LaneSpan - 1 lots, so a lane's exhibits from lane * LaneSpan + 1
    // on stay below the next lane's first exhibit; a negative count becomes 0 and that lane
    // accepts no changes.
    for (AuctionWebLane& lane : m_lanes)
        lane.lots = qBound(0, lane.lots, CarCatalogue::LaneSpan - 1);
}

QList<AlarmWatch> AlarmSettings::Watched(int member) const {
    // Without a watchList hook the member has no watches, so the page ticks nothing and the list
    // is empty.
    QList<AlarmWatch> watched = m_hooks.watchList ? m_hooks.watchList(member) : QList<AlarmWatch>{};
    std::sort(watched.begin(), watched.end(), [](const AlarmWatch& a, const AlarmWatch& b) {
        return std::pair(a.lane, a.exhibit) < std::pair(b.lane, b.exhibit);
    });
    // std::unique only removes adjacent equals, so it relies on the sort above and AlarmWatch's
    // defaulted ==.
    watched.erase(std::unique(watched.begin(), watched.end()), watched.end());
    return watched;
}

QHttpServerResponse AlarmSettings::Page(const QString& member, const QHttpServerRequest& request) const {
    // The member is checked before the method, so a bad member answers 404 whatever the method.
    const auto number = Member(member);
    if (!number)
        return Error(Status::NotFound, QStringLiteral("no such member"));
    if (request.method() != Method::Get)
        return Error(Status::MethodNotAllowed, QStringLiteral("GET only"));
    // The list is read once and fixed into the checkboxes; later changes reach an open page only
    // through the script's JSON calls.
    return Uncached(QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"),
                                        AlarmPage::Html(*number, m_lanes, m_catalogue, Watched(*number))));
}

QHttpServerResponse AlarmSettings::List(const QString& member, const QHttpServerRequest& request) const {
    const auto number = Member(member);
    if (!number)
        return Error(Status::NotFound, QStringLiteral("no such member"));
    if (request.method() != Method::Get)
        return Error(Status::MethodNotAllowed, QStringLiteral("GET only"));
    return ListAnswer(*number);
}

QHttpServerResponse AlarmSettings::Watch(const QString& member, const QHttpServerRequest& request) {
    const auto number = Member(member);
    if (!number)
        return Error(Status::NotFound, QStringLiteral("no such member"));
    if (request.method() != Method::Post)
        return Error(Status::MethodNotAllowed, QStringLiteral("POST only"));
    // Size comes before content type and parsing, so a body over kMaxBodyBytes is never parsed.
    if (request.body().size() > kMaxBodyBytes)
        return Error(Status::PayloadTooLarge, QStringLiteral("body too large"));
    if (!IsJson(request))
        return Error(Status::UnsupportedMediaType, QStringLiteral("application/json only"));
    // Parsing comes before the hook check, so a malformed change answers 400 even when no setWatch
    // hook is set.
    const auto change = ParseChange(request.body());
    if (!change)
        return Error(Status::BadRequest,
                     QStringLiteral("expected {\"lane\":L,\"exhibit\":N,\"on\":true|false} "
                                    "with a lot of that lane"));
    if (!m_hooks.setWatch)
        return Error(Status::ServiceUnavailable, QStringLiteral("watch lists are not kept here"));
    // A false from the hook is answered 409 and the list stays as the hook keeps it.
    if (!m_hooks.setWatch(*number, change->lane, change->exhibit, change->on))
        return Error(Status::Conflict, QStringLiteral("watch list full"));
    // Answers with the list read back through the hook rather than echoing the change, so the
    // script shows what the house actually keeps.
    return ListAnswer(*number);
}

std::optional<AlarmSettings::Change> AlarmSettings::ParseChange(const QByteArray& body) const {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // With no lanes the high bound is -1 and every lane value fails.
    const auto lane = WholeNumber(object.value(QLatin1String("lane")), 0, int(m_lanes.size()) - 1);
    if (!lane)
        return std::nullopt;
    // Lane 1 with 120 lots accepts exhibits LaneSpan + 1 through LaneSpan + 120; a lane with 0
    // lots gets a high bound below first and accepts none.
    const int first = *lane * CarCatalogue::LaneSpan + 1;
    const auto exhibit =
        WholeNumber(object.value(QLatin1String("exhibit")), first, first + m_lanes[*lane].lots - 1);
    const QJsonValue on = object.value(QLatin1String("on"));
    // on must be a JSON boolean; 1 or "true" is refused.
    if (!exhibit || !on.isBool())
        return std::nullopt;
    return Change{*lane, *exhibit, on.toBool()};
}

QHttpServerResponse AlarmSettings::ListAnswer(int member) const {
    QJsonArray watches;
    // Each entry has the shape the page script maps back to a watch-<lane>-<exhibit> checkbox id.
    for (const AlarmWatch& w : Watched(member))
        watches.append(QJsonObject{{QStringLiteral("lane"), w.lane}, {QStringLiteral("exhibit"), w.exhibit}});
    return Json({{QStringLiteral("member"), member}, {QStringLiteral("watches"), watches}});
}

} // namespace qev
