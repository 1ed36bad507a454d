// The cloud drive's "tovikbox/" family over an in-memory drive per user id: listings of the own
// drive, the shared items and the trash, folders, removing and restoring, sharing, storage and
// downloads. Scripted replies: a folder named "[quota]" is refused with "Quota exceeded", removing
// the file "text-true" answers {"success": "true"}, sharing with nobody@example.com fails with a
// "messages" error, storage comes as a float and a text; download addresses point here ("no-url"
// answers none, "file-url" a file: address, "missing" has no bytes and answers 404). A share of an
// owner's item is kept: the top of "share/list" lists it for the address it went to (the signed-in
// account's e-mail, or an address whose local part is the user id), a shared folder opened there
// lists what it holds, and "unshare" ends it.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QCryptographicHash>
#include <QMutex>

namespace tovik::backend {
namespace {

// A file or a folder of one user's drive. The parent is a folder's id or the root id "root_user_"
// plus the user; trashing only sets the flag, so the parent survives and a restore puts the item
// back where it was.
struct DriveItem {
    QString id, name, parent;
    bool folder = false, trashed = false;
    QByteArray bytes;
};

// An upload between its initiation and its completion. Chunks are appended in the order they
// arrive, so nextIndex is both the number taken so far and the index the next one must carry.
struct ChunkedUpload {
    QString name, user, folder;
    qint64 size = 0, chunkSize = 0;
    int count = 0, nextIndex = 0;
    QByteArray bytes;
    bool broken = false;  // a chunk came out of order or with the wrong size
};

// One item of an owner shared with an e-mail address.
struct DriveShare {
    // The share points at the item by id and holds no copy of it, so trashing the item hides it
    // from the share list and restoring it brings it back.
    QString owner, target, itemId;
    bool folder = false;
};

// State shared by the drive handlers; each of them holds the lock while it reads or changes it.
struct DriveStore {
    QMutex lock;
    QHash<QString, QList<DriveItem>> byUser;
    QList<DriveShare> shares;
    QHash<QString, ChunkedUpload> uploads;
    // New items and uploads draw from one counter. It starts above the seeded numeric ids (10 to
    // 24) and the fixed 77 and 78, so new ids cannot collide with those.
    int next = 100;
};

// The drive a user starts with: live and trashed items, a file inside folder "10", and two ids
// that are not numbers, which itemJson passes on as text.
QList<DriveItem> seed(const QString& user) {
    const QString root = QStringLiteral("root_user_") + user;
    return {{"10", "Projects", root, true, false, {}},
            {"11", "Old drafts", root, true, true, {}},
            {"20", "notes.txt", root, false, false, "first notes\n"},
            {"21", "reports/2026/q4.pdf", root, false, false, "%PDF-1.4 q4"},
            {"22", ".bashrc", root, false, false, "export X=1\n"},
            {"23", "plan.md", "10", false, false, "# plan\n"},
            {"24", "old.txt", root, false, true, "old\n"},
            {"text-true", "keep.txt", root, false, false, "keep\n"},
            {"missing", "gone.txt", root, false, false, {}}};
}

Json itemJson(const DriveItem& i, const QString& user) {
    Json j = Json::object();
    bool numeric = false;
    const int n = i.id.toInt(&numeric);
    j["id"] = numeric ? Json(n) : Json(i.id.toStdString());  // ids come as numbers where they are
    if (i.folder) {
        j["name"] = i.name.toStdString();
        j["created_at"] = "2026-11-30T08:00:00Z";
    } else {
        j["file_name"] = i.name.toStdString();
        j["uploaded_at"] = "2026-12-01T09:30:00Z";
        // A size text as the service writes it.
        const double kb = i.bytes.size() / 1024.0, mb = kb / 1024.0;
        // Below 1 KB the plain byte count is shown: 12 bytes give "12 B", 1536 bytes give "1.50
        // KB" and 1048576 bytes give "1.00 MB".
        j["filesize"] = (mb >= 1 ? QString::number(mb, 'f', 2) + QStringLiteral(" MB")
                         : kb >= 1 ? QString::number(kb, 'f', 2) + QStringLiteral(" KB")
                                   : QString::number(i.bytes.size()) + QStringLiteral(" B"))
                            .toStdString();
    }
    j["owner"] = user.toStdString();
    j["shared_by"] = nullptr;
    // Deliberately not a timestamp, so that a client's handling of an unreadable date is
    // exercised.
    if (i.trashed) j["trashed_at"] = "not a date";
    return j;
}

Json ok() { return {{"success", true}, {"message", "Done"}}; }

}  // namespace

void registerDriveRoutes(Backend& backend, AccountDirectory accounts) {
    // The handlers copy this pointer, which keeps the store alive after the function has returned.
    auto store = std::make_shared<DriveStore>();
    // Finds a user's drive and seeds it on first use, whichever route comes first. The caller must
    // already hold the lock, which is not recursive and would deadlock if taken again here. Adding
    // another user may move the lists, so fetch the reference anew instead of keeping it across
    // calls for different users.
    auto items = [store](const QString& user) -> QList<DriveItem>& {
        if (!store->byUser.contains(user)) store->byUser.insert(user, seed(user));
        return store->byUser[user];
    };
    auto listing = [store, items](const BackendRequest& r, bool trash) {
        QMutexLocker locked(&store->lock);
        const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        const QString folder = fieldOf(r, QStringLiteral("folder_id")).value_or(QString());
        Json folders = Json::array(), files = Json::array();
        for (const DriveItem& i : items(user)) {
            // The trash is one flat list that ignores the folder, while the drive lists direct
            // children only. For a fresh user "u1", the folder "root_user_u1" gives "Projects" and
            // five files; "plan.md" appears only under folder "10".
            if (i.trashed != trash || (!trash && i.parent != folder)) continue;
            (i.folder ? folders : files).push_back(itemJson(i, user));
        }
        folders.push_back(7);  // not an object: skipped
        return BackendResponse::json({{"folders", folders}, {"files", files}});
    };
    backend.route("POST", "/tovikbox/drive/list",
                  [listing](const BackendRequest& r) { return listing(r, false); });
    backend.route("POST", "/tovikbox/trash/list",
                  [listing](const BackendRequest& r) { return listing(r, true); });
    // Whether a share's address names the asking user: the signed-in account's e-mail, or (for
    // callers without a login) an address whose local part is the user id.
    auto isFor = [accounts](const BackendRequest& r, const DriveShare& share, const QString& user) {
        // Once the login yields an account with an e-mail, that address alone decides; the user id
        // sent in the form is then not tried as a second chance.
        if (accounts.signedIn)
            if (const auto account = accounts.signedIn(r); account && !account->email.isEmpty())
                return share.target.compare(account->email, Qt::CaseInsensitive) == 0;
        return share.target.section(u'@', 0, 0).compare(user, Qt::CaseInsensitive) == 0;
    };
    // Shows an owner by e-mail address where the accounts know one, otherwise by the bare user id.
    auto ownerName = [accounts](const QString& owner) {
        if (accounts.byUserId)
            if (const auto account = accounts.byUserId(owner); account && !account->email.isEmpty())
                return account->email;
        return owner;
    };
    backend.route("POST", "/tovikbox/share/list", [store, items, isFor, ownerName](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        const QString folder = fieldOf(r, QStringLiteral("folder_id")).value_or(QString());
        Json folders = Json::array(), files = Json::array();
        // These two fixed entries belong to no stored drive. They appear at the top only, and
        // opening folder 77 lists nothing.
        if (folder.isEmpty()) {
            folders.push_back({{"id", 77}, {"name", "Team"}, {"shared_by", "ann@example.com"}});
            files.push_back({{"id", 78}, {"file_name", "brief.pdf"}, {"shared_by", "ann@example.com"}});
        }
        for (const DriveShare& share : store->shares) {
            if (!isFor(r, share, user)) continue;
            const QList<DriveItem>& owned = items(share.owner);
            for (const DriveItem& i : owned) {
                if (i.trashed) continue;
                // The top shows the shared items; a shared folder opened shows what it holds.
                const bool listed = folder.isEmpty()
                                        ? (i.id == share.itemId && i.folder == share.folder)
                                        : (share.folder && folder == share.itemId && i.parent == folder);
                // With folder "10" shared, the top lists "Projects", and a request for folder "10"
                // lists "plan.md". Opening works one level deep: a folder nested inside has to be
                // shared itself before its contents are listed.
                if (!listed) continue;
                Json j = itemJson(i, share.owner);
                // itemJson has written the bare owner id and a null "shared_by"; both are replaced
                // with the name the recipient should see.
                j["owner"] = ownerName(share.owner).toStdString();
                j["shared_by"] = ownerName(share.owner).toStdString();
                (i.folder ? folders : files).push_back(j);
            }
        }
        return BackendResponse::json(
            {{"folders", nullptr}, {"shared_folders", folders}, {"shared_files", files}});
    });
    backend.route("POST", "/tovikbox/used-storage", [store, items](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        qint64 used = 0;
        // Trashed files count as well, so a fresh drive uses 50 bytes and is reported as 50.9.
        for (const DriveItem& i : items(fieldOf(r, QStringLiteral("user_id")).value_or(QString()))) used += i.bytes.size();
        return BackendResponse::json({{"used_storage", double(used) + 0.9}, {"max_storage", "1073741824"}});
    });
    backend.route("POST", "/tovikbox/create-folder", [store, items](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QString name = fieldOf(r, QStringLiteral("folder_name")).value_or(QString());
        // Refused before anything is stored, so the folder does not show up in a later listing.
        if (name == QStringLiteral("[quota]")) return BackendResponse::json({{"success", false}, {"message", "Quota exceeded"}});
        const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        QString parent = fieldOf(r, QStringLiteral("parent_id")).value_or(QString());
        // Listings compare the parent exactly, so a folder sent without one needs the root id to
        // appear at the top of the drive.
        if (parent.isEmpty()) parent = QStringLiteral("root_user_") + user;
        // The values follow the member order of DriveItem. The new id is not part of the reply; a
        // client learns it from the next listing.
        items(user).append({QString::number(store->next++), name, parent, true, false, {}});
        return BackendResponse::json({{"status", "success"}});
    });
    // Builds the handler for removing or restoring: `key` names the form field with the id,
    // `folder` the kind of item it may touch, and `trash` the state to set. The handler keeps the
    // pointer and not the text, so `key` must be a string literal.
    auto toggle = [store, items](const char* key, bool folder, bool trash) {
        return [=](const BackendRequest& r) {
            QMutexLocker locked(&store->lock);
            const QString id = fieldOf(r, QString::fromLatin1(key)).value_or(QString());
            // Answered before the search, so the item keeps its state although the reply speaks of
            // success.
            if (id == QStringLiteral("text-true")) return BackendResponse::json({{"success", "true"}});
            for (DriveItem& i : items(fieldOf(r, QStringLiteral("user_id")).value_or(QString())))
                if (i.id == id && i.folder == folder) {
                    // Only the item's own flag changes. Removing folder "10" leaves "plan.md" with
                    // its parent and flag untouched, so restoring the folder brings its contents
                    // back into reach. Repeating a call sets the same state and succeeds again.
                    i.trashed = trash;
                    return BackendResponse::json(ok());
                }
            return BackendResponse::json({{"success", false}, {"message", "Item not found"}});
        };
    };
    backend.route("POST", "/tovikbox/remove-file", toggle("file_id", false, true));
    backend.route("POST", "/tovikbox/remove-folder", toggle("folder_id", true, true));
    backend.route("POST", "/tovikbox/trash/restore-file", toggle("file_id", false, false));
    backend.route("POST", "/tovikbox/trash/restore-folder", toggle("folder_id", true, false));
    backend.route("POST", "/tovikbox/shareFile", [store, items](const BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        // Reads a text member of the JSON body; a missing member or one of another type gives an
        // empty text. An item_id of "20" is therefore found, while the number 20 is not, even
        // though listings write such ids as numbers. The contains test must come first, because a
        // const JSON object may not be subscripted with an absent key.
        auto textOf = [&](const char* key) {
            return body.is_object() && body.contains(key) && body[key].is_string()
                       ? QString::fromStdString(body[key].get<std::string>())
                       : QString();
        };
        const QString target = textOf("target_user").trimmed();
        if (target == QStringLiteral("nobody@example.com"))
            return BackendResponse::json({{"status", "error"},
                                          {"message", "Share failed"},
                                          {"messages", {{"error", "No account uses this e-mail"}}}});
        QMutexLocker locked(&store->lock);
        const QString owner = textOf("owner_id"), id = textOf("item_id");
        const bool folder = textOf("item_type") == QStringLiteral("folder");
        bool found = false;
        // The kind must match as well as the id, and a trashed item cannot be shared.
        for (const DriveItem& i : items(owner))
            found = found || (i.id == id && i.folder == folder && !i.trashed);
        if (!found) return BackendResponse::json({{"status", "error"}, {"message", "Item not found"}});
        // Sharing again with the same address, in whatever letter case, succeeds without a second
        // entry, which would list the item twice for its recipient.
        for (const DriveShare& s : store->shares)
            if (s.owner == owner && s.itemId == id && s.folder == folder &&
                s.target.compare(target, Qt::CaseInsensitive) == 0)
                return BackendResponse::json({{"status", "success"}});
        store->shares.append({owner, target, id, folder});
        return BackendResponse::json({{"status", "success"}});
    });
    // Ends a share (the owner, the address and the item, as shared).
    backend.route("POST", "/tovikbox/unshare", [store](const BackendRequest& r) {
        const Json body = r.json.value_or(Json::object());
        auto textOf = [&](const char* key) {
            return body.is_object() && body.contains(key) && body[key].is_string()
                       ? QString::fromStdString(body[key].get<std::string>())
                       : QString();
        };
        QMutexLocker locked(&store->lock);
        const qsizetype before = store->shares.size();
        // The item type is not compared: files and folders of a drive never share an id, so the id
        // alone names the item.
        store->shares.removeIf([&](const DriveShare& s) {
            return s.owner == textOf("owner_id") && s.itemId == textOf("item_id") &&
                   s.target.compare(textOf("target_user").trimmed(), Qt::CaseInsensitive) == 0;
        });
        // An unchanged count means that nothing matched.
        if (store->shares.size() == before)
            return BackendResponse::json({{"status", "error"}, {"message", "Share not found"}});
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("POST", "/tovikbox/file/download", [store, items](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QString id = fieldOf(r, QStringLiteral("file_id")).value_or(QString());
        const QString user = fieldOf(r, QStringLiteral("user_id")).value_or(QString());
        // This id and the next stand for scripted replies and belong to no seeded item, so they
        // are handled before the search.
        if (id == QStringLiteral("no-url")) return BackendResponse::json({{"status", "error"}});
        if (id == QStringLiteral("file-url"))
            return BackendResponse::json({{"download_url", "file:///etc/passwd"}, {"file_name", "passwd"}});
        // The address is the request's origin plus the id, for example "/tovikbox-files/20". A
        // file without bytes gets one too; its failure shows only when the address is fetched.
        for (const DriveItem& i : items(user))
            if (i.id == id && !i.folder)
                return BackendResponse::json(
                    {{"download_url", (originOf(r) + QStringLiteral("/tovikbox-files/") + id).toStdString()},
                     {"file_name", i.name.toStdString()}});
        return BackendResponse::json({{"message", "File not found"}});
    });
    // Uploads. A whole file named "refuse.txt" is refused; initiation scripts go by the file name:
    // "default.bin" (no chunk settings), "real-size.bin" (1048576.0), "zero-chunks.bin",
    // "no-id.bin", "text-success.bin", "quota-chunk.bin" (chunk 2 answers 507 "Quota exceeded"),
    // "slow.bin" (each chunk answers after 300 ms); others get 5 MiB chunks. Refusals that come as
    // a 200: "false-chunk.bin" (chunk 2 says {"success": false, "message": "Chunk checksum mismatch"}),
    // "bare-false-chunk.bin" (chunk 1 says {"success": false}), "empty-chunk.bin" (chunk 1 has no
    // body), "false-complete.bin" (the completion says {"success": false, "message": "Assembly
    // failed"}), "bare-false-complete.bin" (the completion says {"success": false}). "plain-replies.bin"
    // answers chunks and completion without a "success" member; "cut-chunk.bin" drops the
    // connection one mebibyte into chunk 2. "default.bin" fixes one 5 MiB chunk, whatever the size.
    backend.route("POST", "/tovikbox/upload", [store, items](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const MultipartPart* file = r.part(QStringLiteral("file"));
        // A "file" field without a file name is plain text and no upload.
        if (!file || !file->filename) return BackendResponse::json({{"success", false}});
        if (*file->filename == QStringLiteral("refuse.txt"))
            return BackendResponse::json({{"success", false}, {"message", "Quota exceeded"}});
        items(fieldOf(r, QStringLiteral("user_id")).value_or(QString()))
            .append({QString::number(store->next++), *file->filename, fieldOf(r, QStringLiteral("folder_id")).value_or(QString()),
                     false, false, file->data});
        return BackendResponse::json({{"success", true}});
    });
    backend.route("POST", "/tovikbox/upload/initiate", [store](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const Json body = r.json.value_or(Json::object());
        auto textOf = [&](const char* key) {
            return body.contains(key) && body[key].is_string() ? QString::fromStdString(body[key].get<std::string>()) : QString();
        };
        const QString name = textOf("fileName");
        // A missing or non-numeric size counts as 0. Such a file needs 0 chunks and can be
        // completed straight away as an empty file.
        const qint64 size = body.contains("fileSize") && body["fileSize"].is_number() ? body["fileSize"].get<qint64>() : 0;
        // Returns before an upload is recorded, so there is nothing to send chunks to.
        if (name == QStringLiteral("text-success.bin")) return BackendResponse::json({{"success", "true"}});
        const QString id = QString::number(store->next++);
        ChunkedUpload u{name, textOf("user_id"), textOf("folder_id"), size, 5242880, 0, 0, {}, false};
        Json reply = {{"success", true}, {"uploadId", id.toStdString()}};
        // This reply leaves out the chunk settings and gives the id as a number, while the upload
        // is stored under the text "77". Starting it again replaces the upload already held under
        // that id.
        if (name == QStringLiteral("default.bin")) {
            reply = {{"success", true}, {"uploadId", 77}};
            store->uploads.insert(QStringLiteral("77"), {name, u.user, u.folder, size, 5242880, 1, 0, {}, false});
            return BackendResponse::json(reply);
        }
        if (name == QStringLiteral("real-size.bin")) u.chunkSize = 1048576;
        // Rounds up so that a short last chunk is counted, and needs the chunk size settled first:
        // 2500000 bytes in chunks of 1048576 make 3.
        u.count = int((size + u.chunkSize - 1) / u.chunkSize);
        reply["chunkSize"] = name == QStringLiteral("real-size.bin") ? Json(1048576.0) : Json(u.chunkSize);
        // Only the reply claims zero chunks; the stored upload keeps the real count, against which
        // the completion is checked.
        reply["totalChunks"] = name == QStringLiteral("zero-chunks.bin") ? 0 : u.count;
        if (name == QStringLiteral("no-id.bin")) reply["uploadId"] = "";
        store->uploads.insert(id, u);
        return BackendResponse::json(reply);
    });
    // The chunk handler runs after this function has returned, so the backend it points at must
    // outlive it.
    Backend* server = &backend;
    backend.route("POST", "/tovikbox/upload/chunk", [store, server](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QString id = fieldOf(r, QStringLiteral("uploadId")).value_or(QString());
        // A missing index becomes -1, which can never equal nextIndex and so marks the upload as
        // broken.
        const int index = fieldOf(r, QStringLiteral("chunkIndex")).value_or(QStringLiteral("-1")).toInt();
        const MultipartPart* chunk = r.part(QStringLiteral("chunk"));
        // The id has to be checked before the subscript below, which would otherwise create an
        // empty upload for an unknown id.
        if (!store->uploads.contains(id) || !chunk) return BackendResponse::json({{"message", "Unknown upload"}}, 404);
        ChunkedUpload& u = store->uploads[id];
        // Indexes start at 0, so index 1 is chunk 2. The refusals here return before the bytes are
        // added and nextIndex moves on; a client that skips ahead to index 2 then breaks the
        // upload, because index 1 is still awaited.
        if (u.name == QStringLiteral("quota-chunk.bin") && index == 1)
            return BackendResponse::json({{"message", "Quota exceeded"}}, 507);
        if (u.name == QStringLiteral("false-chunk.bin") && index == 1)
            return BackendResponse::json({{"success", false}, {"message", "Chunk checksum mismatch"}});
        if (u.name == QStringLiteral("bare-false-chunk.bin") && index == 0) return BackendResponse::json({{"success", false}});
        if (u.name == QStringLiteral("empty-chunk.bin") && index == 0) return BackendResponse::empty(200);
        // The connection of the next chunk drops after its first mebibyte.
        if (u.name == QStringLiteral("cut-chunk.bin") && index == 0)
            server->cutNextBody(QStringLiteral("/tovikbox/upload/chunk"), 1 << 20, 4);
        // Each chunk is full except the last, which holds the rest: for 2500000 bytes in chunks of
        // 1048576, index 2 must bring 402848.
        const qint64 expected = std::min(u.chunkSize, u.size - u.chunkSize * index);
        if (index != u.nextIndex || chunk->filename != QStringLiteral("chunk_%1").arg(index) || chunk->data.size() != expected)
            u.broken = true;
        // A chunk that broke the upload is still appended and acknowledged; the verdict comes with
        // the completion.
        u.bytes += chunk->data;
        ++u.nextIndex;
        BackendResponse out = u.name == QStringLiteral("plain-replies.bin")
                                  ? BackendResponse::json({{"received", index}})
                                  : BackendResponse::json({{"success", true}, {"received", index}});
        // The wait is set on the reply and not slept here, where the held lock would stall the
        // other drive requests.
        if (u.name == QStringLiteral("slow.bin")) out.delayMs = 300;
        return out;
    });
    backend.route("POST", "/tovikbox/upload/complete", [store, items](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const Json body = r.json.value_or(Json::object());
        // Only a text id is read, so the upload that was announced with the number 77 has to be
        // completed as "77".
        const QString id = body.contains("uploadId") && body["uploadId"].is_string()
                               ? QString::fromStdString(body["uploadId"].get<std::string>())
                               : QString();
        if (!store->uploads.contains(id)) return BackendResponse::json({{"message", "Unknown upload"}}, 404);
        // Taking the upload out ends it whatever the outcome: the scripted failures below drop its
        // bytes, and completing the same id again answers 404.
        const ChunkedUpload u = store->uploads.take(id);
        if (u.name == QStringLiteral("false-complete.bin"))
            return BackendResponse::json({{"success", false}, {"message", "Assembly failed"}});
        if (u.name == QStringLiteral("bare-false-complete.bin"))
            return BackendResponse::json({{"success", false}});
        // The server fixed the chunks: what they held is the file.
        const bool whole =
            !u.broken && u.nextIndex == u.count && u.bytes.size() == std::min(u.size, u.chunkSize * u.count);
        // Only an upload with the right number of chunks, in order and of the right size, becomes
        // a file. The size is capped by what the chunks can hold: a "default.bin" of 6291456 bytes
        // has one chunk and is whole at 5242880.
        if (whole)
            items(u.user).append({QString::number(store->next++), u.name, u.folder, false, false, u.bytes});
        if (u.name == QStringLiteral("plain-replies.bin"))
            return BackendResponse::json({{"assembled", whole}});
        // The digest covers the bytes that arrived, even when the upload is not whole, so a client
        // can compare it with its own.
        return BackendResponse::json(
            {{"success", whole},
             {"sha256", QCryptographicHash::hash(u.bytes, QCryptographicHash::Sha256).toHex().toStdString()}});
    });
    backend.route("GET", "/tovikbox-files/:id", [store](const BackendRequest& r) {
        QMutexLocker locked(&store->lock);
        const QString id = r.params.value(QStringLiteral("id"));
        // The address names no user, so every drive is searched. Seeded ids repeat between users
        // but carry the same bytes, and later ids are unique, so it does not matter which drive
        // matches first. Folders and empty files have no bytes and end in the 404.
        for (const QList<DriveItem>& list : store->byUser)
            for (const DriveItem& i : list)
                if (i.id == id && !i.bytes.isEmpty()) return BackendResponse::bytes(i.bytes, "application/octet-stream");
        return BackendResponse::text(QStringLiteral("not found"), 404);
    });
}

}  // namespace tovik::backend
