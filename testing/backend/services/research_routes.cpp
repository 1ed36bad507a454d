// The research service of the main API under "/computer/": runs started by POST, followed as
// event streams scripted by the files of services/research_runs/, stopped through their stop gate,
// rated, their artefacts downloaded; a run that reaches run_done becomes a turn of a stored chat.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QDateTime>
#include <QMutex>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace tovik::build_paths {
// Used when TOVIK_RESEARCH_RUNS_DIR is unset or empty.
extern const char researchRunsDir[];
}  // namespace tovik::build_paths

namespace tovik::backend {
namespace {

// A string comes back without its quotes, null as an empty string and anything else as its JSON
// text, so a uid sent as the number 7 equals the query text "7". Callers pass Json() as the
// default of value(), which makes a missing field and an explicit null both read as empty.
QString q(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_null()) return {};
    return QString::fromStdString(v.dump());
}

QString researchRunsDir() {
    const QString env = qEnvironmentVariable("TOVIK_RESEARCH_RUNS_DIR");
    return env.isEmpty() ? QString::fromUtf8(tovik::build_paths::researchRunsDir) : env;
}

// Turns are kept oldest first, and the feedback route addresses them by their position here, so
// they may be appended to but not reordered.
struct StoredChat {
    QString id;
    QString uid;
    QString name;
    QString updatedAt;
    QList<Json> turns;
};

// One started question. It holds its own copy of the script and is kept after the stream ends, so
// the same run can be read again.
struct Run {
    QString uid;
    QString chatId;
    QString prompt;
    Json script;
    // Counts the reads of the stream; cutAfterOnFirstRead applies only while this is 1.
    int reads = 0;
    // Set once the turn is in the chat, so that reading the stream again does not append it twice.
    bool stored = false;
};

// State shared by the route handlers. The methods do not lock, so a handler takes the mutex before
// it touches runs, chats, chatOrder, seeded or the counter. The scripts are filled before the
// first route is registered and only read afterwards.
struct ResearchService {
    QMutex mutex;
    // One counter serves runs and chats alike: the first run is "run-1" and the new chat made for
    // it "rc-2".
    int next = 0;
    QList<Json> scripts;
    std::map<QString, Run> runs;
    std::map<QString, StoredChat> chats;  // chat id -> chat
    // Each id listed here must also have an entry in chats, because the list route looks it up
    // with operator[], which would otherwise create a blank chat.
    QList<QString> chatOrder;             // newest first
    QSet<QString> seeded;                 // user ids whose sample chats exist

    QString nextId(const char* prefix) {
        return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(++next);
    }

