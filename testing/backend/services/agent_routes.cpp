// The agent service: the agent token of the main API, agents in pages, conversations, messages as
// scripted event streams (services/agent_runs/*.json), runs (stop, tool results), files and
// scheduled tasks. Agent requests need a token it issued; any other gets the expired answer.
#include "testing/backend/backend.h"
#include "testing/backend/scenario.h"
#include "testing/backend/services/default_routes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTimeZone>

#include <limits>
#include <map>
#include <memory>

namespace tovik::build_paths {
// Has the same name as the function below, which therefore has to spell out the full namespace to
// reach this array.
extern const char agentRunsDir[];
}  // namespace tovik::build_paths

namespace tovik::backend {
namespace {

// A run whose reply is not final yet. replyStream stores it when the script has "activeReads"
// above 0, and reading the conversation counts it down. With 2, two reads report the run as active
// and the third puts the final message in place and drops the entry.
struct StoredRun {
    QString agentId;
    int activeReads = 0;
    // A copy of the stored answer with the same id and runId but the script's "finalReply" as
    // content, so replacing the answer keeps its identity.
    Json finalMessage;
};

// The state all agent routes share; the handlers hold it together through a shared_ptr. `mutex`
// guards it once requests can arrive. It is not recursive and authorised() locks it too, so a
// handler checks the token before it takes the lock.
struct AgentService {
    QMutex mutex;
    // One counter for every kind of id, so numbers are not consecutive within a prefix: after
    // agent-token-1, a first message gives run_2, msg_3 and msg_4.
    int next = 0;
    QSet<QString> tokens;
    QList<Json> agents;                       // newest first
    std::map<QString, QList<Json>> messages;  // agent id -> messages, oldest first
    std::map<QString, StoredRun> activeRuns;  // run id -> run that goes on at the service
    QList<Json> tasks;
    QList<Json> scripts;                  // loaded once, in file name order
    std::map<QString, Json> toolResults;  // "<run>:<call id>" -> the posted result

