/*
 * Turns the server's recent and older history answers into labelled chat lists. The recent answer
 * is read strictly: one badly shaped label or entry fails all of it. The older answer is read
 * leniently: several keys are tried in turn, each may hold an object, JSON inside a string or menu
 * markup, and whatever does not look like a chat is skipped. Both end in readStatusAndStats, so
 * malformed stats raise on either path.
 */
#include "features/chat_history/data/models/chat_item.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <stdexcept>

namespace tovik::chat_history {
namespace {

// Absent and null both read as 0. A fraction such as 3.0 or a quoted "3" raises instead of being
// converted.
qint64 readInteger(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (!v || v->is_null()) return 0;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            throw std::runtime_error(std::string(key) + " out of range");
        return qint64(u);
    }
    throw std::runtime_error(std::string("type '") + v->type_name() + "' is not a subtype of type 'int?' (" +
                             key + ")");
}

// The stats are checked for their shape but not kept; absent or null stats pass.
void readStatusAndStats(const Json& object, NewUserHistoryResponse& out) {
    out.status = json::getText(object, "status");
    const Json* stats = json::member(object, "stats");
    if (stats && !stats->is_null() && !stats->is_object())
        throw std::runtime_error("\"stats\" is not an object");
}

}  // namespace

ChatItem ChatItem::fromJson(const Json& o) {
    ChatItem c;
    c.id = json::getText(o, "id");
    c.name = json::getText(o, "name");
    c.createdAt = json::getText(o, "created_at");
    c.updatedAt = json::getText(o, "updated_at");
    c.messageCount = readInteger(o, "message_count");
    c.firstMessage = json::getText(o, "first_message");
    c.lastUpdated = readInteger(o, "last_updated");
    return c;
}

NewUserHistoryResponse NewUserHistoryResponse::fromJson(const Json& object) {
    if (!object.is_object()) throw std::runtime_error("the answer is not an object");
    NewUserHistoryResponse out;
    // An absent or null "response" is no error and leaves the list empty.
    if (const Json* response = json::member(object, "response"); response && !response->is_null()) {
        if (!response->is_object()) throw std::runtime_error("\"response\" is not an object");
        for (const auto& [key, value] : response->items()) {
            if (!value.is_array()) throw std::runtime_error("a history label does not hold a list");
            QList<ChatItem> items;
            for (const Json& e : value) {
                // A null entry keeps its place in the list as a chat read from an empty object,
                // with both numbers at 0.
                if (e.is_null())
                    items.append(ChatItem::fromJson(Json::object()));
                else if (e.is_object())
                    items.append(ChatItem::fromJson(e));
                else
                    throw std::runtime_error("a history entry is not an object");
            }
            out.response.append({json::toQString(key), items});
        }
    }
    readStatusAndStats(object, out);
    return out;
}

NewUserHistoryResponse parseHistoryResponse(const Json& object) {
    return NewUserHistoryResponse::fromJson(object);
}

namespace {

// Labels without a list, entries that are not objects and labels left without chats are dropped
// silently, but a wrongly typed number inside a chat still raises.
LabelledChats groupedChatsFromResponseMap(const Json& object) {
    LabelledChats out;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_array()) continue;
        QList<ChatItem> kept;
        for (const Json& e : value) {
            if (!e.is_object()) continue;
            ChatItem c = ChatItem::fromJson(e);
            const QString first = text::trim(c.firstMessage);
            const QString name = text::trim(c.name);
            // A blank first message borrows the trimmed name: "  " with the name " Trip " becomes
            // "Trip". When both are blank the chat is dropped.
            if (first.isEmpty() && !name.isEmpty()) c.firstMessage = name;
            if (!first.isEmpty() || !name.isEmpty()) kept.append(c);
        }
        if (!kept.isEmpty()) out.append({json::toQString(key), kept});
    }
    return out;
}

// An empty optional tells the caller to try its next key. An object settles the search even when
// it yields no chats; blank text or another type does not.
std::optional<LabelledChats> groupedChatsFromOlderPayload(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_object()) return groupedChatsFromResponseMap(*value);
    if (!value->is_string()) return std::nullopt;
    const QString trimmed = text::trim(json::toQString(value->get_ref<const std::string&>()));
    if (trimmed.isEmpty()) return std::nullopt;
    if (trimmed.startsWith(u'{')) {
        if (auto decoded = json::parse(trimmed); decoded && decoded->is_object()) {
            try {
                return groupedChatsFromResponseMap(*decoded);
            } catch (const std::exception&) {
                // a JSON text whose entries break the rules is read as markup instead
            }
        }
    }
    LabelledChats found = parseOlderHistoryHtml(trimmed);
    if (found.isEmpty()) return std::nullopt;  // markup without chats lets the next key be tried
    return found;
}

}  // namespace

NewUserHistoryResponse parseOlderHistoryResponse(const Json& object) {
    if (!object.is_object()) throw std::runtime_error("the answer is not an object");
    NewUserHistoryResponse out;
    // The first key that settles wins: a blank string under "data" moves on to "response", while
    // {} under "data" ends the search with an empty list.
    for (const char* key : {"data", "response", "mobile_menu"}) {
        if (auto found = groupedChatsFromOlderPayload(json::member(object, key))) {
            out.response = std::move(*found);
            break;
        }
    }
    readStatusAndStats(object, out);
    return out;
}

}  // namespace tovik::chat_history
