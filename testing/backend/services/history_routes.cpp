// The conversation history of the stand-in: recent history as JSON (the seeded chats and every
// chat asked through "/search" since the last "delete all", but for private and guest chats that
// were not handed over), the older history as the server's menu markup (or as grouped JSON with
// "shape=json"), deleting one chat or all of them, and publishing a chat under a share link.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>

namespace tovik::backend {
namespace {


std::string historyText(const QString& s) {
    return s.toStdString();
}

// What the history routes share between requests. It holds only what was removed; the chats
// themselves are rebuilt from the backend's request log and the seeds on each call, so every
// handler takes the mutex before touching these fields.
struct HistoryStore {
    QMutex mutex;
    // Ids of asked, seeded and "older-N" chats alike. Nothing takes an id out again, not even
    // "delete all", so a deleted chat stays hidden when it is asked into later.
    QSet<QString> deleted;
    int clearedAt = 0;  // requests to the answer routes before this index are forgotten
    // Set by "delete all" and never reset; it hides the recent seeds and the whole older history.
    bool clearedSeeds = false;
};

struct SeedChat {
    const char* id;
    const char* title;
};

const SeedChat kRecentSeeds[] = {
    {"seed-trip", "Plan a three-day trip to Lisbon"},
    {"seed-bread", "How do I bake sourdough bread?"},
    {"seed-rust", "Explain ownership in Rust"},
};

// The ampersand has to go first: done last, it would turn the "&lt;" just made into "&amp;lt;".
// Quotes pass through, so the result suits text between tags, not attribute values.
QString escapeHtml(QString s) {
    return s.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

// An empty result means the id is not a seeded chat; the history route relies on that to choose
// between the seed's title and the first question.
QString seededChatTitle(const QString& chatId) {
    for (const SeedChat& s : kRecentSeeds)
        if (chatId == QLatin1String(s.id)) return QString::fromLatin1(s.title);
    return QString();
}

QString olderHistoryMenuHtml(int entries, const QSet<QString>& deleted) {
    static const char* const kTopics[] = {"Summarize a research paper", "Write a cover letter",
                                          "Compare two laptops",        "Draft a birthday message",
                                          "Explain compound interest",  "Translate a recipe",
                                          "Ideas for a garden",         "Fix a Python error"};
    static const char* const kLabels[] = {"Previous 30 Days", "November", "October", "September", "August"};
    QString html = QStringLiteral("<div class=\"dropdown-menu history-menu\"><ul class=\"list-unstyled\">");
    // Rounds up so that five labels cover all entries: 30 entries give 34 / 5 = 6 per label, while
    // 7 give 2 per label and use only four labels.
    const int perLabel = std::max(1, (entries + 4) / 5);
    for (int i = 0; i < entries; ++i) {
        // The heading is written before the deletion check, so a group keeps its heading even when
        // its first entry, or every entry, is deleted.
        if (i % perLabel == 0)
            html += QStringLiteral("<li><h6 class=\"dropdown-header\">%1</h6></li>")
                        .arg(QString::fromLatin1(kLabels[std::min(i / perLabel, 4)]));
        // Deleted entries are skipped, not renumbered: ids come from the position, so the
        // remaining chats keep their ids, titles and times.
        if (deleted.contains(QStringLiteral("older-%1").arg(i + 1))) continue;
        const QString title = QStringLiteral("%1 #%2").arg(QString::fromLatin1(kTopics[i % 8])).arg(i + 1);
        // The first arg fills both places of %1. The title goes in last, so no later arg can
        // replace a percent marker inside it. Each entry is an hour older than the one before: the
        // third gets 1700000000 - 7200 = 1699992800.
        html += QStringLiteral(
                    "<li data-id=\"older-%1\"><a class=\"dropdown-item\" href=\"/chat/older-%1\" "
                    "data-updated=\"%2\"><span class=\"title\">%3</span></a></li>")
                    .arg(i + 1)
                    .arg(1700000000 - i * 3600)
                    .arg(escapeHtml(title));
    }
    html += QStringLiteral("</ul></div>");
    return html;
}

void registerHistoryRoutes(Backend& backend) {
    // Each handler that needs the store captures this pointer by value, which keeps the store
    // alive after this function returns.
    auto store = std::make_shared<HistoryStore>();
    // A plain pointer, so the backend must outlive the handlers that capture it.
    Backend* b = &backend;

    backend.route("GET", "/app/get_user_history/1", [store, b](const BackendRequest& r) {
        if (r.query(QStringLiteral("older")).value_or(QString()) == u"1") {
            // Text that is not a number becomes 0 and gives an empty history; -5 is raised to 0 as
            // well.
            const int count = std::clamp(
                r.query(QStringLiteral("count")).value_or(QStringLiteral("30")).toInt(), 0, 100000);
            QMutexLocker lock(&store->mutex);
            // Checked before the shape, so after "delete all" a "shape=json" request gets this
            // empty data too.
            if (store->clearedSeeds) return BackendResponse::json({{"status", true}, {"data", ""}});
            if (r.query(QStringLiteral("shape")).value_or(QString()) == u"json") {
                Json groups = Json::object();
                for (int i = 0; i < count; ++i) {
                    const QString id = QStringLiteral("older-%1").arg(i + 1);
                    if (store->deleted.contains(id)) continue;
                    // The first push creates the "Older" array, so with no entries left the
                    // response is an empty object without that key.
                    groups["Older"].push_back({{"id", historyText(id)},
                                               {"name", historyText(QStringLiteral("Older chat %1").arg(i + 1))},
                                               {"first_message", ""},
                                               {"message_count", 2},
                                               {"last_updated", 1700000000 - i}});
                }
                return BackendResponse::json({{"status", "success"}, {"response", groups}});
            }
            return BackendResponse::json(
                {{"status", true}, {"data", historyText(olderHistoryMenuHtml(count, store->deleted))}});
        }
        QMutexLocker lock(&store->mutex);
        Json today = Json::array();
        QSet<QString> seen;
        // The chats asked since the last "delete all", newest first, each named after its first question
        // and listed once.
        const QList<BackendRequest> all = b->requests();
        // A private chat or a guest's travels as a session chat ("sessionChatId", no uid) and is not
        // saved, unless a guest's is handed over to the account after a sign-in.
        QHash<QString, QString> firstPrompt;
        QSet<QString> saved;
        // A full pass in the order of asking comes before the listing, because a handover may be
        // logged after the questions it saves.
        for (qsizetype i = std::max<qsizetype>(0, store->clearedAt); i < all.size(); ++i) {
            const BackendRequest& q = all[i];
            if (q.path == u"/assignSessionChatToUser")
                saved.insert(q.form(QStringLiteral("sessionChatId")).value_or(QString()));
            if (q.path != u"/search") continue;
            const QString prompt = q.query(QStringLiteral("prompt")).value_or(QString());
            // An already stored prompt wins over the new one: "Hi" followed by "Tell me more"
            // leaves "Hi". Blank prompts never name a chat.
            if (!prompt.trimmed().isEmpty())
                firstPrompt.insert(answerChatIdOf(q), firstPrompt.value(answerChatIdOf(q), prompt));
            // A question with a "sessionChatId" and no uid is not enough to save its chat; one
            // without a "sessionChatId", or with a non-empty uid, is.
            if (!q.query(QStringLiteral("sessionChatId")) || !q.query(QStringLiteral("uid")).value_or(QString()).isEmpty())
                saved.insert(answerChatIdOf(q));
        }
        // Walking backwards orders chats by their latest question: searches in A, B, A list A,
        // then B.
        for (qsizetype i = all.size() - 1; i >= store->clearedAt && i >= 0; --i) {
            const BackendRequest& q = all[i];
            if (q.path != u"/search") continue;
            const QString chat = answerChatIdOf(q);
            // A seeded chat asked into moves to today under its own first question.
            const QString seeded = seededChatTitle(chat);
            const QString prompt = seeded.isEmpty() ? firstPrompt.value(chat) : seeded;
            if (chat.isEmpty() || prompt.trimmed().isEmpty() || seen.contains(chat) || !saved.contains(chat) ||
                store->deleted.contains(chat))
                continue;
            seen.insert(chat);
            today.push_back({{"id", historyText(chat)},
                             {"name", historyText(prompt)},
                             {"first_message", historyText(prompt)},
                             {"message_count", 2},
                             {"last_updated", QDateTime::currentSecsSinceEpoch()}});
        }
        Json yesterday = Json::array();
        // A seed already listed under today is left out here, so it does not appear twice.
        if (!store->clearedSeeds)
            for (const SeedChat& s : kRecentSeeds)
                if (!store->deleted.contains(QString::fromLatin1(s.id)) && !seen.contains(QString::fromLatin1(s.id)))
                    yesterday.push_back({{"id", s.id},
                                         {"name", s.title},
                                         {"first_message", s.title},
                                         {"message_count", 4},
                                         {"last_updated", 1765000000}});
        if (today.empty() && yesterday.empty())
            return BackendResponse::json({{"status", "success"}, {"message", "No chat history found"}});
        // Only groups with chats get a key; when both are empty, the reply above carries a message
        // and no "response".
        Json response = Json::object();
        if (!today.empty()) response["Today"] = today;
        if (!yesterday.empty()) response["Yesterday"] = yesterday;
        return BackendResponse::json({{"status", "success"}, {"response", response}});
    });

    backend.route("GET", "/app/delete_user_chatid", [store](const BackendRequest& r) {
        const QString id = r.query(QStringLiteral("chatid")).value_or(QString()).trimmed();
        if (id.isEmpty())
            return BackendResponse::json(
                {{"status", "error"}, {"message", "Can't Delete this conversation"}});
        QMutexLocker lock(&store->mutex);
        // The id is not checked against known chats, so an unknown or repeated one also succeeds.
        store->deleted.insert(id);
        return BackendResponse::json({{"status", "success"}, {"message", "Chat deleted"}});
    });

    backend.route("GET", "/app/delete_chat_history", [store, b](const BackendRequest&) {
        QMutexLocker lock(&store->mutex);
        // The count serves as the first index that still matters: at 12, entries 0 to 11 are
        // forgotten, including any handovers among them.
        store->clearedAt = b->requestCount();
        store->clearedSeeds = true;
        return BackendResponse::json({{"status", true}, {"message", "History deleted"}});
    });

    backend.route("GET", "/setSharedContent", [](const BackendRequest& r) {
        const QString id = r.query(QStringLiteral("chatId")).value_or(QString()).trimmed();
        if (id.isEmpty()) return BackendResponse::json({{"status", false}, {"message", "Chat not found"}});
        // The share id is derived from the chat id and not stored, so sharing "seed-rust" gives
        // "shared-seed-rust" each time, whether or not the chat exists.
        return BackendResponse::json({{"status", true}, {"chatId", historyText(QStringLiteral("shared-") + id)}});
    });
}

}  // namespace tovik::backend
