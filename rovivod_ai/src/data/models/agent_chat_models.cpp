/*
 * Converts agent chat data between JSON, model structs and domain entities, for single messages,
 * conversation pages and the agent list. The readers build models, nesting the smaller ones inside
 * messages and messages inside pages; toEntity then applies display rules such as clock texts,
 * fallbacks and the dropping of Amazon entries. Six value types share one template, ValueModel,
 * which forwards to the file-local readEntity and entityJson overloads. Most odd input is skipped
 * or replaced by a default, but a prompt option or an attachment that is not an object throws
 * WireTypeError and ends the whole read.
 */
#include "rovivod_ai/src/data/models/agent_chat_models.h"

#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "rovivod_ai/src/data/models/json_read.h"

#include <type_traits>

namespace tovik::rovivod_ai {

using namespace wire;

namespace {

// Stands in for a missing description in AgentPermissionRequestModel::toEntity only. The model and
// its JSON keep the description unset, so the text is not saved as if it had been received.
const QString kDefaultPermissionFooter =
    QStringLiteral("This applies to this Agent and every Agent. You can always change this in Settings.");

// hasMore / has_more: booleans as they are, numbers above 0, "true" in any case or "1".
bool moreFlag(const Json& object, bool fallback) {
    const Json* v = first(object, {"hasMore", "has_more"});
    // With neither key found, the caller's guess counts; both callers derive it from how full the
    // page is.
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() > 0;
    if (v->is_string()) {
        const QString s = json::asText(*v);
        // A string that is neither of these gives false, not the fallback: "no" means no more
        // pages even when the page was full.
        return s.toLower() == QLatin1String("true") || s == QLatin1String("1");
    }
    // Reached for arrays, objects and null, which say nothing usable about further pages.
    return fallback;
}

// Objects of a strict list, others skipped.
template <typename Read>
void objectsOf(const Json* items, Read read) {
    // A null pointer counts as an empty list, so callers can pass the result of list() straight in
    // without checking for an absent key.
    if (!items) return;
    for (const Json& item : *items)
        if (item.is_object()) read(item);
}

// Gives a 12-hour clock text. Hours 0 and 12 both leave remainder 0 and show as 12, and the minute
// is padded to two digits: 00:05 gives "12:05 AM", 13:07 gives "1:07 PM".
QString clockText(const QDateTime& local) {
    const int h = local.time().hour();
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12)
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Parses an ISO 8601 text after trimming it and moves it to the local time zone. Callers treat
// nullopt as "show the text as it came", so a bad date must not be turned into some default time
// here.
std::optional<QDateTime> parseLocal(const QString& text) {
    const auto parsed = tovik::text::parseIso8601(text.trimmed());
    if (!parsed || !parsed->isValid()) return std::nullopt;
    return parsed->toLocalTime();
}

// An unset value becomes JSON null, so the key stays in the written object instead of vanishing.
Json optionalJson(const std::optional<QString>& v) {
    return v ? wire::toJson(*v) : Json();
}

}  // namespace

// --- attachments, cards, steps, artifacts --------------------------------------------------------

ComposerAttachmentModel ComposerAttachmentModel::fromJson(const Json& o) {
    // Absent texts become empty and an absent size becomes 0, so a partial record still yields an
    // attachment. Upload status and file id are not read from the JSON.
    ComposerAttachmentModel m;
    m.value.id = wire::text(o, {"id"}, QString());
    m.value.name = wire::text(o, {"name"}, QString());
    m.value.path = wire::text(o, {"path"}, QString());
    m.value.extension = wire::text(o, {"extension"}, QString());
    m.value.sizeBytes = integer(o, {"size_bytes"}).value_or(0);
    return m;
}

Json ComposerAttachmentModel::toJson() const {
    // Upload status and file id are left out, so a saved attachment carries only the description
    // of the file.
    return Json{{"id", wire::toJson(value.id)},
                {"name", wire::toJson(value.name)},
                {"path", wire::toJson(value.path)},
                {"size_bytes", value.sizeBytes},
                {"extension", wire::toJson(value.extension)}};
}

ComposerAttachment ComposerAttachmentModel::toEntity() const {
    // Works on a copy and clears the upload state: whatever the model's value held, the entity
    // starts idle and without a file id.
    ComposerAttachment a = value;
    a.uploadStatus = AttachmentUploadStatus::idle;
    a.fileId.reset();
    return a;
}

// Category and decision get defaults, while target path, action and description stay unset when
// absent, so that toJson can write them back as null. The decision is kept as plain text until
// toEntity maps it to the enum.
AgentPermissionRequestModel AgentPermissionRequestModel::fromJson(const Json& o) {
    AgentPermissionRequestModel m;
    m.id = wire::text(o, {"id"}, QString());
    m.category = wire::text(o, {"category"}, QStringLiteral("Folder Access"));
    m.title = wire::text(o, {"title"}, QString());
    m.targetPath = wire::text(o, {"target_path"});
    m.actionDescription = wire::text(o, {"action_description"});
    m.description = wire::text(o, {"description"});
    m.decision = wire::text(o, {"decision"}, QStringLiteral("pending"));
    return m;
}

Json AgentPermissionRequestModel::toJson() const {
    return Json{{"id", wire::toJson(id)},
                {"category", wire::toJson(category)},
                {"title", wire::toJson(title)},
                {"target_path", optionalJson(targetPath)},
                {"action_description", optionalJson(actionDescription)},
                {"description", optionalJson(description)},
                {"decision", wire::toJson(decision)}};
}

AgentPermissionRequest AgentPermissionRequestModel::toEntity() const {
    // The decision text becomes an enum value only here; toJson writes the text as received.
    const PermissionDecision d = permissionDecisionFromName(decision);
    return AgentPermissionRequest{id,
                                  category,
                                  AgentIcon::openFolder,
                                  title,
                                  targetPath,
                                  actionDescription,
                                  description.value_or(kDefaultPermissionFooter),
                                  d};
}

// The type_identity argument carries no data. It picks the overload for the wanted entity, because
// overloads cannot differ by return type alone. ValueModel::fromJson passes the matching tag.
static AgentPromptOption readEntity(const Json& o, std::type_identity<AgentPromptOption>) {
    return AgentPromptOption{wire::text(o, {"id"}, QString()), wire::text(o, {"code"}, QString()),
                             wire::text(o, {"label"}, QString())};
}

static Json entityJson(const AgentPromptOption& value) {
    return Json{{"id", wire::toJson(value.id)},
                {"code", wire::toJson(value.code)},
                {"label", wire::toJson(value.label)}};
}

// Reads the prompt and its nested options; a missing options list leaves the prompt with none.
static AgentOptionPrompt readEntity(const Json& o, std::type_identity<AgentOptionPrompt>) {
    AgentOptionPrompt v;
    v.id = wire::text(o, {"id"}, QString());
    v.title = wire::text(o, {"title"}, QString());
    v.subtitle = wire::text(o, {"subtitle"});
    if (const Json* options = list(o, {"options"})) {
        for (const Json& item : *options) {
            // One option of the wrong type rejects the whole prompt, unlike objectsOf, which skips
            // such items. The exception passes through ChatMessageModel::fromJson too, as nothing
            // here catches it.
            if (!item.is_object()) throw WireTypeError("type error: an option is not an object");
            v.options.append(AgentPromptOptionModel::fromJson(item).value);
        }
    }
    v.selectedOptionId = wire::text(o, {"selected_option_id"});
    return v;
}

// Wraps each option in its own model so that the option's JSON shape is defined in one place, the
// overload above.
static Json entityJson(const AgentOptionPrompt& value) {
    Json options = Json::array();
    for (const AgentPromptOption& opt : value.options)
        options.push_back(AgentPromptOptionModel{opt}.toJson());
    return Json{{"id", wire::toJson(value.id)},
                {"title", wire::toJson(value.title)},
                {"subtitle", optionalJson(value.subtitle)},
                {"options", options},
                {"selected_option_id", optionalJson(value.selectedOptionId)}};
}

static AgentToolCallSummary readEntity(const Json& o, std::type_identity<AgentToolCallSummary>) {
    AgentToolCallSummary v;
    // The call id is accepted under two keys but written back only as "id". Fields without a value
    // become empty texts, so the entity has no unset state for them.
    v.callId = anyText(o, {"id", "callId"}).value_or(QString());
    v.name = anyText(o, {"name"}).value_or(QString());
    v.label = anyText(o, {"label"}).value_or(QString());
    v.phase = anyText(o, {"phase"}).value_or(QString());
    v.detail = anyText(o, {"detail"}).value_or(QString());
    return v;
}

static Json entityJson(const AgentToolCallSummary& value) {
    Json out{{"id", wire::toJson(value.callId)}, {"name", wire::toJson(value.name)}};
    // Only the label is left out when empty; phase and detail are written even as empty texts.
    if (!value.label.isEmpty()) out["label"] = wire::toJson(value.label);
    out["phase"] = wire::toJson(value.phase);
    out["detail"] = wire::toJson(value.detail);
    return out;
}

static AgentArtifact readEntity(const Json& o, std::type_identity<AgentArtifact>) {
    // Takes the name under several spellings and uses "file" when none is there. Writing back uses
    // just "name" and "url", the first spelling of each list.
    return AgentArtifact{wire::text(o, {"name", "fileName", "file_name", "title"}, QStringLiteral("file")),
                         wire::text(o, {"url", "downloadUrl", "download_url"}, QString())};
}

static Json entityJson(const AgentArtifact& value) {
    return Json{{"name", wire::toJson(value.name)}, {"url", wire::toJson(value.url)}};
}

// --- sources, shopping, apps, usage --------------------------------------------------------------

AgentWebSourceModel AgentWebSourceModel::fromEventJson(const Json& record) {
    // The source's own fields may sit in a nested "content" object or directly in the record.
    // Index, total and provider are taken from the outer record in both cases.
    const Json* content = first(record, {"content"});
    const Json& body = content && content->is_object() ? *content : record;
    AgentWebSource s;
    s.url = anyText(body, {"url"}).value_or(QString());
    s.domain = anyText(body, {"domain"}).value_or(QString());
    // The domain must be settled before the title, which falls back to it. A record with just a
    // url gets that url as its id, and the url's host as both domain and title.
    if (s.domain.isEmpty() && !s.url.isEmpty()) s.domain = hostOf(s.url);
    s.id = anyText(body, {"id"}).value_or(s.url);
    s.title = anyText(body, {"title"}).value_or(s.domain);
    s.snippet = anyText(body, {"snippet"}).value_or(QString());
    s.favicon = anyText(body, {"favicon"}).value_or(QString());
    // Only JSON numbers count here. A position sent as the text "3" is ignored and the entity
    // keeps its default.
    if (const Json* v = first(record, {"index"}); v && v->is_number())
        s.index = int(truncated(v->get<double>()));
    if (const Json* v = first(record, {"total"}); v && v->is_number())
        s.total = int(truncated(v->get<double>()));
    s.provider = anyText(record, {"provider"}).value_or(QString());
    return {s};
}

Json AgentWebSourceModel::toJson() const {
    // Writes the nested "content" shape, which fromEventJson reads back by its first branch.
    return Json{{"index", value.index},
                {"total", value.total},
                {"provider", wire::toJson(value.provider)},
                {"content",
                 {{"id", wire::toJson(value.id)},
                  {"title", wire::toJson(value.title)},
                  {"url", wire::toJson(value.url)},
                  {"domain", wire::toJson(value.domain)},
                  {"snippet", wire::toJson(value.snippet)},
                  {"favicon", wire::toJson(value.favicon)}}}};
}

namespace {

// Reads a number, or a text that is a number as a whole once trimmed: " 19.99 " gives 19.99, while
// "19.99 USD" gives nullopt. Unset therefore means "no usable value" and stays distinct from 0.
std::optional<double> lenientReal(const Json& o, const char* key) {
    const Json* v = first(o, {key});
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = json::asText(*v).trimmed().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

// Like lenientReal for whole numbers, with one difference between the forms: 12.5 as a JSON number
// goes through truncated(), but the text "12.5" fails toLongLong and gives nullopt.
std::optional<qint64> lenientInt(const Json& o, const char* key) {
    const Json* v = first(o, {key});
    if (!v) return std::nullopt;
    if (v->is_number()) return truncated(v->get<double>());
    if (v->is_string()) {
        bool ok = false;
        const qint64 i = json::asText(*v).trimmed().toLongLong(&ok);
        if (ok) return i;
    }
    return std::nullopt;
}

}  // namespace

static AgentShoppingOffer readEntity(const Json& o, std::type_identity<AgentShoppingOffer>) {
    // Price, rating and review count stay unset when missing or unreadable, so a free or unrated
    // offer cannot be confused with one whose figures are unknown.
    AgentShoppingOffer f;
    f.merchant = anyText(o, {"merchant"}).value_or(QString());
    f.price = lenientReal(o, "price");
    f.priceLabel = anyText(o, {"price_label", "priceLabel"}).value_or(QString());
    f.currency = anyText(o, {"currency"}).value_or(QString());
    f.availability = anyText(o, {"availability"}).value_or(QString());
    f.title = anyText(o, {"title"}).value_or(QString());
    f.brand = anyText(o, {"brand"}).value_or(QString());
    f.image = anyText(o, {"image"}).value_or(QString());
    f.rating = lenientReal(o, "rating");
    f.reviews = lenientInt(o, "reviews");
    f.productUrl = anyText(o, {"product_url", "productUrl", "url"}).value_or(QString());
    f.domain = anyText(o, {"domain"}).value_or(QString());
    // The domain is derived from the product url only when none was sent, so this has to run after
    // both fields are read.
    if (f.domain.isEmpty() && !f.productUrl.isEmpty()) f.domain = hostOf(f.productUrl);
    return f;
}

static Json entityJson(const AgentShoppingOffer& value) {
    Json out{{"merchant", wire::toJson(value.merchant)}};
    // Unset figures are left out of the object rather than written as null or 0, which lets a
    // later read find them unset again.
    if (value.price) out["price"] = *value.price;
    out["price_label"] = wire::toJson(value.priceLabel);
    out["currency"] = wire::toJson(value.currency);
    out["availability"] = wire::toJson(value.availability);
    out["title"] = wire::toJson(value.title);
    out["brand"] = wire::toJson(value.brand);
    out["image"] = wire::toJson(value.image);
    if (value.rating) out["rating"] = *value.rating;
    if (value.reviews) out["reviews"] = *value.reviews;
    out["product_url"] = wire::toJson(value.productUrl);
    out["domain"] = wire::toJson(value.domain);
    return out;
}

AgentShoppingResultModel AgentShoppingResultModel::fromJson(const Json& o) {
    AgentShoppingResult r;
    // Offers and sources of a type other than array are ignored, giving an empty list instead of
    // an error. Within the arrays, offers that are not objects and sources that are null are
    // skipped.
    if (const Json* offers = first(o, {"offers"}); offers && offers->is_array())
        for (const Json& item : *offers)
            if (item.is_object()) r.offers.append(AgentShoppingOfferModel::fromJson(item).value);
    if (const Json* sources = first(o, {"sources"}); sources && sources->is_array())
        for (const Json& item : *sources)
            if (!item.is_null()) r.sources.append(json::asText(item));
    r.query = anyText(o, {"query"}).value_or(QString());
    r.provider = anyText(o, {"provider"}).value_or(QString());
    return {r};
}

Json AgentShoppingResultModel::toJson() const {
    Json offers = Json::array();
    for (const AgentShoppingOffer& f : value.offers) offers.push_back(AgentShoppingOfferModel{f}.toJson());
    Json sources = Json::array();
    for (const QString& s : value.sources) sources.push_back(wire::toJson(s));
    return Json{{"query", wire::toJson(value.query)},
                {"offers", offers},
                {"sources", sources},
                {"provider", wire::toJson(value.provider)}};
}

AgentShoppingResult AgentShoppingResultModel::toEntity() const {
    // Amazon offers are removed from a copy. The model still holds them and toJson still writes
    // them, so the filter applies to the entity only.
    AgentShoppingResult r = value;
    r.offers.removeIf([](const AgentShoppingOffer& f) { return f.isAmazon(); });
    return r;
}

// Accepts an app as a bare string, as an object or as some other JSON value. The caller drops
// results whose name is empty, so each branch has to fill in the name whenever it can.
AgentConnectAppModel AgentConnectAppModel::fromDynamic(const Json& v) {
    AgentConnectApp app;
    // Looks only at the one value that first() picks. If that is blank after trimming, the result
    // is nullopt and the caller's fallback applies.
    const auto trimmedOrNone = [&v](std::initializer_list<const char*> keys) -> std::optional<QString> {
        const Json* x = first(v, keys);
        if (!x) return std::nullopt;
        const QString t = json::asText(*x).trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    if (v.is_string()) {
        // The lower-cased name serves as the id: " Notes " gives name "Notes", id "notes" and
        // title "Connect Notes". A blank string leaves all three empty, so no bare "Connect "
        // appears.
        app.name = json::asText(v).trimmed();
        app.id = app.name.toLower();
        app.title = app.name.isEmpty() ? QString() : QStringLiteral("Connect ") + app.name;
    } else if (v.is_object()) {
        // The id is read before the name because the name falls back to it. An object with just
        // "name" uses it for both; one with just "title" gets a name but an empty id.
        app.id = trimmedOrNone({"id", "app", "slug", "name"}).value_or(QString());
        app.name = trimmedOrNone({"name", "label", "title"}).value_or(app.id);
        app.title = trimmedOrNone({"title"}).value_or(QString());
        app.connectPath = trimmedOrNone({"connect_path", "connectPath"});
        app.connectUrl = trimmedOrNone({"url", "connectUrl", "connect_url", "authUrl"});
        app.icon = trimmedOrNone({"icon"});
        const Json* c = first(v, {"connected"});
        // Only a JSON true counts as connected. The text "true", the number 1 or a missing key all
        // leave it false.
        app.connected = c && c->is_boolean() && c->get<bool>();
    } else {
        // Other values, such as a number, serve as both id and name in their text form.
        app.id = json::asText(v).trimmed();
        app.name = app.id;
    }
    return {app};
}

Json AgentConnectAppModel::toJson() const {
    Json out{{"id", wire::toJson(value.id)}, {"name", wire::toJson(value.name)}};
    // Title, paths and icon are written only when they hold something, while "connected" is
    // written in both states. The keys are among those fromDynamic accepts.
    if (!value.title.isEmpty()) out["title"] = wire::toJson(value.title);
    if (value.connectPath) out["connect_path"] = wire::toJson(*value.connectPath);
    if (value.connectUrl) out["connectUrl"] = wire::toJson(*value.connectUrl);
    if (value.icon) out["icon"] = wire::toJson(*value.icon);
    out["connected"] = value.connected;
    return out;
}

static AgentUsage readEntity(const Json& usage, std::type_identity<AgentUsage>) {
    // Static, so that the reference below can bind to an object that outlives this call. Missing
    // or mistyped "tokens" then reads like an empty object, and its counts fall to 0 without
    // separate checks.
    static const Json kEmpty = Json::object();
    const Json* t = first(usage, {"tokens"});
    const Json& tokens = t && t->is_object() ? *t : kEmpty;
    AgentUsage u;
    u.workedSeconds = number(usage, {"worked_seconds", "workedSeconds"}).value_or(0);
    u.creditsUsed = number(usage, {"credits_used", "creditsUsed"}).value_or(0);
    u.text = number(usage, {"text"}).value_or(0);
    u.image = number(usage, {"image"}).value_or(0);
    u.video = number(usage, {"video"}).value_or(0);
    u.audio = number(usage, {"audio"}).value_or(0);
    u.tool = number(usage, {"tool"}).value_or(0);
    u.tokens.prompt = integer(tokens, {"prompt"}).value_or(0);
    u.tokens.completion = integer(tokens, {"completion"}).value_or(0);
    u.tokens.total = integer(tokens, {"total"}).value_or(0);
    const Json* exact = first(tokens, {"exact"});
    // The counts are marked exact only on a JSON true; a missing or mistyped flag leaves them
    // marked as not exact.
    u.tokens.exact = exact && exact->is_boolean() && exact->get<bool>();
    u.tokens.perCredit = number(tokens, {"per_credit", "perCredit"}).value_or(0);
    return u;
}

static Json entityJson(const AgentUsage& value) {
    // Figures are written even when 0, since the entity does not distinguish an absent figure from
    // a zero one.
    return Json{{"worked_seconds", value.workedSeconds},
                {"credits_used", value.creditsUsed},
                {"text", value.text},
                {"image", value.image},
                {"video", value.video},
                {"audio", value.audio},
                {"tool", value.tool},
                {"tokens",
                 {{"prompt", value.tokens.prompt},
                  {"completion", value.tokens.completion},
                  {"total", value.tokens.total},
                  {"exact", value.tokens.exact},
                  {"per_credit", value.tokens.perCredit}}}};
}

template <typename Entity>
ValueModel<Entity> ValueModel<Entity>::fromJson(const Json& object) {
    // The tag built from Entity selects the reader. A type without its own readEntity overload
    // fails to compile once it is instantiated.
    return {readEntity(object, std::type_identity<Entity>())};
}

template <typename Entity>
Json ValueModel<Entity>::toJson() const {
    return entityJson(value);
}

// The member templates are defined in this source file, so other source files can link only
// against the types instantiated here. A new value type needs a readEntity overload, an entityJson
// overload and a line in this list.
template struct ValueModel<AgentPromptOption>;
template struct ValueModel<AgentOptionPrompt>;
template struct ValueModel<AgentToolCallSummary>;
template struct ValueModel<AgentArtifact>;
template struct ValueModel<AgentShoppingOffer>;
template struct ValueModel<AgentUsage>;

// --- messages and pages ----------------------------------------------------------------------------

std::optional<QString> ChatMessageModel::_formatTimestamp(const std::optional<QString>& timestamp) {
    // A missing or empty timestamp gives no time at all, whereas one that cannot be parsed is
    // returned unchanged. A parsed one shows only the local clock time, without its date.
    if (!timestamp || timestamp->isEmpty()) return std::nullopt;
    const auto local = parseLocal(*timestamp);
    return local ? clockText(*local) : *timestamp;
}

ChatMessageModel ChatMessageModel::fromJson(const Json& o) {
    ChatMessageModel m;
    m.id = wire::text(o, {"id"}, QString());
    const std::optional<QString> role = wire::text(o, {"role", "sender"});
    // The role is reduced to two senders. A missing role, "assistant" and "agent" mean the agent;
    // any other text, "system" for example, becomes "user".
    m.sender = !role || *role == QLatin1String("assistant") || *role == QLatin1String("agent")
                   ? QStringLiteral("agent")
                   : QStringLiteral("user");
    m.text = wire::text(o, {"content", "text"}, QString());
    m.statusText = wire::text(o, {"statusText"});
    if (const Json* items = list(o, {"attachments"})) {
        for (const Json& item : *items) {
            // A malformed attachment fails the whole message, while malformed tools, artifacts and
            // sources further down are skipped by objectsOf.
            if (!item.is_object()) throw WireTypeError("type error: an attachment is not an object");
            m.attachments.append(ComposerAttachmentModel::fromJson(item));
        }
    }
    // Kept as the received text; it is turned into a clock text only when the entity is built.
    m.createdAt = wire::text(o, {"createdAt", "timestamp"});
    m.state = wire::text(o, {"state"}, QStringLiteral("idle"));
    m.agentColorValue = integer(o, {"agent_color_value"});
    m.agentShapeName = wire::text(o, {"agent_shape_name"});
    if (const Json* p = object(o, {"permission_request"}))
        m.permissionRequest = AgentPermissionRequestModel::fromJson(*p);
    if (const Json* p = object(o, {"option_prompt"})) m.optionPrompt = AgentOptionPromptModel::fromJson(*p);
    m.error = wire::text(o, {"error"});
    m.stopped = boolean(o, {"stopped"});
    objectsOf(list(o, {"tools"}),
              [&](const Json& t) { m.tools.append(AgentToolCallSummaryModel::fromJson(t)); });
    m.inputTokens = integer(o, {"inputTokens"});
    m.outputTokens = integer(o, {"outputTokens"});
    m.runId = wire::text(o, {"runId"});
    m.htmlCodePreview =
        wire::text(o, {"html_code_preview", "htmlCodePreview", "html_content", "htmlContent"});
    objectsOf(list(o, {"artifacts"}),
              [&](const Json& a) { m.artifacts.append(AgentArtifactModel::fromJson(a)); });
    objectsOf(list(o, {"sources"}),
              [&](const Json& s) { m.sources.append(AgentWebSourceModel::fromEventJson(s)); });
    // A shopping result that is not an object is ignored, so the rest of the message still loads.
    // Usage is handled the same way below.
    if (const Json* s = first(o, {"shopping_result", "shoppingResult"}); s && s->is_object())
        m.shoppingResult = AgentShoppingResultModel::fromJson(*s);
    if (const Json* f = list(o, {"follow_ups", "followUps", "questions"})) {
        for (const Json& item : *f) {
            const QString q = json::asText(item);
            // Keeps the first three non-empty questions in their order: "", "a", "b", "c", "d"
            // gives a, b, c. The size test comes after the emptiness test, so empty entries use up
            // no place.
            if (!q.isEmpty() && m.followUps.size() < 3) m.followUps.append(q);
        }
    }
    if (const Json* apps = list(o, {"connect_required", "connectRequiredApps", "apps"})) {
        for (const Json& item : *apps) {
            AgentConnectAppModel app = AgentConnectAppModel::fromDynamic(item);
            // An app without a name is dropped, which is how blank strings from fromDynamic are
            // filtered out.
            if (!app.value.name.isEmpty()) m.connectRequiredApps.append(app);
        }
    }
    if (const Json* u = first(o, {"usage"}); u && u->is_object()) m.usage = AgentUsageModel::fromJson(*u);
    return m;
}

// Turns a list element that is not an object into an idle agent message holding its text. The id
// stays empty, so code that looks messages up by id cannot find this one.
ChatMessageModel ChatMessageModel::fromLooseElement(const Json& element) {
    ChatMessageModel m;
    m.sender = QStringLiteral("agent");
    m.text = json::asText(element);
    m.state = QStringLiteral("idle");
    return m;
}

Json ChatMessageModel::toJson() const {
    const ChatMessage e = toEntity();
    // Writes the reduced sender under "sender" and the text under "text", both of which fromJson
    // accepts next to "role" and "content".
    Json out{{"id", wire::toJson(id)}, {"sender", wire::toJson(sender)}, {"text", wire::toJson(text)}};
    if (statusText) out["statusText"] = wire::toJson(*statusText);
    Json atts = Json::array();
    for (const auto& a : attachments) atts.push_back(a.toJson());
    out["attachments"] = atts;
    out["timestamp"] = optionalJson(e.time);
    out["state"] = wire::toJson(state);
    // Unset values here are written as null to keep the key present, unlike the preview, shopping
    // result and usage below, which are left out when unset.
    out["agent_color_value"] = agentColorValue ? Json(*agentColorValue) : Json();
    out["agent_shape_name"] = optionalJson(agentShapeName);
    out["permission_request"] = permissionRequest ? permissionRequest->toJson() : Json();
    out["option_prompt"] = optionPrompt ? optionPrompt->toJson() : Json();
    out["error"] = optionalJson(error);
    out["stopped"] = stopped ? Json(*stopped) : Json();
    Json tls = Json::array();
    for (const auto& t : tools) tls.push_back(t.toJson());
    out["tools"] = tls;
    out["inputTokens"] = inputTokens ? Json(*inputTokens) : Json();
    out["outputTokens"] = outputTokens ? Json(*outputTokens) : Json();
    out["runId"] = optionalJson(runId);
    if (htmlCodePreview) out["html_code_preview"] = wire::toJson(*htmlCodePreview);
    Json arts = Json::array();
    for (const auto& a : artifacts) arts.push_back(a.toJson());
    out["artifacts"] = arts;
    // Sources, follow-ups and required apps appear only when there are some; attachments, tools
    // and artifacts are written even as empty arrays.
    if (!sources.isEmpty()) {
        Json src = Json::array();
        for (const auto& s : sources) src.push_back(s.toJson());
        out["sources"] = src;
    }
    if (shoppingResult) out["shopping_result"] = shoppingResult->toJson();
    if (!followUps.isEmpty()) {
        Json f = Json::array();
        for (const QString& q : followUps) f.push_back(wire::toJson(q));
        out["follow_ups"] = f;
    }
    if (!connectRequiredApps.isEmpty()) {
        Json apps = Json::array();
        for (const auto& a : connectRequiredApps) apps.push_back(a.toJson());
        out["connect_required"] = apps;
    }
    if (usage) out["usage"] = usage->toJson();
    return out;
}

ChatMessage ChatMessageModel::toEntity() const {
    ChatMessage e;
    e.id = id;
    // Anything but "user" counts as the agent, including an empty sender.
    e.sender = sender == QLatin1String("user") ? MessageSender::user : MessageSender::agent;
    e.text = text;
    e.statusText = statusText;
    for (const auto& a : attachments) e.attachments.append(a.toEntity());
    e.createdAt = createdAt;
    e.time = _formatTimestamp(createdAt);
    // A state text not listed here falls back to idle rather than failing.
    e.state = state == QLatin1String("thinking")       ? AgentActionState::thinking
              : state == QLatin1String("staticAvatar") ? AgentActionState::staticAvatar
                                                       : AgentActionState::idle;
    // Keeps the low 32 bits, so a colour sent as a signed number gives the same result as its
    // unsigned form: -16776961 and 4278190335 both become 0xFF0000FF.
    if (agentColorValue) e.agentColor = static_cast<ArgbColor>(quint64(*agentColorValue) & 0xFFFFFFFFu);
    if (agentShapeName)
        e.agentShape = avatarShapeFromName(*agentShapeName).value_or(AgentAvatarShape::circle);
    if (permissionRequest) e.permissionRequest = permissionRequest->toEntity();
    if (optionPrompt) e.optionPrompt = optionPrompt->toEntity();
    e.error = error;
    e.stopped = stopped;
    for (const auto& t : tools) e.tools.append(t.toEntity());
    e.inputTokens = inputTokens;
    e.outputTokens = outputTokens;
    e.runId = runId;
    e.htmlCodePreview = htmlCodePreview;
    for (const auto& a : artifacts) e.artifacts.append(a.toEntity());
    for (const auto& s : sources)
        if (!s.value.isAmazon()) e.sources.append(s.toEntity());
    if (shoppingResult) e.shoppingResult = shoppingResult->toEntity();
    e.followUps = followUps;
    for (const auto& a : connectRequiredApps) e.connectRequiredApps.append(a.toEntity());
    if (usage) e.usage = usage->toEntity();
    return e;
}

AgentConversationResponseModel AgentConversationResponseModel::fromJson(const Json& o) {
    AgentConversationResponseModel m;
    // The running job comes either as an object with "runId" or as a bare non-empty string. An
    // empty string, another type or an object without the id leaves activeRun unset.
    if (const Json* run = first(o, {"activeRun"})) {
        if (run->is_object()) {
            if (const Json* id = first(*run, {"runId"})) m.activeRun = json::asText(*id);
        } else if (run->is_string() && !run->get_ref<const std::string&>().empty()) {
            m.activeRun = json::asText(*run);
        }
    }
    if (const Json* items = list(o, {"messages"})) {
        for (const Json& item : *items)
            m.messages.append(item.is_object() ? ChatMessageModel::fromJson(item)
                                               : ChatMessageModel::fromLooseElement(item));
    }
    // Must follow the loop above, since the fallback uses its count. Without a flag, 50 messages
    // suggest another page and 49 do not.
    m.hasMore = moreFlag(o, m.messages.size() >= 50);
    m.id = wire::text(o, {"id"}, QString());
    m.title = wire::text(o, {"title"}, QString());
    m.updatedAt = wire::text(o, {"updatedAt"}, QString());
    m.agentName = wire::text(o, {"agent_name"}, QString());
    m.agentShape = wire::text(o, {"agent_shape"}, QString());
    m.agentColor = wire::text(o, {"agent_color"}, QString());
    return m;
}

Json AgentConversationResponseModel::toJson() const {
    Json msgs = Json::array();
    for (const auto& msg : messages) msgs.push_back(msg.toJson());
    Json out{{"id", wire::toJson(id)},
             {"title", wire::toJson(title)},
             {"updatedAt", wire::toJson(updatedAt)},
             {"agent_name", wire::toJson(agentName)},
             {"agent_shape", wire::toJson(agentShape)},
             {"agent_color", wire::toJson(agentColor)},
             {"messages", msgs},
             {"hasMore", hasMore}};
    // Written in the object form whichever form was received, and left out when no run is active.
    if (activeRun) out["activeRun"] = Json{{"runId", wire::toJson(*activeRun)}};
    return out;
}

AgentConversationPage AgentConversationResponseModel::toEntity() const {
    // Filled by position, so the order must match the fields of AgentConversationPage. Several
    // neighbours are texts, and swapping two of them would still compile. The empty braces hold
    // the place of the messages, which the loop adds.
    AgentConversationPage p{id, title, updatedAt, agentName, agentShape, agentColor, {}, hasMore, activeRun};
    for (const auto& msg : messages) p.messages.append(msg.toEntity());
    return p;
}

AgentItemModel AgentItemModel::fromJson(const Json& o) {
    // Filled by position with six texts, so a changed field order in the struct would mix them up
    // without a compile error.
    return AgentItemModel{
        wire::text(o, {"id"}, QString()),          wire::text(o, {"title"}, QString()),
        wire::text(o, {"updatedAt"}, QString()),   wire::text(o, {"agent_name"}, QString()),
        wire::text(o, {"agent_shape"}, QString()), wire::text(o, {"agent_color"}, QString())};
}

Json AgentItemModel::toJson() const {
    return Json{{"id", wire::toJson(id)},
                {"title", wire::toJson(title)},
                {"updatedAt", wire::toJson(updatedAt)},
                {"agent_name", wire::toJson(agentName)},
                {"agent_shape", wire::toJson(agentShape)},
                {"agent_color", wire::toJson(agentColor)}};
}

AgentItem AgentItemModel::toEntity() const {
    AgentItem a;
    a.id = id;
    // Falls from agent name to title to "Assistant", so the entry has a name in any case. Without
    // an agent name, the title shows as both name and snippet.
    a.name = !agentName.isEmpty() ? agentName : !title.isEmpty() ? title : QStringLiteral("Assistant");
    a.snippet = title;
    a.time = _formatUpdatedAt(updatedAt);
    a.icon = AgentIcon::robot;
    a.isGroup = false;
    a.color = AgentAvatarPalette::fromName(agentColor);
    a.shape = resolveShape(agentShape);
    return a;
}

AgentAvatarShape AgentItemModel::resolveShape(const QString& text) {
    return avatarShapeFromText(text);
}

// Today's entries show a clock time and older ones day/month without padding or year, so 5 March
// gives "5/3". Empty text stays empty and unparsable text is shown as it came.
QString AgentItemModel::_formatUpdatedAt(const QString& text) {
    if (text.isEmpty()) return QString();
    const auto local = parseLocal(text);
    if (!local) return text;
    // Both dates are local, because parseLocal has already converted the time; comparing a UTC
    // date here would switch days at the wrong hour.
    if (local->date() == QDate::currentDate()) return clockText(*local);
    return QStringLiteral("%1/%2").arg(local->date().day()).arg(local->date().month());
}

GetAgentsResponseModel GetAgentsResponseModel::fromJson(const Json& o) {
    GetAgentsResponseModel m;
    // Counts the elements as received, before those that are not objects are skipped. A page of 20
    // with one bad element gives 19 agents but still counts as full.
    qsizetype received = 0;
    if (const Json* items = list(o, {"agents"})) {
        received = qsizetype(items->size());
        for (const Json& item : *items)
            if (item.is_object()) m.agents.append(AgentItemModel::fromJson(item));
    }
    // Without a flag, 20 or more received elements suggest another page. Using agents.size()
    // instead would end paging early after a skipped element.
    m.hasMore = moreFlag(o, received >= 20);
    return m;
}

QList<AgentItem> GetAgentsResponseModel::toEntities() const {
    QList<AgentItem> out;
    // Keeps the received order; no sorting or filtering happens on the way to the entities.
    for (const auto& a : agents) out.append(a.toEntity());
    return out;
}

}  // namespace tovik::rovivod_ai