    // The caller must hold `mutex`, as the counter is changed without a lock here. The first
    // number given out is 1.
    QString nextId(const char* prefix) {
        return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(++next);
    }
};

// A variable that is set but empty counts as unset, and the built-in directory is used.
QString agentRunsDir() {
    const QString env = qEnvironmentVariable("TOVIK_AGENT_RUNS_DIR");
    return env.isEmpty() ? QString::fromUtf8(tovik::build_paths::agentRunsDir) : env;
}

// The JSON object written into the message (from its first "{" to its last "}"), for runs that play
// back a call the test chose; an empty object when there is none.
Json callOf(const QString& text) {
    // Taking the last "}" keeps nested objects whole: in 'run {"a":{"b":1}} now' the cut is
    // {"a":{"b":1}}. Two separate objects in one message are cut as a single piece, which does not
    // parse, and so give the empty object.
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    // Also covers a missing "}", whose index -1 is below any `open`.
    if (open < 0 || close < open) return Json::object();
    Json call = Json::parse(text.mid(open, close - open + 1).toStdString(), nullptr, false);
    return call.is_object() ? call : Json::object();
}

// A schedule's clock as the service writes it in words: "9:00 AM".
std::string clockWords(const std::string& hhmm) {
    // "14:30" becomes "2:30 PM". The C locale keeps the AM and PM marks the same on every machine.
    // A text that is no time, such as "noon", is returned unchanged.
    const QTime t = QTime::fromString(QString::fromStdString(hhmm), QStringLiteral("HH:mm"));
    return t.isValid() ? QLocale::c().toString(t, QStringLiteral("h:mm AP")).toStdString() : hhmm;
}

// A zone as the service writes it in words: "UTC" for "Etc/UTC", else its abbreviation.
std::string zoneWords(const std::string& zone) {
    // The abbreviation is the one in force now, so a zone with daylight saving gives different
    // words in summer and winter. An id the system does not know is returned as it came.
    const QString z = QString::fromStdString(zone);
    if (z.startsWith(u"Etc/")) return z.mid(4).toStdString();
    const QTimeZone tz(z.toUtf8());
    return tz.isValid() ? tz.abbreviation(QDateTime::currentDateTimeUtc()).toStdString() : zone;
}

// The days of a weekly or custom repeat in words ("Monday, Wednesday"); "" when none are named.
std::string dayWords(const Json& on) {
    // A single string is taken as it is. In a list, entries that are not strings are skipped
    // without leaving a separator: ["Monday", 3, "Wednesday"] gives "Monday, Wednesday".
    if (on.is_string()) return on.get<std::string>();
    std::string out;
    if (on.is_array())
        for (const Json& d : on)
            if (d.is_string()) out += (out.empty() ? "" : ", ") + d.get<std::string>();
    return out;
}

// The next whole `hhmm` in UTC after now (a daily schedule's next run).
QString nextDaily(const QString& hhmm) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime at(now.date(), QTime::fromString(hhmm, QStringLiteral("HH:mm")), Qt::UTC);
    if (!at.isValid()) return now.addSecs(3 * 3600).toString(Qt::ISODate);
    // A time equal to now counts as past. At 10:00 UTC "09:00" gives tomorrow's date, at 08:00
    // today's.
    if (at <= now) at = at.addDays(1);
    return at.toString(Qt::ISODate);
}

// UTC with milliseconds and a final "Z"; the tasks' next_run_at values are written in whole
// seconds instead.
QString isoNowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Every string of `value` with `from` replaced by `to`.
Json replacedIn(const Json& value, const QString& from, const QString& to) {
    // Works on a copy and goes down through lists and objects. Only values are replaced; the keys
    // of an object stay as they are.
    if (value.is_string()) return s(QString::fromStdString(value.get<std::string>()).replace(from, to));
    Json out = value;
    if (value.is_structured())
        for (auto it = out.begin(); it != out.end(); ++it) *it = replacedIn(*it, from, to);
    return out;
}

// A step {"toolResult": callId, "ok": [...], "failed": [...]}: after the call's gate, the events of
// the branch its posted result takes, "$ERROR" in them being the posted error. The branch's texts
// join the reply the conversation keeps.
StreamScript::Generate toolResultStep(std::shared_ptr<AgentService> svc, const QString& run,
                                      const Json& step) {
    // Must be put together exactly as the tool-result route does it, or the posted result is not
    // found.
    const QString key = run + u':' + QString::fromStdString(step["toolResult"].get<std::string>());
    // The built bytes, shared by all copies of the generator. The optional tells "not built yet"
    // from "built but empty"; without that difference an empty branch would be built again at each
    // call.
    auto bytes = std::make_shared<std::optional<QByteArray>>();
    auto produce = [svc, run, key, step, bytes](qint64 offset, qint64 maxBytes) -> QByteArray {
        // Only the first call builds the bytes and adds to the stored reply. Later calls, with
        // higher offsets, cut from the same buffer, so the text is not added twice.
        if (!*bytes) {
            QMutexLocker lock(&svc->mutex);
            const auto found = svc->toolResults.find(key);
            // With no posted result the empty object is used, and its missing "ok" counts as true,
            // so the "ok" branch plays with an empty error.
            const Json posted = found == svc->toolResults.end() ? Json::object() : found->second;
            const bool ok = posted.value("ok", true);
            // An error that is not a string is shown as its JSON text, so {"code":5} appears as
            // written.
            const Json said = posted.value("error", Json(""));
            const QString error =
                QString::fromStdString(said.is_string() ? said.get<std::string>() : said.dump());
            // The replacement is done before the events are formatted, so dump() escapes quotes
            // and line breaks inside the error text.
            const Json branch =
                replacedIn(step.value(ok ? "ok" : "failed", Json::array()), QStringLiteral("$ERROR"), error);
            QByteArray out;
            QString reply;
            for (const Json& e : branch) {
                const Json data = e.value("data", Json::object());
                out += StreamScript::formatEvent(QString::fromStdString(e.value("event", "")),
                                                 QString::fromStdString(data.dump()), std::nullopt);
                // Only "message" events carry words of the reply; other events are streamed but
                // add nothing to the conversation.
                if (e.value("event", "") == "message")
                    reply += QString::fromStdString(data.value("text", ""));
            }
            // All conversations are searched because the generator knows the run but not its
            // agent. User messages have no runId and are therefore passed over.
            for (auto& [agent, list] : svc->messages)
                for (Json& m : list)
                    if (m.value("runId", "") == s(run))
                        m["content"] = s(QString::fromStdString(m.value("content", "")) + reply);
            *bytes = out;
        }
        // An offset at or past the end gives an empty array.
        return (*bytes)->mid(offset, maxBytes);
    };
    // The real length depends on a result that is not there yet, so the size is given as the
    // largest 32-bit value, an upper bound and not a byte count.
    return StreamScript::Generate{std::numeric_limits<qint32>::max(), std::move(produce)};
}

// Locks the mutex itself, so calling it with the lock held would deadlock. The scheme must be
// written exactly "Bearer ", 7 characters, and the rest is looked up as the token.
bool authorised(AgentService& svc, const BackendRequest& r) {
    const QByteArray auth = r.header("Authorization");
    if (!auth.startsWith("Bearer ")) return false;
    QMutexLocker lock(&svc.mutex);
    return svc.tokens.contains(QString::fromLatin1(auth.mid(7)));
}

// "title" is the conversation's snippet, not the agent's name: a roster entry whose name equals
// its snippet is renamed after the first message it gets.
constexpr const char* kNewConversationTitle = "New conversation";

// Takes no lock and adds nothing to the roster: the caller gets the id from nextId under the lock
// and places the entry itself.
Json agentJson(const QString& id, const QString& name, const QString& shape, const QString& color) {
    return Json{{"id", s(id)},           {"title", kNewConversationTitle}, {"updatedAt", s(isoNowText())},
                {"agent_name", s(name)}, {"agent_shape", s(shape)},        {"agent_color", s(color)}};
}

// Runs before the routes exist and so without the lock. 25 agents are more than the default page
// of 20, so an unparametrised listing has a second page of 5. agent-01 is appended first and thus
// counts as the newest.
void seed(AgentService& svc) {
    static const char* kShapes[] = {"circle", "pebble", "cloud", "flame", "medal"};
    static const char* kColors[] = {"blue", "green", "purple", "orange", "teal"};
    for (int i = 1; i <= 25; ++i)
        svc.agents.append(
            agentJson(QStringLiteral("agent-%1").arg(i, 2, 10, QLatin1Char('0')),
                      i == 1 ? QStringLiteral("Research Assistant") : QStringLiteral("Agent %1").arg(i),
                      QLatin1String(kShapes[i % 5]), QLatin1String(kColors[i % 5])));
    // Belongs to agent-01, so that agent's details show a task from the start.
    svc.tasks.append(Json{{"id", "task-1"},
                          {"agent_id", "agent-01"},
                          {"name", "Morning briefing"},
                          {"instruction", "Summarise my unread mail"},
                          {"type", "recurring"},
                          {"status", "active"},
                          {"timezone", "UTC"},
                          {"schedule",
                           {{"repeat", "daily"},
                            {"time", "09:00"},
                            {"timezone", "UTC"},
                            {"expression", "Every day at 9:00 AM UTC"}}},
                          {"next_run_at", s(nextDaily(QStringLiteral("09:00")))}});
}

// What a reopened conversation shows of a reply beside its text: the sources, artifacts and
// follow-up questions its run streamed.
void keepReplyParts(const Json& steps, Json& answer) {
    // Sources and artifacts add up over the run, while a later "follow_ups" replaces an earlier
    // one. Two "artifacts" events with 1 and 2 entries give one list of 3; each "sources" event
    // stays one entry with its whole data.
    Json sources = Json::array(), artifacts = Json::array(), followUps = Json::array();
    for (const Json& step : steps) {
        if (!step.is_object()) continue;
        const std::string event = step.value("event", "");
        const Json data = step.value("data", Json::object());
        if (event == "sources") {
            sources.push_back(data);
        } else if (event == "artifacts" && data.contains("artifacts") && data["artifacts"].is_array()) {
            for (const Json& a : data["artifacts"]) artifacts.push_back(a);
        } else if (event == "follow_ups" && data.contains("questions") && data["questions"].is_array()) {
            followUps = data["questions"];
        }
    }
    // Empty parts are left out, so a plain reply has no such keys at all.
    if (!sources.empty()) answer["sources"] = sources;
    if (!artifacts.empty()) answer["artifacts"] = artifacts;
    if (!followUps.empty()) answer["follow_ups"] = followUps;
}

// Picks a script by the message text, fills in its variables, stores both messages and returns the
// stream. The answer is stored before a byte is sent, so a conversation read while the stream
// still runs already shows it; only the text of tool result branches is added later. The lock is
// taken twice, in short blocks, and not held while the steps are prepared.
BackendResponse replyStream(Backend& backend, const std::shared_ptr<AgentService>& service,
                            const QString& agentId, const QString& text) {
    AgentService& svc = *service;
    QString run, conversation;
    Json script;
    {
        QMutexLocker lock(&svc.mutex);
        run = svc.nextId("run_");
        conversation = QStringLiteral("conv-") + agentId;
        // The first match in file name order wins, ignoring case, so of two triggers that both
        // occur in the text the earlier file's is used.
        for (const Json& candidate : svc.scripts) {
            const QString trigger = QString::fromStdString(candidate.value("trigger", ""));
            if (!trigger.isEmpty() && text.contains(trigger, Qt::CaseInsensitive)) {
                script = candidate;
                break;
            }
        }
        // Scripts without a trigger are the fallback. There is no break here, so the last of
        // several is taken.
        if (script.is_null())
            for (const Json& candidate : svc.scripts)
                if (candidate.value("trigger", "").empty()) script = candidate;
    }
    if (script.is_null()) return BackendResponse::json({{"message", "no scripted run"}}, 500);
    QString path;
    // $PATH is the first word that begins with "/": "read /tmp/a.txt now" gives "/tmp/a.txt". It
    // is empty when there is none, and punctuation that touches the word stays in it.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.startsWith(u'/')) {
            path = word;
            break;
        }
    const QHash<QString, QString> vars{
        {QStringLiteral("$RUN"), run},
        {QStringLiteral("$AGENT"), agentId},
        {QStringLiteral("$CONVERSATION"), conversation},
        {QStringLiteral("$TEXT"), text},
        {QStringLiteral("$PATH"), path},
        {QStringLiteral("$ORIGIN"), QStringLiteral("http://127.0.0.1:%1").arg(backend.port())}};
    Json steps = substituted(script.value("steps", Json::array()), vars, callOf(text));
    // A run waiting on a tool's result ends when it is stopped, as the service's runs do.
    for (Json& step : steps)
        if (step.is_object() && step.contains("gate") && !step.contains("unless") &&
            QString::fromStdString(step.value("gate", "")).startsWith(QStringLiteral("tool:"))) {
            step["unless"] = s(QStringLiteral("stop:") + run);
            step["instead"] = Json::array({Json{{"event", "stopped"}, {"data", Json::object()}}});
        }
    // A "reply" in the script wins over the streamed texts; without one, the stored answer is the
    // "message" texts joined in order.
    QString reply = QString::fromStdString(substituted(script.value("reply", ""), vars).get<std::string>());
    if (reply.isEmpty())
        for (const Json& step : steps)
            if (step.value("event", "") == "message")
                reply += QString::fromStdString(step["data"].value("text", ""));
    {
        QMutexLocker lock(&svc.mutex);
        // Creates the conversation at its first message. The reference stays valid below because
        // the map is not changed while it is in use.
        auto& list = svc.messages[agentId];
        list.append(Json{{"id", s(svc.nextId("msg_"))},
                         {"role", "user"},
                         {"content", s(text)},
                         {"createdAt", s(isoNowText())}});
        // runId ties the answer to its run: toolResultStep and the conversation route find the
        // message by it.
        Json answer{{"id", s(svc.nextId("msg_"))},
                    {"role", "assistant"},
                    {"content", s(reply)},
                    {"runId", s(run)},
                    {"createdAt", s(isoNowText())}};
        // Has to come before the append and before the copy for activeRuns, since both take the
        // answer as it is then.
        keepReplyParts(steps, answer);
        list.append(answer);
        // The roster's entry shows the conversation's latest words, as the service's does.
        const QString latest = reply.trimmed().isEmpty() ? text : reply;
        for (Json& agent : svc.agents)
            if (agent["id"] == s(agentId)) {
                // Drops Markdown marks, joins all white space to single spaces and cuts at 120
                // characters: "**Done**:\n see `a_b`" becomes "Done: see ab".
                agent["title"] = s(QString(latest).remove(QRegularExpression(QStringLiteral("[*_`#~]"))).simplified().left(120));
                agent["updatedAt"] = s(isoNowText());
            }
        // The answer stored above is the interim one; this keeps what will replace it after
        // `reads` reads of the conversation.
        if (const int reads = script.value("activeReads", 0); reads > 0) {
            Json final = answer;
            final["content"] = script.value("finalReply", "");
            svc.activeRuns[run] = StoredRun{agentId, reads, final};
        }
    }
    // A script may declare a body length it never reaches: the client then cannot take the cut for
    // the end of the reply.
    Json stream{{"framing", script.value("framing", "chunked")}, {"steps", steps}};
    if (script.contains("contentLength")) stream["contentLength"] = script["contentLength"];
    // Capturing by reference is fine here because streamFromJson calls the hook only before it
    // returns. What lives on is the generator, which holds the shared service and its own copies
    // of the run and step.
    const auto toolResults = [&](const Json& step, StreamScript& out) {
        // Answering false makes streamFromJson reject the step as unknown.
        if (!step.contains("toolResult") || !step["toolResult"].is_string()) return false;
        const StreamScript::Generate g = toolResultStep(service, run, step);
        out.generate(g.size, g.produce);
        return true;
    };
    return BackendResponse::events(streamFromJson(stream, toolResults));
}

}  // namespace

