// The spaces of the stand-in: the ten endpoints over one in-memory store, each space owned by
// the account that created it and seen by the accounts it invited. The caller is always the
// account of the request's login token; "uid", "user_id" and "requested_from" in the body are
// read as the client sends them but never decide who may change what.
//
// A question asked through GET "/search" with "space_id" set to a space's encrypted id becomes
// a thread of that space, owned by the asking account (the answer route is not authenticated and
// names the user by "uid"; only the owner and approved members get threads that way).
//
// Scripted replies, chosen by the space's title (any letter case), show how the client reads
// the odd answers a real server gives:
//   create "No message"        -> {"success": false}                 (reads as a success)
//   create "Null message"      -> {"success": false, "message": null}
//   view   "Nested detail"     -> the detail under "data" twice
//   view   "Wrong list"        -> "thread_data" as a text
//   view   "Escaped markup"    -> one thread whose answer is HTML written with entities
//   view   "Sources block"     -> one thread whose answer starts with a sources block
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMap>
#include <QMutex>

#include <vector>

namespace tovik::backend {
namespace {

// Keeps shared spaces in memory and answers the client's calls on them as JSON. A typical handler
// resolves the login, locks the store, finds the space, checks the caller's role and then changes
// or renders it. Roles come from comparing e-mail addresses with the owner and the member map.
// Threads are not posted here: viewing a space first scans the backend's request log for new
// questions and files them. Pointers to spaces lead into a vector, so they hold only under the
// lock and until a space is added or erased.
std::string out(const QString& s) {
    return s.toStdString();
}

// A field of a multipart or URL-encoded form body, or of a JSON object body.
QString bodyField(const BackendRequest& r, const QString& name) {
    // Form fields win over multipart parts, and those win over JSON. A field that is absent, or a
    // JSON value that is neither text nor an integer (null, true, 1.5), comes back as an empty
    // string, so callers cannot tell missing from empty.
    if (const auto v = r.form(name)) return *v;
    if (const MultipartPart* p = r.part(name)) return QString::fromUtf8(p->data);
    if (r.json && r.json->is_object()) {
        const auto it = r.json->find(name.toStdString());
        if (it != r.json->end()) {
            if (it->is_string()) return QString::fromStdString(it->get<std::string>());
            if (it->is_number_integer()) return QString::number(it->get<qint64>());
        }
    }
    return {};
}

// The chat id identifies a thread within its space, and collectThreads adds no second thread with
// the same one. The owner is kept by e-mail, and collected threads carry their timestamp in
// seconds since the epoch.
struct Thread {
    QString chatId, prompt, response, ownerEmail;
    qint64 timestamp = 0;
    bool isShared = false;
};

// An invitation starts as "pending" and becomes "approved" when accepted. Declining has no status
// of its own, because the entry is removed from the map.
struct Invitation {
    QString shareId, status;  // "pending" or "approved"
};

// Three ids with different uses: id is the counter value most endpoints look up, spaceId is the
// client's own or a copy of id, and encryptedId is what a search request names. Member keys must
// go through lower() before an insert or a lookup, or the same address would not be found again.
struct Space {
    QString id, title, spaceId, description, instructions, ownerEmail, ownerUserId, encryptedId;
    bool isPublic = false;
    QDateTime updatedAt;
    QMap<QString, Invitation> members;  // by e-mail, lower case
    std::vector<Thread> threads;
};

struct SpaceStore {
    QMutex mutex;
    std::vector<Space> spaces;
    // One counter feeds both space ids and invitation ids, so space ids can have gaps: after space
    // "1" and the invitation "req-1-2", the next space is "3".
    int next = 0;
    int scannedRequests = 0;  // requests to "/search" before this index were turned into threads