    // The pointer leads into scripts and stays valid only because that list does not change after
    // registration. With duplicate names the first one wins.
    const Json* scriptNamed(const QString& name) const {
        if (name.isEmpty()) return nullptr;
        for (const Json& sc : scripts)
            if (q(sc.value("name", Json())) == name) return &sc;
        return nullptr;
    }
    // Triggered scripts are tried before the ones without a trigger, so a general script cannot
    // hide a specific one, whatever their order in the list. Within each pass the first match
    // wins. With no match at all the run gets an empty object and therefore a stream without
    // events.
    Json scriptFor(const QString& prompt) const {
        for (const Json& sc : scripts) {
            const QString trigger = q(sc.value("trigger", Json()));
            if (!trigger.isEmpty() && prompt.contains(trigger, Qt::CaseInsensitive)) return sc;
        }
        for (const Json& sc : scripts)
            if (q(sc.value("trigger", Json())).isEmpty()) return sc;
        return Json::object();
    }
};

// The answer HTML of a long run: headings, paragraphs with links, lists, an image, a table and a
// note comment per section, until `bytes` is reached.
QString longHtml(qint64 bytes, const QString& origin) {
    QString html;
    // The length is tested only between sections, so the result ends with a whole section and
    // usually runs past the requested size. Zero or less gives an empty string.
    for (int i = 1; html.size() < bytes; ++i) {
        html += QStringLiteral(
                    "<h2>Section %1</h2><p>Finding %1 rests on <strong>three sources</strong> and a "
                    "<a href=\"https://example.org/section/%1\">report</a>; the numbers below come from the "
                    "connected drive.</p><!-- note %1: checked against the drive export -->"
                    "<ul><li>Point one of section %1</li><li>Point two of section %1</li></ul>")
                    .arg(i);
        // Sections 1, 26, 51 and so on get a picture; its number is i % 9, so these three show 1,
        // 8 and 6.
        if (i % 25 == 1)
            html += QStringLiteral(
                        "<p><img src=\"%1/media/img/%2.png\"></p>"
                        "<p><a href=\"%1/media/img/%2.png\">Open full size</a></p>")
                        .arg(origin)
                        .arg(i % 9);
        // The Cost row has three cells under five headings, so whoever renders the answer meets a
        // table with uneven rows. Section 1 has 11, 13, 10 and 15 for Revenue, and 13 and 10 for
        // Cost.
        html +=
            QStringLiteral(
                "<table><thead><tr><th>Metric</th><th>Q1</th><th>Q2</th><th>Q3</th><th>Q4</th></tr></thead>"
                "<tbody><tr><td>Revenue %1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>"
                "<tr><td>Cost %1</td><td>%3</td><td>%4</td></tr></tbody></table>")
                .arg(i)
                .arg(10 + i % 7)
                .arg(12 + i % 5)
                .arg(9 + i % 3)
                .arg(14 + i % 4);
    }
    return html;
}

// What a run's script says, as the events it sends (name and data) with their delays; `turn`
// collects what the stored chat keeps of the run.
struct Expanded {
    // One entry of the stream: an event with an optional delay before it, a gate, a bare pause or
    // a cut. The stream route plays the entries in list order.
    struct Item {
        QString event;  // empty: not an event
        Json data;
        int delayMs = 0;
        QString gate;
        bool cutOff = false;
    };
    QList<Item> items;
    // True when a run_done occurs anywhere in the steps, even behind a gate or a cut.
    bool hasRunDone = false;
};

// The first matching key decides what a step is, in the order event, gate, cutOff, generate,
// delayMs; a step with none of them is skipped. Only the data of written-out events go through
// substituted(); generated events are built without the variables.
Expanded expand(const Json& steps, const QHash<QString, QString>& vars, const QString& origin) {
    Expanded out;
    // Events have to be added through this helper, since it is what notices run_done. The direct
    // appends below carry no event name.
    auto add = [&](const QString& event, Json data, int delayMs = 0) {
        out.items.append(Expanded::Item{event, std::move(data), delayMs, {}, false});
        if (event == QLatin1String("run_done")) out.hasRunDone = true;
    };
    for (const Json& step : steps) {
        if (!step.is_object()) continue;
        // The pace applies to each event a step produces, not to the step as a whole: count 3 with
        // findings 2 and delayMs 10 makes 12 events and 120 ms.
        const int pace = step.value("delayMs", 0);
        if (step.contains("event")) {
            add(q(step["event"]), substituted(step.value("data", Json::object()), vars), pace);
        } else if (step.contains("gate")) {
            // The run id is part of the gate name, so opening it releases this run alone. A gate
            // "stop" of run-1 becomes "stop:run-1", the name the cancel route opens. A delayMs on
            // the same step is ignored.
            out.items.append(Expanded::Item{{}, {}, 0, q(step["gate"]) + u':' + vars.value("$RUN"), false});
        } else if (step.contains("cutOff")) {
            // Only the presence of the key counts; its value is not read, so false cuts the stream
            // as well.
            out.items.append(Expanded::Item{{}, {}, 0, {}, true});
        } else if (step.value("generate", "") == "steps") {
            const int count = step.value("count", 1), findings = step.value("findings", 0);
            const QString label = q(step.value("label", Json("Step")));
            // Step i starts at t0 + 3i, reports its findings one later and completes two later,
            // which turnOf turns into a duration of 2000 ms. The value is read as an int, so t0
            // plus three times the count has to fit one.
            const int t0 = step.value("ts", 1'700'000'000);
            for (int i = 1; i <= count; ++i) {
                // Numbering restarts at s1 for each generating step, so two of them in one script
                // share ids and turnOf merges their steps.
                const std::string id = s(QStringLiteral("s%1").arg(i));
                const std::string name = s(QStringLiteral("%1 %2").arg(label).arg(i));
                add(QStringLiteral("step_started"),
                    Json{{"id", id}, {"label", name}, {"finding", ""}, {"ts", t0 + 3 * i}}, pace);
                for (int f = 1; f <= findings; ++f)
                    add(QStringLiteral("step_finding"),
                        Json{{"id", id},
                             {"label", ""},
                             {"text", s(QStringLiteral("Finding %1 of step %2").arg(f).arg(i))},
                             {"ts", t0 + 3 * i + 1}},
                        pace);
                // The empty label and finding leave the earlier texts standing, because turnOf
                // skips empty values.
                add(QStringLiteral("step_completed"),
                    Json{{"id", id}, {"label", ""}, {"finding", ""}, {"ts", t0 + 3 * i + 2}}, pace);
            }
        } else if (step.value("generate", "") == "sources") {
            const int count = step.value("count", 1);
            for (int i = 1; i <= count; ++i) {
                const QString domain = QStringLiteral("source-%1.example").arg(i);
                // The title goes out with blanks around it, and nothing here trims them. The
                // fields sit under "content", which turnOf unwraps before storing.
                add(QStringLiteral("sources"),
                    Json{{"content",
                          {{"title", s(QStringLiteral("  Source %1 ").arg(i))},
                           {"site_name", s(domain)},
                           {"url", s(QStringLiteral("https://%1/page").arg(domain))},
                           {"snippet", s(QStringLiteral("What source %1 says about the question.").arg(i))},
                           {"favicon", s(QStringLiteral("%1/favicons?domain=%2").arg(origin, domain))}}}},
                    pace);
            }
        } else if (step.value("generate", "") == "html") {
            const QString html = longHtml(step.value("bytes", 10'000), origin);
            // The minimum of 1 keeps the loop below moving; a deltaChars of 0 would never reach
            // the end.
            const int piece = std::max(1, step.value("deltaChars", 3000));
            // Pieces are cut by length alone, possibly in the middle of a tag, so a client has to
            // join them before parsing. 7000 characters at 3000 each give 3000, 3000 and 1000.
            for (qsizetype at = 0; at < html.size(); at += piece)
                add(QStringLiteral("answer_delta"), Json{{"text", s(html.mid(at, piece))}}, pace);
        } else if (step.contains("delayMs")) {
            // This test has to stay last, since the other kinds of step may carry a delayMs too.
            out.items.append(Expanded::Item{{}, {}, pace, {}, false});
        }
    }
    return out;
}

// The stored turn of a run that reached run_done: what the chat page shows when it is reopened.
Json turnOf(const QString& prompt, const Expanded& run) {
    // The events are folded in order into one turn. Pauses, gates and cuts have an empty event
    // name and match no branch, which matters because their data is null and value() throws on
    // anything but an object.
    QString html;
    Json steps = Json::array(), sources = Json::array(), connectors = Json::array(), graphs = Json::array(),
         artefacts = Json::array();
    // Steps are found by index rather than by reference, because push_back may move the elements
    // of the array.
    std::map<std::string, size_t> stepAt;
    std::map<std::string, long long> startedAt;
    for (const Expanded::Item& item : run.items) {
        const Json& d = item.data;
        if (item.event == QLatin1String("answer_delta")) {
            html += q(d.value("text", Json()));
        } else if (item.event.startsWith(QLatin1String("step_"))) {
            const std::string id = q(d.value("id", Json())).toStdString();
            // Whichever step event comes first creates the entry, so a finding without a
            // step_started still shows up, with a duration of 0.
            if (!stepAt.count(id)) {
                stepAt[id] = steps.size();
                steps.push_back(Json{{"id", id}, {"label", ""}, {"meta", ""}, {"duration_ms", 0}});
            }
            Json& st = steps[stepAt[id]];
            if (const QString label = q(d.value("label", Json())); !label.isEmpty()) st["label"] = s(label);
            // A finding brings its text in "text", the other step events in "finding". The last
            // text that is not empty stays: a generated step 1 with two findings ends with
            // "Finding 2 of step 1".
            const QString meta =
                q(d.value(item.event == QLatin1String("step_finding") ? "text" : "finding", Json()));
            if (!meta.isEmpty()) st["meta"] = s(meta);
            const long long ts = d.value("ts", 0LL);
            if (item.event == QLatin1String("step_started")) startedAt[id] = ts;
            // Without a recorded start the duration stays 0, and an end before the start is
            // clamped to 0. The ts values count seconds here: a start of 103 and an end of 105
            // give 2000 ms.
            if (item.event == QLatin1String("step_completed") && startedAt.count(id))
                st["duration_ms"] = std::max(0LL, ts - startedAt[id]) * 1000;
        } else if (item.event == QLatin1String("sources")) {
            sources.push_back(d.contains("content") ? d["content"] : d);
        } else if (item.event == QLatin1String("connectors")) {
            // Each connectors event replaces the list before it, while sources, graphs and
            // artefacts accumulate.
            connectors = d.value("connectors", Json::array());
        } else if (item.event == QLatin1String("graph") || item.event == QLatin1String("chart")) {
            graphs.push_back(d);
        } else if (item.event == QLatin1String("graphs") || item.event == QLatin1String("charts")) {
            // The list is read from the key named like the event, so "charts" is looked up under
            // "charts".
            for (const Json& g : d.value(s(item.event), Json::array())) graphs.push_back(g);
        } else if (item.event == QLatin1String("artefacts") || item.event == QLatin1String("run_done")) {
            // Both events add to the same list, so an artefact named in both is stored twice.
            for (const Json& a : d.value("artefacts", Json::array())) artefacts.push_back(a);
        }
    }
    return Json{{"search", s(prompt)},    {"response", s(html)},      {"steps", steps},
                {"sources", sources},     {"connectors", connectors}, {"graphs", graphs},
                {"artefacts", artefacts}, {"feedback_type", ""}};
}

// A refusal is told by "success" in the body, without passing a status. The "data" key is left out
// altogether when there is nothing to send.
BackendResponse envelope(bool ok, const QString& message = {}, const Json& data = Json()) {
    Json out{{"success", ok}, {"message", s(message)}};
    if (!data.is_null()) out["data"] = data;
    return BackendResponse::json(out);
}

// Same format as the dates of the sample chats, so the client sees one form of updated_at.
QString localNowText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Two chats every user has: one of two turns (the second disliked, with a chart and an
// artefact), so that the history and a reopened chat show something before the first run.
void seedChats(ResearchService& svc, const QString& uid) {
    // The caller holds the mutex. Without this mark every load of the history would list the
    // samples again and overwrite the ratings and turns added to them.
    if (svc.seeded.contains(uid)) return;
    svc.seeded.insert(uid);
    // One value is the string "1,340" among plain numbers, so the reader of a chart has to accept
    // both.
    const Json chart{{"id", "g-seed"},
                     {"title", "Visitors by quarter"},
                     {"type", "bar"},
                     {"labels", {"Q1", "Q2", "Q3", "Q4"}},
                     {"values", {120, "1,340", 980, 1610}}};
    StoredChat first{QStringLiteral("rc-seed-%1-1").arg(uid),
                     uid,
                     QStringLiteral("City break planning"),
                     QStringLiteral("2026-12-01 09:30:00"),
                     {}};
    // The sample turns leave out the lists they have no entries for, whereas turnOf writes every
    // key, so a reader of chats meets both shapes. The rating "LIKE " differs in case and has a
    // trailing blank, unlike the exact words the feedback route stores.
    first.turns.append(Json{
        {"search", "Where should I go for a weekend city break?"},
        {"response", "<p>Porto and Ljubljana are both walkable and cheap in spring.</p>"},
        {"steps",
         {{{"id", "s1"}, {"label", "Search flights"}, {"meta", "12 routes"}, {"duration_ms", 2000}}}},
        {"sources",
         {{{"title", "City guide"}, {"domain", "guide.example"}, {"url", "https://guide.example/porto"}}}},
        {"feedback_type", "LIKE "}});
    // The artefact id csv-1 is one the download route serves.
    first.turns.append(
        Json{{"search", "Compare visitor numbers"},
             {"response", "<p>Porto had more visitors in every quarter.</p>"},
             {"graphs", {chart}},
             {"artefacts", {{{"id", "csv-1"}, {"title", "Visitors"}, {"kind", "csv"}, {"bytes", 1536}}}},
             {"feedback_type", "dislike"}});
    // The name consists of blanks only and is sent like that in the list.
    StoredChat second{QStringLiteral("rc-seed-%1-2").arg(uid),
                      uid,
                      QStringLiteral("   "),
                      QStringLiteral("2026-11-20 18:05:00"),
                      {}};
    second.turns.append(
        Json{{"search", "Summarise my notes"}, {"response", "<p>Three themes stand out.</p>"}});
    // Each chat is put in front, so the older one goes first and the one dated 2026-12-01 ends up
    // above it.
    for (StoredChat* c : {&second, &first}) {
        svc.chatOrder.prepend(c->id);
        svc.chats[c->id] = *c;
    }
}

}  // namespace

void registerResearchRoutes(Backend& backend) {
    // The handlers capture this pointer by value and so keep the state alive after this function
    // returns.
    auto svc = std::make_shared<ResearchService>();
    // Read once, at registration; later changes to the script files have no effect on this
    // backend.
    svc->scripts = loadJsonObjects(researchRunsDir());
    // The cancel handler keeps this raw pointer, so the backend must outlive its use.
    Backend* b = &backend;

    backend.route("POST", "/computer/runs", [svc](const BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const QString uid = q(body.value("uid", Json())), prompt = q(body.value("prompt", Json()));
        if (uid.isEmpty()) return envelope(false, QStringLiteral("Sign in to ask."));
        QMutexLocker lock(&svc->mutex);
        const Json script = svc->scriptFor(prompt);
        // Checked before an id is drawn, so a refused question leaves no run and does not advance
        // the counter.
        if (const QString refusal = q(script.value("startMessage", Json())); !refusal.isEmpty())
            return envelope(false, refusal);
        const QString runId = svc->nextId("run-");
        // A chat_id from the client continues that chat. A new id is only reserved here; the chat
        // itself is created when the stream route stores the turn.
        QString chatId = q(body.value("chat_id", Json()));
        if (chatId.isEmpty()) chatId = svc->nextId("rc-");
        svc->runs[runId] = Run{uid, chatId, prompt, script};
        return envelope(true, {}, Json{{"run_id", s(runId)}, {"chat_id", s(chatId)}});
    });

    backend.route("GET", "/computer/runs/:id/stream", [svc](const BackendRequest& r) {
        const QString runId = r.params.value(QStringLiteral("id"));
        QMutexLocker lock(&svc->mutex);
        auto it = svc->runs.find(runId);
        // A run of another user is answered like an unknown one. A missing uid reads as empty and
        // matches nothing, as no run is started without one.
        if (it == svc->runs.end() || it->second.uid != r.query(QStringLiteral("uid")).value_or(QString()))
            return BackendResponse::json(Json{{"success", false}, {"message", "Run not found"}}, 404);
        Run& run = it->second;
        const int read = ++run.reads;
        // Such a script refuses each read and, since the handler returns here, never stores a
        // turn.
        if (const int status = run.script.value("streamStatus", 200); status != 200)
            return BackendResponse::json(Json{{"success", false}, {"message", "Stream not available"}},
                                         status);
        // A script may play another's events, cut off after some of them on its first read.
        Json steps = run.script.value("steps", Json::array());
        // Only the steps come from the base script; the title, the status and the cut are still
        // taken from the run's own. An unknown base name leaves the run's own steps in place.
        if (const Json* base = svc->scriptNamed(q(run.script.value("base", Json()))))
            steps = base->value("steps", Json::array());
        const QHash<QString, QString> vars{{QStringLiteral("$RUN"), runId},
                                           {QStringLiteral("$CHAT"), run.chatId},
                                           {QStringLiteral("$ORIGIN"), originOf(r)}};
        const Expanded expanded = expand(steps, vars, originOf(r));
        // With 2, the first read breaks off after two events and the next read plays them all. 0
        // cuts before the first event, and -1 turns the cut off.
        const int cutAfter = read == 1 ? run.script.value("cutAfterOnFirstRead", -1) : -1;
        // The turn is stored while the answer is being prepared, from the complete steps, so it is
        // whole even if this read is cut off.
        if (expanded.hasRunDone && !run.stored) {
            run.stored = true;
            auto chat = svc->chats.find(run.chatId);
            if (chat == svc->chats.end()) {
                QString name = run.prompt.left(60);
                if (const QString title = q(run.script.value("title", Json())); !title.isEmpty())
                    name = title;
                chat = svc->chats.emplace(run.chatId, StoredChat{run.chatId, run.uid, name, {}, {}}).first;
            }
            chat->second.updatedAt = localNowText();
            chat->second.turns.append(turnOf(run.prompt, expanded));
            // Removing the id first moves a continued chat to the top instead of listing it twice.
            svc->chatOrder.removeAll(run.chatId);
            svc->chatOrder.prepend(run.chatId);
        }
        StreamScript script;
        int events = 0;
        for (const Expanded::Item& item : expanded.items) {
            // Tested ahead of each entry, so a limit reached with the very last entry causes no
            // cut.
            if (item.cutOff || (cutAfter >= 0 && events == cutAfter)) {
                script.cutOff();
                break;
            }
            if (!item.gate.isEmpty()) script.gate(item.gate);
            if (item.delayMs > 0) script.delay(item.delayMs);
            if (!item.event.isEmpty()) {
                script.jsonEvent(item.event, item.data);
                // Pauses and gates do not count towards cutAfter.
                ++events;
            }
        }
        return BackendResponse::events(std::move(script));
    });

    backend.route("POST", "/computer/runs/cancel", [svc, b](const BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const QString runId = q(body.value("run_id", Json()));
        QMutexLocker lock(&svc->mutex);
        auto it = svc->runs.find(runId);
        if (it == svc->runs.end() || it->second.uid != q(body.value("uid", Json())))
            return envelope(false, QStringLiteral("Run not found."));
        // The name must match the one expand() builds, so only a script step with the gate "stop"
        // reacts. The run itself is left unchanged and can still be read.
        b->openGate(QStringLiteral("stop:") + runId);
        return envelope(true);
    });

    backend.route("POST", "/computer/feedback", [svc](const BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        const QString type = q(body.value("feedback_type", Json()));
        if (type != QLatin1String("like") && type != QLatin1String("dislike"))
            return envelope(false, QStringLiteral("Unknown feedback."));
        QMutexLocker lock(&svc->mutex);
        auto it = svc->chats.find(q(body.value("chat_id", Json())));
        const Json index = body.value("turn_index", Json());
        // The type is tested before get<int>(), so a missing index or the text "1" is refused
        // rather than thrown on. Valid positions run from 0 to the number of turns less one.
        if (it == svc->chats.end() || it->second.uid != q(body.value("uid", Json())) ||
            !index.is_number_integer() || index.get<int>() < 0 || index.get<int>() >= it->second.turns.size())
            return envelope(false, QStringLiteral("This answer is not stored."));
        it->second.turns[index.get<int>()]["feedback_type"] = s(type);
        return envelope(true);
    });

    // Needs no service state: the fixed ids each give one kind of answer, namely a file, a link, a
    // reply without a link, and an empty file.
    backend.route("GET", "/computer/artefacts/:id/download", [](const BackendRequest& r) {
        const QString id = r.params.value(QStringLiteral("id"));
        if (r.query(QStringLiteral("uid")).value_or(QString()).isEmpty())
            return BackendResponse::json(Json{{"success", false}, {"message", "Sign in."}}, 401);
        if (id == QLatin1String("csv-1"))
            return BackendResponse::bytes("metric,q1,q2\nrevenue,10,12\ncost,7,8\n", "text/csv");
        // The link ends with a blank, which the client receives as it is.
        if (id == QLatin1String("link-1"))
            return BackendResponse::json(
                Json{{"success", true}, {"data", s(originOf(r) + "/media/img/3.png ")}});
        if (id == QLatin1String("nolink-1"))
            return BackendResponse::json(Json{{"success", true}, {"data", {{"name", "x"}}}});
        if (id == QLatin1String("empty-1")) return BackendResponse::bytes({}, "application/octet-stream");
        return BackendResponse::json(Json{{"success", false}, {"message", "No such file."}}, 404);
    });

    backend.route("GET", "/computer/chats", [svc](const BackendRequest& r) {
        const QString uid = r.query(QStringLiteral("uid")).value_or(QString());
        if (uid.isEmpty()) return envelope(false, QStringLiteral("Sign in to load chats."));
        QMutexLocker lock(&svc->mutex);
        // Seeding comes before the listing, so the first load already shows the samples.
        seedChats(*svc, uid);
        Json chats = Json::array();
        // The order is shared by all users; filtering it by uid keeps the newest chat of this user
        // on top.
        for (const QString& id : svc->chatOrder) {
            const StoredChat& c = svc->chats[id];
            if (c.uid == uid)
                chats.push_back(Json{{"id", s(c.id)}, {"name", s(c.name)}, {"updated_at", s(c.updatedAt)}});
        }
        return envelope(true, {}, Json{{"chats", chats}});
    });

    backend.route("GET", "/computer/chat", [svc](const BackendRequest& r) {
        const QString uid = r.query(QStringLiteral("uid")).value_or(QString());
        if (uid.isEmpty()) return envelope(false, QStringLiteral("Sign in to load chats."));
        QMutexLocker lock(&svc->mutex);
        // A sample chat may be opened by its id before the list was ever loaded, so it has to be
        // created here too.
        seedChats(*svc, uid);
        auto it = svc->chats.find(r.query(QStringLiteral("chat_id")).value_or(QString()));
        if (it == svc->chats.end() || it->second.uid != uid)
            return envelope(false, QStringLiteral("Chat not found."));
        Json turns = Json::array();
        for (const Json& t : it->second.turns) turns.push_back(t);
        // The outer artefacts list is always empty; those of a run are found inside its turn.
        return envelope(true, {}, Json{{"dataList", turns}, {"artefacts", Json::array()}});
    });
}

}  // namespace tovik::backend