// Sets up the state, registers the routes and returns the token check for use outside them. Each
// handler shares ownership of the state, so it lives as long as any handler or the returned
// function. The backend is held as a plain pointer and not owned.
std::function<bool(const BackendRequest&)> registerAgentRoutes(Backend& backend) {
    auto svc = std::make_shared<AgentService>();
    // Loaded and seeded before the first route is registered, so no request can see half of it and
    // no lock is needed. Scripts changed on disk later are not picked up.
    svc->scripts = loadJsonObjects(agentRunsDir());
    seed(*svc);
    Backend* b = &backend;

    backend.route("POST", "/ai-manager/token", [svc](const BackendRequest& r) {
        // Any token text after the 7 characters of "Bearer " is accepted, so tests need no
        // particular main API token; an empty one is refused.
        if (!r.header("Authorization").startsWith("Bearer ") || r.header("Authorization").size() <= 7)
            return BackendResponse::json({{"message", "Unauthorized"}}, 401);
        QMutexLocker lock(&svc->mutex);
        const QString token = svc->nextId("agent-token-");
        svc->tokens.insert(token);
        // The 900 seconds are only announced. No clock is kept, and a token stays valid until the
        // expire hook clears the set.
        return BackendResponse::json({{"ok", true}, {"data", {{"token", s(token)}, {"expires_in", 900}}}});
    });
    // Test hook: the service takes {"token"} as one it issued (a test that answers the token request
    // itself, say late, gets a token the service then honours).
    backend.route("POST", "/__stand-in/agent/tokens", [svc](const BackendRequest& r) {
        // A request without a JSON body is read as an empty object.
        const Json body = r.json.value_or(Json::object());
        QMutexLocker lock(&svc->mutex);
        svc->tokens.insert(QString::fromStdString(body.value("token", "")));
        return BackendResponse::json({{"ok", true}});
    });
    // Test hook: every issued agent token expires at once.
    backend.route("POST", "/__stand-in/agent/expire-tokens", [svc](const BackendRequest&) {
        QMutexLocker lock(&svc->mutex);
        // A client must ask for a new token next; agents, conversations and tasks are kept.
        svc->tokens.clear();
        return BackendResponse::json({{"ok", true}});
    });

    backend.route("GET", "/api/agent/agents", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        // Text that is no number becomes 0 and is raised to 1; 500 is lowered to 100, and a
        // missing limit is 20.
        const int limit =
            std::clamp(r.query(QStringLiteral("limit")).value_or(QStringLiteral("20")).toInt(), 1, 100);
        const QString before = r.query(QStringLiteral("before")).value_or(QString());
        QMutexLocker lock(&svc->mutex);
        qsizetype start = 0;
        // `before` is the last id of the previous page, and the page starts just after it. In the
        // seeded roster "agent-20" is at index 19, so the page starts at 20, holds 5 entries and
        // has no more. An unknown id gives the first page again.
        if (!before.isEmpty())
            for (qsizetype i = 0; i < svc->agents.size(); ++i)
                if (QString::fromStdString(svc->agents[i]["id"].get<std::string>()) == before) start = i + 1;
        Json page = Json::array();
        for (qsizetype i = start; i < svc->agents.size() && page.size() < size_t(limit); ++i)
            page.push_back(svc->agents[i]);
        const bool more = start + qsizetype(page.size()) < svc->agents.size();
        return BackendResponse::json({{"agents", page}, {"hasMore", more}});
    });
    backend.route("POST", "/api/agent/agents/create", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const Json body = r.json.value_or(Json::object());
        QMutexLocker lock(&svc->mutex);
        const Json agent =
            agentJson(svc->nextId("agent-new-"), QString::fromStdString(body.value("agent_name", "Agent")),
                      QString::fromStdString(body.value("agent_shape", "circle")),
                      QString::fromStdString(body.value("agent_color", "blue")));
        // Put at the front, since the list is newest first and paging relies on that order.
        svc->agents.prepend(agent);
        return BackendResponse::json({{"agent", agent}});
    });
    backend.route("POST", "/api/agent/agents/:id/edit", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const Json body = r.json.value_or(Json::object());
        QMutexLocker lock(&svc->mutex);
        for (Json& a : svc->agents)
            if (QString::fromStdString(a["id"].get<std::string>()) == r.params.value(QStringLiteral("id"))) {
                // A partial update in place: keys missing from the body keep their values, and
                // others, such as the id or title, cannot be changed here.
                for (const char* k : {"agent_name", "agent_shape", "agent_color"})
                    if (body.contains(k)) a[k] = body[k];
                return BackendResponse::json({{"agent", a}});
            }
        return BackendResponse::json({{"ok", false}, {"error", "Agent not found"}}, 404);
    });
    backend.route("GET", "/api/agent/agents/:id/details", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const QString id = r.params.value(QStringLiteral("id"));
        QMutexLocker lock(&svc->mutex);
        // Tasks of every status are included, paused and deleted ones too.
        Json tasks = Json::array();
        for (const Json& t : svc->tasks)
            if (t.value("agent_id", "") == s(id)) tasks.push_back(t);
        for (const Json& a : svc->agents)
            if (a["id"] == s(id)) return BackendResponse::json({{"agent", a}, {"tasks", tasks}});
        return BackendResponse::json({{"ok", false}, {"error", "Agent not found"}}, 404);
    });
    backend.route("DELETE", "/api/agent/agents/:id", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        QMutexLocker lock(&svc->mutex);
        const std::string id = s(r.params.value(QStringLiteral("id")));
        // Only the roster entry goes; messages and tasks stay stored. An unknown id gets the same
        // answer, so a repeated delete succeeds.
        svc->agents.removeIf([&](const Json& a) { return a["id"] == id; });
        return BackendResponse::json({{"ok", true}});
    });
    // Returns the newest `limit` messages older than `before`, oldest first, and advances this
    // agent's active runs. A read therefore changes state, and the number of reads matters to a
    // test. An id without messages gives an empty page, not a 404.
    backend.route("GET", "/api/agent/agents/:id", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const QString id = r.params.value(QStringLiteral("id"));
        const int limit =
            std::clamp(r.query(QStringLiteral("limit")).value_or(QStringLiteral("50")).toInt(), 1, 200);
        const QString before = r.query(QStringLiteral("before")).value_or(QString());
        QMutexLocker lock(&svc->mutex);
        // A copy, which is why it is taken again below once a finished run has changed the stored
        // messages.
        QList<Json> list = svc->messages[id];
        std::optional<QString> activeRun;
        // The iterator is moved by hand because erase() invalidates the current one and returns
        // the next.
        for (auto it = svc->activeRuns.begin(); it != svc->activeRuns.end();) {
            if (it->second.agentId != id) {
                ++it;
                continue;
            }
            // Compares before it decrements: an entry stored with 1 reports the run once, and the
            // following read finds 0 and finishes it.
            if (it->second.activeReads-- > 0) {
                activeRun = it->first;
                ++it;
                continue;
            }
            // The run finished at the service: its reply is the final one.
            auto& stored = svc->messages[id];
            for (Json& m : stored)
                if (m.value("runId", "") == s(it->first)) m = it->second.finalMessage;
            list = stored;
            it = svc->activeRuns.erase(it);
        }
        qsizetype end = list.size();
        // `before` is the oldest message the client has, and it is left out of the page. With 120
        // messages and limit 50, the first page is 70 to 119, the next, before number 70, is 20 to
        // 69, and the last is 0 to 19 with hasMore false. An unknown id gives the newest page.
        if (!before.isEmpty())
            for (qsizetype i = 0; i < list.size(); ++i)
                if (QString::fromStdString(list[i]["id"].get<std::string>()) == before) end = i;
        const qsizetype start = std::max<qsizetype>(0, end - limit);
        Json page = Json::array();
        for (qsizetype i = start; i < end; ++i) page.push_back(list[i]);
        Json out{{"id", s(QStringLiteral("conv-") + id)},
                 {"title", "Conversation"},
                 {"updatedAt", s(isoNowText())},
                 {"messages", page},
                 {"hasMore", start > 0}};
        // The key is present only while a run goes on, so its absence tells the client that the
        // reply is final.
        if (activeRun) out["activeRun"] = Json{{"runId", s(*activeRun)}};
        return BackendResponse::json(out);
    });
    backend.route("POST", "/api/agent/agents/:id/messages", [svc, b](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const Json body = r.json.value_or(Json::object());
        QString agentId = r.params.value(QStringLiteral("id"));
        // "new" starts no agent of its own: the message joins agent-01's conversation.
        if (agentId == QLatin1String("new")) agentId = QStringLiteral("agent-01");
        // The lock must not be held here, as replyStream takes it itself.
        return replyStream(*b, svc, agentId, QString::fromStdString(body.value("text", "")));
    });
    backend.route("POST", "/api/agent/runs/:id/stop", [svc, b](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        // Opens the gate that replyStream put as "unless" on the run's tool waits. The run id is
        // not looked up, so an unknown one is answered ok too.
        b->openGate(QStringLiteral("stop:") + r.params.value(QStringLiteral("id")));
        return BackendResponse::json({{"ok", true}});
    });
    backend.route("POST", "/api/agent/runs/:id/tool-result", [svc, b](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const Json body = r.json.value_or(Json::object());
        if (!body.contains("callId") || !body.contains("ok"))
            return BackendResponse::json({{"ok", false}, {"error", "callId and ok are required"}}, 400);
        {
            QMutexLocker lock(&svc->mutex);
            svc->toolResults[r.params.value(QStringLiteral("id")) + u':' +
                             QString::fromStdString(body["callId"].get<std::string>())] = body;
        }
        // The name has to equal the script's gate, "tool:run_7:c1" for call c1 of run_7. Both ids
        // go into one arg() call, so a "%2" inside the first is not taken for a placeholder.
        b->openGate(QStringLiteral("tool:%1:%2")
                        .arg(r.params.value(QStringLiteral("id")),
                             QString::fromStdString(body["callId"].get<std::string>())));
        return BackendResponse::json({{"ok", true}});
    });
    backend.route("POST", "/api/agent/files", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        if (r.header("X-File-Name").isEmpty())
            return BackendResponse::json({{"ok", false}, {"error", "X-File-Name is required"}}, 400);
        QMutexLocker lock(&svc->mutex);
        // The content is not kept; the answer gives a new id and the size received.
        return BackendResponse::json({{"fileId", s(svc->nextId("file_"))}, {"size", r.bodySize}});
    });
    // The files a reply lists as its artifacts: a plain GET without application headers, as the
    // service's file links are.
    backend.route("GET", "/agent-files/summary.md", [](const BackendRequest&) {
        return BackendResponse::bytes("# Summary\n\nWhat I found.\n", "text/markdown");
    });
    backend.route("GET", "/api/agent/tasks", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        QMutexLocker lock(&svc->mutex);
        Json tasks = Json::array();
        for (const Json& t : svc->tasks) tasks.push_back(t);
        return BackendResponse::json({{"tasks", tasks}});
    });
    // Keeps the fields the client sent and adds those the service works out. Weekly on Monday and
    // Wednesday at "14:30" in "Etc/UTC" gives "Every week on Monday, Wednesday at 2:30 PM UTC".
    backend.route("POST", "/api/agent/tasks", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        Json task = r.json.value_or(Json::object());
        QMutexLocker lock(&svc->mutex);
        // Id and status are set after the body is read, so values sent by the client are
        // overwritten.
        task["id"] = s(svc->nextId("task-"));
        task["status"] = "active";
        // As the service does: the task runs in an agent of its own, with its schedule in words.
        if (!task.contains("agent_id")) {
            // The new agent is named after the task and comes first in the roster; a task that
            // names an agent creates none.
            const Json agent = agentJson(svc->nextId("agent-task-"),
                                         QString::fromStdString(task.value("name", "Scheduled task")),
                                         QStringLiteral("medal"), QStringLiteral("purple"));
            svc->agents.prepend(agent);
            task["agent_id"] = agent["id"];
        }
        const std::string repeat = task.value("repeat", "daily");
        const std::string rawTime = task.value("time", "09:00");
        const std::string time = clockWords(rawTime);
        const std::string zone = task.value("timezone", "UTC");
        const std::string days = dayWords(task.value("on", Json()));
        // The space belongs to the day part, so without days the words read "Every week at ..."
        // with no gap.
        const std::string onDays = days.empty() ? std::string() : " on " + days;
        // An interval has no time of day: by default it reads "Every 30 minutes". A repeat not
        // named here is worded as daily.
        std::string words = repeat == "once"
                                ? "Once on " + task.value("date", std::string("a set day")) + " at " + time
                            : repeat == "interval" ? "Every " + std::to_string(task.value("every", 30)) +
                                                         " " + task.value("unit", std::string("minute")) + "s"
                            : repeat == "weekdays" ? "Every weekday at " + time
                            : repeat == "weekly"   ? "Every week" + onDays + " at " + time
                            : repeat == "custom"   ? "Custom repeat" + onDays + " at " + time
                                                   : "Every day at " + time;
        task["type"] = repeat == "once" ? "one_time" : "recurring";
        task["timezone"] = zone;
        const std::string expression = words + " " + zoneWords(zone);
        task["expression"] = expression;
        // The schedule keeps the time and zone as sent, for editing, next to the words made from
        // them.
        task["schedule"] = {
            {"repeat", repeat}, {"time", rawTime}, {"timezone", zone}, {"expression", expression}};
        task["created_at"] = s(isoNowText());
        // Three hours from now whatever the repeat is; it is not computed from the schedule.
        task["next_run_at"] = s(QDateTime::currentDateTimeUtc().addSecs(3 * 3600).toString(Qt::ISODate));
        task["run_count"] = 0;
        svc->tasks.append(task);
        return BackendResponse::json({{"task", task}});
    });
    // One route for all commands on a task. The task is looked up first, so an unknown id gives
    // 404 even with an unknown command, and 400 means that the task exists.
    backend.route("POST", "/api/agent/tasks/:id/:command", [svc](const BackendRequest& r) {
        if (!authorised(*svc, r)) return agentTokenExpired();
        const QString command = r.params.value(QStringLiteral("command"));
        QMutexLocker lock(&svc->mutex);
        for (Json& t : svc->tasks) {
            if (t["id"] != s(r.params.value(QStringLiteral("id")))) continue;
            if (command == QLatin1String("edit")) {
                const Json body = r.json.value_or(Json::object());
                // Each key is replaced whole, so an edit that sends "schedule" must send all of
                // it. The expression is not worded again from a changed time.
                for (auto it = body.begin(); it != body.end(); ++it) t[it.key()] = it.value();
            } else if (command == QLatin1String("pause")) {
                t["status"] = "paused";
            } else if (command == QLatin1String("resume")) {
                t["status"] = "active";
            } else if (command == QLatin1String("cancel")) {
                t["status"] = "cancelled";
            } else if (command == QLatin1String("delete")) {
                // Only a mark: the task stays in the list, and the task routes still return it
                // with this status.
                t["status"] = "deleted";
            } else {
                return BackendResponse::json({{"ok", false}, {"error", "Unknown command"}}, 400);
            }
            return BackendResponse::json({{"task", t}});
        }
        return BackendResponse::json({{"ok", false}, {"error", "Task not found"}}, 404);
    });
    // Shares the same state, so a token issued or expired later is seen at once. It takes the lock
    // itself.
    return [svc](const BackendRequest& r) { return authorised(*svc, r); };
}

}  // namespace tovik::backend