    // Returns nullptr for an unknown or empty id, so a request without the field matches no space.
    // The pointer leads into the vector and must not be used after the lock is released or the
    // vector changes.
    Space* byId(const QString& id) {
        for (Space& s : spaces)
            if (!id.isEmpty() && s.id == id) return &s;
        return nullptr;
    }
    // The share endpoint names a space by its public id, else its record id.
    Space* byIdOrPublicId(const QString& id) {
        // Each space is tested on both ids in creation order, so the earliest space matching
        // either one is returned.
        for (Space& s : spaces)
            if (!id.isEmpty() && (s.spaceId == id || s.id == id)) return &s;
        return nullptr;
    }
};

QString lower(const QString& s) {
    return s.trimmed().toLower();
}

bool owns(const Space& s, const StandInAccount& a) {
    return lower(s.ownerEmail) == lower(a.email);
}

// Nullopt means that the account was not invited, which differs from "pending". The owner gets
// nullopt too, since shareSpace refuses to invite the owner's address.
std::optional<QString> memberStatus(const Space& s, const StandInAccount& a) {
    const auto it = s.members.constFind(lower(a.email));
    if (it == s.members.constEnd()) return std::nullopt;
    return it->status;
}

// A pending invitation is enough to see the space: the invited account has to open it to find the
// request id it answers with.
bool canSee(const Space& s, const StandInAccount& a) {
    return owns(s, a) || memberStatus(s, a).has_value();
}

// Stricter than canSee, because a pending invitation does not count. An empty optional compares
// unequal to "approved", so accounts that were not invited fail here without a separate check.
bool isContributor(const Space& s, const StandInAccount& a) {
    return owns(s, a) || memberStatus(s, a) == QStringLiteral("approved");
}

// The refusal is told by "success" in the body; unlike unauthorised(), no HTTP status is passed
// along.
BackendResponse refused(const QString& message) {
    return BackendResponse::json({{"success", false}, {"message", out(message)}});
}

BackendResponse unauthorised() {
    return BackendResponse::json({{"success", false}, {"message", "Unauthorized"}}, 401);
}

// Converting to UTC first makes the text end in "Z", whatever zone the value was in.
QString isoTime(const QDateTime& t) {
    return t.toUTC().toString(Qt::ISODateWithMs);
}

Json listEntry(const Space& s, const StandInAccount& viewer) {
    Json j = {{"id", out(s.id)},
              {"title", out(s.title)},
              {"space_id", out(s.spaceId)},
              {"description", out(s.description)},
              {"instructions", out(s.instructions)},
              {"is_public", s.isPublic ? "1" : "0"},
              {"updated_at", out(isoTime(s.updatedAt))},
              {"owner_id", out(s.ownerUserId)}};
    // The key is left out for an account without an invitation, the owner included, so a reader
    // must not expect it in each entry.
    if (const auto status = memberStatus(s, viewer)) j["share_user_status"] = out(*status);
    return j;
}

// Note the forms the client receives: chat_user_id carries the owner's e-mail, and is_shared is 1
// or 0 where a space's is_public is the text "1" or "0".
Json threadJson(const Thread& t) {
    return {{"chat_id", out(t.chatId)},          {"prompt", out(t.prompt)},
            {"response", out(t.response)},       {"timestamp", t.timestamp},
            {"chat_user_id", out(t.ownerEmail)}, {"is_shared", t.isShared ? 1 : 0}};
}

Json detailJson(const Space& s, const StandInAccount& viewer) {
    Json own = Json::array();
    Json shared = Json::array();
    Json sharedChats = Json::array();
    // A thread can land in both lists. If the viewer has A (private) and B (shared) and another
    // member has C (shared) and D (private), thread_data holds A and B, shared_thread_data holds B
    // and C, and D is not sent to this viewer.
    for (const Thread& t : s.threads) {
        if (lower(t.ownerEmail) == lower(viewer.email)) own.push_back(threadJson(t));
        if (t.isShared) {
            shared.push_back(threadJson(t));
            sharedChats.push_back(out(t.chatId));
        }
    }
    Json emails = Json::array();
    // Pending invitations are left out, so the list names approved members, sorted by address
    // because QMap iterates in key order.
    for (auto it = s.members.constBegin(); it != s.members.constEnd(); ++it)
        if (it->status == u"approved") emails.push_back(out(it.key()));
    Json j = {{"id", out(s.id)},
              {"title", out(s.title)},
              {"space_id", out(s.spaceId)},
              {"description", out(s.description)},
              {"instructions", out(s.instructions)},
              {"is_public", s.isPublic ? "1" : "0"},
              {"is_owner", owns(s, viewer) ? 1 : 0},
              {"encrypted_space_id", out(s.encryptedId)},
              {"share_emails", emails},
              {"thread_data", own},
              {"shared_thread_data", shared},
              {"shared_chats", sharedChats},
              {"updated_at", out(isoTime(s.updatedAt))},
              {"owner_id", out(s.ownerUserId)}};
    const auto it = s.members.constFind(lower(viewer.email));
    if (it != s.members.constEnd()) {
        j["share_user_status"] = out(it->status);
        // This is the id that "/shareActionPerform" expects as "share_id"; without it an invited
        // account could not accept or decline.
        j["share_req_id"] = out(it->shareId);
    }
    return j;
}

QString threadResponse(const QString& prompt) {
    // Escaped once here, since the prompt is placed into HTML; the single arg() call fills both
    // places marked %1.
    const QString p = prompt.toHtmlEscaped();
    return QStringLiteral(
               "<div class=\"sources\"><a href=\"https://example.org/guide\">Example Guide</a></div>"
               "<h2>About %1</h2><p>Here is what I found about <strong>%1</strong>, answered with this "
               "space's instructions in mind.</p><ul><li>Start with the basics.</li>"
               "<li>Keep notes in this space.</li></ul>")
        .arg(p);
}

// The scripted detail of a space whose title asks for one, else none.
std::optional<Json> scriptedDetail(const Space& s, const StandInAccount& viewer) {
    // Compared on the current title, so renaming a space switches its scripted reply on or off.
    // The rest of the detail comes from the real space except where a case overwrites a field.
    const QString title = lower(s.title);
    if (title == u"nested detail")
        return Json{{"success", true}, {"data", {{"data", detailJson(s, viewer)}}}};
    if (title == u"wrong list") {
        Json d = detailJson(s, viewer);
        d["thread_data"] = "none";
        return Json{{"success", true}, {"data", d}};
    }
    // Replaces the viewer's own thread list with one made-up thread and leaves the shared lists as
    // they are. The thread has no stored counterpart, so the thread actions do not find
    // "scripted-1".
    const auto withThread = [&](const QString& prompt, const QString& response) {
        Json d = detailJson(s, viewer);
        Json t = {{"chat_id", "scripted-1"},
                  {"prompt", out(prompt)},
                  {"response", out(response)},
                  {"timestamp", QDateTime::currentMSecsSinceEpoch() - 3 * 3600 * 1000}};
        // Built with Json::array so that the single thread stays a list with one element.
        d["thread_data"] = Json::array({t});
        return Json{{"success", true}, {"data", d}};
    };
    if (title == u"escaped markup")
        return withThread(
            QStringLiteral("Show me the markup"),
            QStringLiteral("&lt;p&gt;An answer written as &lt;b&gt;escaped&lt;/b&gt; markup.&lt;/p&gt;"));
    if (title == u"sources block")
        return withThread(
            QStringLiteral("What do the sources say?"),
            QStringLiteral("<div class=\"sources\"><a href=\"https://example.org\">Example</a></div>"
                           "<p>Only this text follows the sources.</p>"));
    return std::nullopt;
}

}  // namespace

void registerSpaceRoutes(Backend& backend, AccountDirectory accounts) {
    auto store = std::make_shared<SpaceStore>();
    // Captured as a plain pointer by the thread collector, so the backend has to outlive the
    // handlers registered on it.
    Backend* b = &backend;

    // Questions asked in a space since the last look become its threads.
    const auto collectThreads = [store, b, accounts] {
        // Call this with the store's mutex held, since it changes spaces and the scan index. It
        // works on its own copy of the log, so requests arriving meanwhile are picked up by the
        // next call.
        const QList<BackendRequest> all = b->requests();
        for (qsizetype i = store->scannedRequests; i < all.size(); ++i) {
            const BackendRequest& q = all[i];
            if (q.path != u"/search") continue;
            const QString encrypted = q.query(QStringLiteral("space_id")).value_or(QString()).trimmed();
            const QString prompt = q.query(QStringLiteral("prompt")).value_or(QString()).trimmed();
            if (encrypted.isEmpty() || prompt.isEmpty()) continue;
            const auto asker = accounts.byUid(q.query(QStringLiteral("uid")).value_or(QString()));
            if (!asker) continue;
            for (Space& s : store->spaces) {
                // Membership is judged now and not when the question was asked: someone who asked
                // while pending and was approved before this scan still gets the thread.
                if (s.encryptedId != encrypted || !isContributor(s, *asker)) continue;
                const QString chat = answerChatIdOf(q);
                const bool known = std::any_of(s.threads.begin(), s.threads.end(),
                                               [&](const Thread& t) { return t.chatId == chat; });
                // The chat already has a thread here, so a further question with the same chat id
                // adds nothing.
                if (known) break;
                s.threads.push_back(Thread{chat, prompt, threadResponse(prompt), asker->email,
                                           QDateTime::currentSecsSinceEpoch(), false});
                // This is the time of collection; a space's updated_at therefore moves when
                // someone views it, not when the question is asked.
                s.updatedAt = QDateTime::currentDateTimeUtc();
                break;
            }
        }
        // The index moves past skipped requests too. A question passed over because its asker was
        // not yet approved is not looked at again, and a removed thread does not return from its
        // old request.
        store->scannedRequests = int(all.size());
    };

    backend.route("POST", "/getSpaces", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        QMutexLocker lock(&store->mutex);
        Json list = Json::array();
        // Newest first, as the service lists them.
        for (auto it = store->spaces.rbegin(); it != store->spaces.rend(); ++it)
            if (canSee(*it, *me)) list.push_back(listEntry(*it, *me));
        return BackendResponse::json({{"success", true}, {"data", list}});
    });

