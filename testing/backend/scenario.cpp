/*
 * Builds a Backend's routes and answers from a JSON scenario, in two phases: the whole document is
 * first checked and turned into local records, and only then is the backend touched. A file is
 * read and parsed, then takes the same path as a scenario already in memory; each route's answers
 * are built one by one, and an answer with a stream body has its steps turned into a StreamScript.
 * The builders report a malformed value by throwing, and loadScenario turns the exception into its
 * false result and error text. Code that calls a builder directly has to catch the exception
 * itself.
 */
#include "testing/backend/scenario.h"

#include <QFile>

#include <stdexcept>

namespace tovik::backend {
namespace {

using json = nlohmann::ordered_json;

// Never returns, so the code after a failed-check call can rely on the type that was checked.
[[noreturn]] void bad(const std::string& what) {
    throw std::runtime_error(what);
}

// A string is taken without its quotes, any other value as compact JSON: "no name" stays no name,
// and {"step": 1} becomes {"step":1}. Invalid UTF-8 in a dumped value is replaced instead of
// making dump() throw.
QString textOf(const json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

QByteArray bytesOf(const json& v, const char* field) {
    if (!v.is_string()) bad(std::string("\"") + field + "\" must be a string");
    return QByteArray::fromStdString(v.get<std::string>());
}

// The upper bound is one day in milliseconds, 86400000, which fits an int, so the final cast loses
// nothing. The value is read as 64 bits first so that a larger number fails the range check
// instead of wrapping. 1.0 is refused because it is not a JSON integer.
int intOf(const json& v, const char* field) {
    if (!v.is_number_integer()) bad(std::string("\"") + field + "\" must be an integer");
    const auto n = v.get<std::int64_t>();
    if (n < 0 || n > 24LL * 3600 * 1000) bad(std::string("\"") + field + "\" is out of range");
    return int(n);
}

}  // namespace

// The first key found in the order below decides a step's kind, so a step with both "data" and
// "gate" is an event. `extra` is asked last and cannot take over a step the format already knows.
StreamScript streamFromJson(const json& spec, const StreamStepHook& extra) {
    if (!spec.is_object()) bad("\"stream\" must be an object");
    StreamScript script;
    if (spec.contains("steps")) {
        if (!spec["steps"].is_array()) bad("\"steps\" must be a list");
        for (const json& step : spec["steps"]) {
            if (!step.is_object()) bad("a stream step must be an object");
            if (step.contains("event") || step.contains("data")) {
                // An absent id stays nullopt, which differs from an id that is an empty string; a
                // numeric id 1 becomes "1".
                std::optional<QString> id;
                if (step.contains("id")) id = textOf(step["id"]);
                script.event(step.contains("event") ? textOf(step["event"]) : QString(),
                             step.contains("data") ? textOf(step["data"]) : QString(), id);
            } else if (step.contains("raw")) {
                script.raw(bytesOf(step["raw"], "raw"));
            } else if (step.contains("comment")) {
                script.comment(textOf(step["comment"]));
            } else if (step.contains("delayMs")) {
                script.delay(intOf(step["delayMs"], "delayMs"));
            } else if (step.contains("gate")) {
                QByteArray instead;
                // The replacement events are formatted now and joined into one buffer, so the gate
                // gets finished bytes. They carry no ids, and without "instead" the buffer is
                // empty.
                for (const json& e : step.value("instead", json::array())) {
                    if (!e.is_object()) bad("\"instead\" must be a list of events");
                    instead += StreamScript::formatEvent(textOf(e.value("event", json(""))),
                                                         e.contains("data") ? textOf(e["data"]) : QString(),
                                                         std::nullopt);
                }
                script.gate(textOf(step["gate"]), step.contains("unless") ? textOf(step["unless"]) : QString(),
                            instead);
            } else if (step.contains("trickle")) {
                script.trickle(bytesOf(step["trickle"], "trickle"),
                               step.contains("intervalMs") ? intOf(step["intervalMs"], "intervalMs") : 0);
            } else if (step.contains("fill")) {
                // Not read with intOf, whose limit of 86400000 is meant for times: a byte count
                // may be larger and stays 64 bits wide.
                if (!step["fill"].is_number_integer() || step["fill"].get<std::int64_t>() < 0) {
                    bad("\"fill\" must be a byte count");
                }
                script.fill(step["fill"].get<std::int64_t>(), step.contains("pattern")
                                                                  ? bytesOf(step["pattern"], "pattern")
                                                                  : QByteArray("0123456789"));
            } else if (step.contains("cutOff")) {
                script.cutOff();
            } else if (!extra || !extra(step, script)) {
                bad("unknown stream step " + step.dump());
            }
        }
    }
    // A "framing" that is not a string makes value() throw a type error, which loadScenario
    // catches like the errors raised here.
    const std::string framing = spec.value("framing", std::string("chunked"));
    if (framing == "chunked") {
        script.framing(StreamFraming::Chunked);
    } else if (framing == "close") {
        script.framing(StreamFraming::Close);
    } else if (framing == "length") {
        if (!spec.contains("contentLength") || !spec["contentLength"].is_number_integer()) {
            bad("framing \"length\" needs \"contentLength\"");
        }
        // The length is passed on without being compared with what the steps produce.
        script.contentLength(spec["contentLength"].get<std::int64_t>());
    } else {
        bad("unknown framing \"" + framing + "\"");
    }
    return script;
}

// One body is used even if several are given: "json" wins over "text", then "body", then "stream".
// The factories replace the whole response, so content type, headers, delay and close are set
// after the body is chosen.
BackendResponse responseFromJson(const json& spec) {
    if (!spec.is_object()) bad("a response must be an object");
    BackendResponse r;
    const int status = spec.contains("status") ? intOf(spec["status"], "status") : 200;
    // intOf has already refused negatives; this narrows the range to three digits, so 99 and 1000
    // fail.
    if (status < 100 || status > 999) bad("\"status\" must be an HTTP status");
    if (spec.contains("json")) {
        r = BackendResponse::json(spec["json"], status);
    } else if (spec.contains("text")) {
        r = BackendResponse::text(textOf(spec["text"]), status);
    } else if (spec.contains("body")) {
        r = BackendResponse::bytes(bytesOf(spec["body"], "body"), QByteArray("application/octet-stream"),
                                   status);
    } else if (spec.contains("stream")) {
        r = BackendResponse::events(streamFromJson(spec["stream"]), status);
    } else {
        r = BackendResponse::empty(status);
    }
    if (spec.contains("contentType")) r.contentType = bytesOf(spec["contentType"], "contentType");
    if (spec.contains("headers")) {
        if (!spec["headers"].is_object()) bad("\"headers\" must be an object");
        for (const auto& [name, value] : spec["headers"].items()) {
            // Values go through textOf, so {"Retry-After": 1} gives the same header as
            // {"Retry-After": "1"}.
            r.withHeader(QByteArray::fromStdString(name), textOf(value).toUtf8());
        }
    }
    if (spec.contains("delayMs")) r.delayMs = intOf(spec["delayMs"], "delayMs");
    if (spec.contains("close")) r.closeAfter = spec["close"].is_boolean() && spec["close"].get<bool>();
    return r;
}

bool loadScenario(Backend& backend, const json& scenario, QString* error) {
    // A checked route waiting for the second phase: `always` comes from "response", `queue` from
    // "responses", and a route may have both.
    struct Route {
        QByteArray method;
        QString path;
        std::optional<BackendResponse> always;
        QList<BackendResponse> queue;
    };
    QList<Route> routes;
    // Negative means "not given", since 0 is a valid scale and must still be applied.
    double scale = -1;
    try {
        if (!scenario.is_object()) bad("a scenario must be an object");
        if (scenario.contains("timeScale")) {
            if (!scenario["timeScale"].is_number() || scenario["timeScale"].get<double>() < 0) {
                bad("\"timeScale\" must be a number from 0");
            }
            scale = scenario["timeScale"].get<double>();
        }
        if (scenario.contains("routes")) {
            if (!scenario["routes"].is_array()) bad("\"routes\" must be a list");
            for (const json& entry : scenario["routes"]) {
                if (!entry.is_object()) bad("a route must be an object");
                Route route;
                route.method =
                    entry.contains("method") ? bytesOf(entry["method"], "method") : QByteArray("GET");
                if (!entry.contains("path")) bad("a route needs \"path\"");
                route.path = QString::fromUtf8(bytesOf(entry["path"], "path"));
                if (!route.path.startsWith(u'/')) bad("a route path starts with \"/\"");
                if (entry.contains("response")) route.always = responseFromJson(entry["response"]);
                if (entry.contains("responses")) {
                    if (!entry["responses"].is_array()) bad("\"responses\" must be a list");
                    for (const json& r : entry["responses"]) route.queue.append(responseFromJson(r));
                }
                // An empty "responses" list alone does not count as an answer.
                if (!route.always && route.queue.isEmpty())
                    bad("route " + route.path.toStdString() + " has no response");
                routes.append(std::move(route));
            }
        }
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    // The document has been checked completely here, so the changes to the backend can start.
    if (scale >= 0) backend.setTimeScale(scale);
    for (Route& route : routes) {
        if (route.always) {
            // The handler keeps its own copy, because `routes` is gone when requests arrive, and
            // returns a fresh copy per call.
            backend.route(route.method, route.path, [r = *route.always](const BackendRequest&) { return r; });
        }
        for (BackendResponse& r : route.queue) backend.enqueue(route.method, route.path, std::move(r));
    }
    return true;
}

bool loadScenarioFile(Backend& backend, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = file.readAll();
    // Parsing with exceptions off gives a discarded value for bad JSON; this call is outside
    // loadScenario's try block, so a throw would reach the caller.
    const json scenario = json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (scenario.is_discarded()) {
        if (error) *error = QStringLiteral("%1 is not valid JSON").arg(path);
        return false;
    }
    return loadScenario(backend, scenario, error);
}

}  // namespace tovik::backend