    backend.route("POST", "/createSpace", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        const QString title = bodyField(r, QStringLiteral("spaceTitle")).trimmed();
        if (title.isEmpty()) return refused(QStringLiteral("Space title is required"));
        // The scripted titles answer before the store is touched, so no space is created and no id
        // is used up.
        if (lower(title) == u"no message") return BackendResponse::json({{"success", false}});
        if (lower(title) == u"null message")
            return BackendResponse::json({{"success", false}, {"message", nullptr}});
        QMutexLocker lock(&store->mutex);
        Space s;
        s.id = QString::number(++store->next);
        s.title = title;
        s.spaceId = bodyField(r, QStringLiteral("space_id")).trimmed();
        // Without an id from the client the record id doubles as the public one, so the space can
        // still be shared by either.
        if (s.spaceId.isEmpty()) s.spaceId = s.id;
        s.description = bodyField(r, QStringLiteral("spaceDesc"));
        s.instructions = bodyField(r, QStringLiteral("spaceInstructions"));
        s.ownerEmail = me->email;
        s.ownerUserId = me->userId;
        // Derived from the record id alone, "space:1" for the first space, and cut to 20 hex
        // digits. It stays the same when the space is renamed, so questions keep finding their
        // space.
        s.encryptedId =
            QStringLiteral("enc-") + QString::fromLatin1(QCryptographicHash::hash(("space:" + s.id).toUtf8(),
                                                                                  QCryptographicHash::Sha256)
                                                             .toHex()
                                                             .left(20));
        s.updatedAt = QDateTime::currentDateTimeUtc();
        store->spaces.push_back(s);
        return BackendResponse::json(
            {{"success", true}, {"message", "Space created"}, {"data", listEntry(s, *me)}});
    });

    backend.route("POST", "/editSpaceDetails", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        QMutexLocker lock(&store->mutex);
        Space* s = store->byId(bodyField(r, QStringLiteral("id")).trimmed());
        // An account that was not invited gets the same answer as for an unknown id, which does
        // not reveal that the space exists. Members, pending ones included, go on to the owner
        // check and its plainer message.
        if (!s || !canSee(*s, *me)) return refused(QStringLiteral("Space not found"));
        if (!owns(*s, *me)) return refused(QStringLiteral("Only the owner can edit this space"));
        const QString title = bodyField(r, QStringLiteral("title")).trimmed();
        if (title.isEmpty()) return refused(QStringLiteral("Space title is required"));
        s->title = title;
        // Both texts are overwritten on each edit; a request that leaves one out clears it,
        // because bodyField returns an empty string.
        s->description = bodyField(r, QStringLiteral("description"));
        s->instructions = bodyField(r, QStringLiteral("instructions"));
        s->updatedAt = QDateTime::currentDateTimeUtc();
        return BackendResponse::json(
            {{"success", true}, {"message", "Space updated"}, {"data", listEntry(*s, *me)}});
    });

    backend.route("POST", "/deleteSpaceDetails", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        QMutexLocker lock(&store->mutex);
        Space* s = store->byId(bodyField(r, QStringLiteral("id")).trimmed());
        if (!s || !canSee(*s, *me)) return refused(QStringLiteral("Space not found"));
        if (!owns(*s, *me)) return refused(QStringLiteral("Only the owner can delete this space"));
        // Copied before the erase, which shifts elements within the vector: a predicate reading
        // the id through the pointer could see a different space halfway through. Threads and
        // invitations go with the space.
        const QString id = s->id;
        std::erase_if(store->spaces, [&](const Space& x) { return x.id == id; });
        return BackendResponse::json({{"success", true}, {"message", "Space deleted"}});
    });

    backend.route("POST", "/shareSpace", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        // Lowered here because it becomes the key of the member map, where the other lookups use
        // the same form.
        const QString email = lower(bodyField(r, QStringLiteral("sharespaceemail")));
        if (!email.contains(u'@'))
            return BackendResponse::json({{"status", "error"}, {"message", "Enter a valid email"}});
        QMutexLocker lock(&store->mutex);
        Space* s = store->byIdOrPublicId(bodyField(r, QStringLiteral("spaceid")).trimmed());
        if (!s || !canSee(*s, *me))
            return BackendResponse::json({{"status", "error"}, {"message", "Space not found"}});
        // Reached by accounts that can see the space, so this turns away those whose own
        // invitation is still pending.
        if (!isContributor(*s, *me))
            return BackendResponse::json(
                {{"status", "error"}, {"message", "Only members can invite others"}});
        // Pending invitations count as present as well; a second one would replace the share id
        // that the invited person may already hold.
        if (email == lower(s->ownerEmail) || s->members.contains(email))
            return BackendResponse::json(
                {{"status", "error"}, {"message", "This person is already in the space"}});
        // The id joins the space's id and the shared counter: for space 3 with the counter at 3 it
        // is "req-3-4", so inviting again after a decline gives a new one.
        s->members.insert(email, Invitation{QStringLiteral("req-%1-%2").arg(s->id).arg(++store->next),
                                            QStringLiteral("pending")});
        s->isPublic = true;
        s->updatedAt = QDateTime::currentDateTimeUtc();
        return BackendResponse::json(
            {{"status", "success"}, {"message", out(QStringLiteral("Invitation sent to ") + email)}});
    });

    backend.route("POST", "/app/viewSpace", [store, accounts, collectThreads](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        QMutexLocker lock(&store->mutex);
        // Has to run under the lock and before the detail is built, so that questions asked just
        // now already appear in this answer.
        collectThreads();
        Space* s = store->byId(bodyField(r, QStringLiteral("space_id")).trimmed());
        if (!s || !canSee(*s, *me)) return refused(QStringLiteral("Space not found"));
        // Checked after the visibility test, so a scripted title does not open the space to
        // others.
        if (const auto scripted = scriptedDetail(*s, *me)) return BackendResponse::json(*scripted);
        return BackendResponse::json({{"success", true}, {"data", detailJson(*s, *me)}});
    });

    backend.route("POST", "/shareActionPerform", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return unauthorised();
        QMutexLocker lock(&store->mutex);
        Space* s = store->byId(bodyField(r, QStringLiteral("space_master_id")).trimmed());
        if (!s) return refused(QStringLiteral("Space not found"));
        const auto it = s->members.find(lower(me->email));
        // The address must be a member and the share id must be the one issued to it, so an id
        // meant for someone else is refused. An unrelated account ends here with the same message.
        if (it == s->members.end() || it->shareId != bodyField(r, QStringLiteral("share_id")).trimmed())
            return refused(QStringLiteral("No invitation found"));
        // Only the exact text "accept" accepts; anything else, a missing action included, removes
        // the entry. That also applies to an already approved member, who leaves the space this
        // way.
        const bool accept = bodyField(r, QStringLiteral("action")) == u"accept";
        if (accept)
            it->status = QStringLiteral("approved");
        else
            s->members.erase(it);
        // The service answers this one with its status inside "data".
        return BackendResponse::json({{"data", {{"status", true}}},
                                      {"message", accept ? "Invitation accepted" : "Invitation declined"}});
    });

    // The three thread actions: the thread's own account may share it or make it private; its
    // account or the space's owner may remove it.
    const auto threadAction = [store, accounts](const QString& action) {
        // Each call returns a handler with its own copy of the action name, which lets three
        // routes share one set of checks. The order matters: the space has to be found and visible
        // before its threads are searched.
        return [store, accounts, action](const BackendRequest& r) {
            const auto me = accounts.signedIn(r);
            if (!me) return unauthorised();
            QMutexLocker lock(&store->mutex);
            Space* s = store->byId(bodyField(r, QStringLiteral("space_id")).trimmed());
            if (!s || !canSee(*s, *me)) return refused(QStringLiteral("Space not found"));
            const QString chat = bodyField(r, QStringLiteral("chat_id")).trimmed();
            const auto t = std::find_if(s->threads.begin(), s->threads.end(),
                                        [&](const Thread& x) { return x.chatId == chat; });
            if (t == s->threads.end()) return refused(QStringLiteral("Thread not found"));
            const bool mine = lower(t->ownerEmail) == lower(me->email);
            if (action == u"remove") {
                // The space's owner may remove other people's threads but, as the other branch
                // shows, cannot share them or make them private.
                if (!mine && !owns(*s, *me)) return refused(QStringLiteral("This thread is not yours"));
                s->threads.erase(t);
            } else {
                if (!mine) return refused(QStringLiteral("This thread is not yours"));
                // "share" sets the flag and "private" clears it; repeating either changes nothing
                // further.
                t->isShared = action == u"share";
            }
            return BackendResponse::json({{"success", true}, {"message", "Done"}});
        };
    };
    backend.route("POST", "/makeChatPrivate", threadAction(QStringLiteral("private")));
    backend.route("POST", "/shareSpaceChat", threadAction(QStringLiteral("share")));
    backend.route("POST", "/removeChatFromSpace", threadAction(QStringLiteral("remove")));
}

}  // namespace tovik::backend
