/*
 * Rebuilds a saved chat from the server's JSON reply. For each turn, readChatThread() first
 * separates the answer HTML from its source, shopping and video parts, then parses the sources,
 * images and products from those pieces, and finally infers which tool produced the turn. That
 * order matters, since the inference needs both the separated HTML and the merged sources. Missing
 * parts mostly become empty values, but a wrongly shaped chat info, turn list, turn, response or
 * image entry throws ChatContentFormatError and abandons the whole thread.
 */
#include "features/answer/data/chat_content_reader.h"

#include "features/answer/data/answer_payload_parser.h"
#include "features/answer/data/html_cleaner.h"
#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QSet>

namespace tovik::answer {

using html::HtmlDocument;
using html::kNoNode;
using html::NodeId;

namespace {

QString field(const Json& turn, std::string_view key) {
    return json::getText(turn, key);
}

// Compares the text without regard to case, so "True" counts as set; a missing field or any other
// text, such as "1", does not.
bool flag(const Json& turn, std::string_view key) {
    return field(turn, key).toLower() == QLatin1String("true");
}

// The answer may be stored as an object, as a string holding that object in JSON, or as plain
// text. A string is unwrapped only if it decodes to an object with "ai_response"; text such as 42
// parses as JSON too but is returned unchanged.
QString aiResponseText(const Json* v) {
    if (!v) return QString();
    if (v->is_string()) {
        const QString text = json::toQString(v->get_ref<const std::string&>());
        const std::optional<Json> decoded = json::parse(text);
        if (decoded && decoded->is_object() && decoded->contains("ai_response"))
            return json::getText(*decoded, "ai_response");
        return text;
    }
    if (v->is_object()) return json::getText(*v, "ai_response");
    return QString();
}

QList<AnswerImage> readImages(const Json* v) {
    QList<AnswerImage> out;
    if (!v) return out;
    Json list;
    if (v->is_array()) {
        // The entries are copied into a local list because the decoded value in the string branch
        // is gone by the time the loop runs.
        list = *v;
    } else if (v->is_string()) {
        const std::optional<Json> decoded =
            json::parse(QString(json::toQString(v->get_ref<const std::string&>())));
        if (!decoded || !decoded->is_array()) return out;
        list = *decoded;
    } else {
        return out;
    }
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        // The position is only checked, not stored or used for sorting: images keep the order of
        // the list. The exception is not caught here, so one bad entry fails the reading of the
        // thread.
        const Json* position = json::member(e, "position");
        if (!position || !position->is_number_integer())
            throw ChatContentFormatError("an image entry has no integer position");
        // Each address stands in for the other, first when its key is missing and again below when
        // its text is empty. An entry with only sourceUrl "a" gets "a" for both, and one with
        // neither is skipped.
        const QString thumbnail =
            json::member(e, "thumbnail") ? json::getText(e, "thumbnail") : json::getText(e, "sourceUrl");
        const QString sourceUrl =
            json::member(e, "sourceUrl") ? json::getText(e, "sourceUrl") : json::getText(e, "thumbnail");
        if (thumbnail.isEmpty() && sourceUrl.isEmpty()) continue;
        out.append(AnswerImage{thumbnail.isEmpty() ? sourceUrl : thumbnail,
                               sourceUrl.isEmpty() ? thumbnail : sourceUrl, json::getText(e, "title"),
                               json::getText(e, "source"), json::getText(e, "link")});
    }
    return out;
}

QList<MapData> readPlaces(const Json* v) {
    QList<MapData> out;
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v)
        if (e.is_object()) out.append(MapData::fromJson(e));
    return out;
}

// Merges by URL and keeps the order of the first list, with new sources at the end: [a, b] and [b,
// c] give a, the merged b, then c. The search covers sources just appended, so repeats within the
// second list merge as well. If either list is empty, the other is returned as it stands, repeats
// included.
QList<AnswerSource> mergeSourceLists(const QList<AnswerSource>& first, const QList<AnswerSource>& second) {
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    QList<AnswerSource> out = first;
    for (const AnswerSource& s : second) {
        auto it = std::find_if(out.begin(), out.end(), [&](const AnswerSource& o) { return o.url == s.url; });
        if (it == out.end())
            out.append(s);
        else
            *it = it->merge(s);
    }
    return out;
}

// The parts of one turn after separation. The video stays unset unless it has an id or a source
// address.
struct ExtractedTurnHtml {
    QString html, sourcesHtml, allSourcesHtml, shoppingHtml;
    VideoRef video;
};

ExtractedTurnHtml extractTurnHtml(const Json& turn) {
    ExtractedTurnHtml x;
    const QString ai =
        HtmlCleaner::clean(aiResponseText(json::member(turn, "response")), HtmlCleaner::Text::answerHtml);
    x.sourcesHtml = HtmlCleaner::clean(field(turn, "source_link_html"), HtmlCleaner::Text::answerHtml);
    x.allSourcesHtml = HtmlCleaner::clean(field(turn, "source_link_html_all"), HtmlCleaner::Text::answerHtml);
    const QString banner = field(turn, "shopping_banner_html");
    // The research HTML is used only when the turn has no banner HTML.
    x.shoppingHtml = HtmlCleaner::clean(banner.isEmpty() ? field(turn, "shopping_research_html") : banner,
                                        HtmlCleaner::Text::answerHtml);
    const QString only =
        text::trim(HtmlCleaner::clean(field(turn, "only_response"), HtmlCleaner::Text::answerHtml));

    // The full response is searched for a video first; the shorter "only_response" text serves
    // only when that response is empty.
    const QString videoHtml = ai.isEmpty() ? only : ai;
    if (videoHtml.contains(QLatin1String("<video")) || videoHtml.contains(QLatin1String("data-video-id="))) {
        VideoRef v = VideoModel::parseFromHtml(videoHtml);
        if (!v->videoId.isEmpty() || !v->src.isEmpty()) x.video = v;
    }

    static const QStringList blocks = {"ai-source-link-block", "source-link-list", "ai-ads-block",
                                       "related-section-area"};
    // With an answer text and both source lists delivered separately, nothing needs lifting out of
    // the full response, so it is not parsed. The answer text itself is parsed only if it mentions
    // one of the block names, and is otherwise returned untouched.
    if (!only.isEmpty() && !x.sourcesHtml.isEmpty() && !x.allSourcesHtml.isEmpty()) {
        const bool hasBlock =
            std::any_of(blocks.begin(), blocks.end(), [&](const QString& b) { return only.contains(b); });
        if (!hasBlock) {
            x.html = only;
            return x;
        }
        HtmlDocument doc = HtmlDocument::parse(only);
        for (NodeId n : doc.querySelectorAll(doc.root(),
                                             u".ai-source-link-block, .source-link-list, .source-link-end, "
                                             u".ai-ads-block, .related-section-area"))
            doc.remove(n);
        x.html = doc.body() != kNoNode ? text::trim(doc.innerHtml(doc.body())) : only;
        return x;
    }
    HtmlDocument doc = HtmlDocument::parse(ai);
    // Takes the first match out of the document and keeps its HTML only if the turn did not
    // deliver that part in its own field. The removal happens either way, so the block does not
    // also show up in the answer body.
    auto lift = [&](QStringView selector, QString& into) {
        const NodeId n = doc.querySelector(doc.root(), selector);
        if (n == kNoNode) return;
        if (into.isEmpty()) into = doc.outerHtml(n);
        doc.remove(n);
    };
    lift(u".ai-source-link-block", x.sourcesHtml);
    lift(u".source-link-list", x.allSourcesHtml);
    for (NodeId n : doc.querySelectorAll(doc.root(), u".source-link-end")) doc.remove(n);
    lift(u".ai-ads-block", x.shoppingHtml);
    for (NodeId n : doc.querySelectorAll(doc.root(), u".related-section-area")) doc.remove(n);
    // The separate answer text wins over what is left of the full response. The lifting above
    // still matters then, because it may have filled the source and shopping parts.
    x.html = !only.isEmpty() ? only : (doc.body() != kNoNode ? text::trim(doc.innerHtml(doc.body())) : ai);
    return x;
}

// The first matching rule decides, so explicit flags outrank anything guessed from content: a deep
// research turn with a video stays deep research. Shopping is recognised by product markup or by
// "Preferences:" in the prompt, and plain search is what remains.
prompt_bar::AnswerPromptTool inferTool(const Json& turn, const ExtractedTurnHtml& x,
                                       const QList<AnswerSource>& sources) {
    if (flag(turn, "is_deepResearch")) return prompt_bar::AnswerPromptTool::deepResearch;
    if (flag(turn, "is_canvas")) return prompt_bar::AnswerPromptTool::canvas;
    if (x.video && (!text::trim(x.video->videoId).isEmpty() || !text::trim(x.video->src).isEmpty()))
        return prompt_bar::AnswerPromptTool::imageToVideo;
    if (sources.isEmpty() && isGeneratedImageAnswer(x.html)) return prompt_bar::AnswerPromptTool::createImage;
    if ((!x.shoppingHtml.isEmpty() && (x.shoppingHtml.contains(QLatin1String("ai-product-link")) ||
                                       x.shoppingHtml.contains(QLatin1String("ai-products-grid")))) ||
        field(turn, "search").contains(QLatin1String("Preferences:")))
        return prompt_bar::AnswerPromptTool::cloudShopping;
    return prompt_bar::AnswerPromptTool::search;
}

std::optional<QString> nonEmpty(const QString& t) {
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

bool isGeneratedImageAnswer(const QString& htmlText) {
    // A cheap text test that spares most answers without images a full parse; the query below then
    // confirms a real img element, since the text could also sit in a comment or script.
    if (!htmlText.toLower().contains(QLatin1String("<img"))) return false;
    HtmlDocument doc = HtmlDocument::parse(htmlText);
    if (doc.querySelector(doc.root(), u"img") == kNoNode) return false;
    if (doc.querySelector(doc.root(), u"h1, h2, h3, h4, h5, h6, ul, ol, table") != kNoNode) return false;
    // Styles and scripts are removed so that their contents do not count as text. Runs of white
    // space then shrink to one space, so markup indentation does not push a short caption over the
    // limit: 499 characters pass, 500 do not.
    for (NodeId n : doc.querySelectorAll(doc.root(), u"style, script, img")) doc.remove(n);
    static const Regex space(QStringLiteral(R"(\s+)"), QStringLiteral("g"));
    const QString body = text::trim(space.replace(doc.textContent(doc.body()), QStringLiteral(" ")));
    return body.size() < 500;
}

AnswerChatThread readChatThread(const Json& reply, const QString& requestedChatId,
                                const std::optional<QString>& spaceId) {
    AnswerChatThread thread;
    // The requested id holds unless the reply names a non-empty one. It is settled before the
    // turns are read, as each prompt copies it.
    thread.chatId = requestedChatId;
    if (const Json* info = json::member(reply, "chatInfo"); info && !info->is_null()) {
        if (!info->is_object()) throw ChatContentFormatError("chatInfo is not an object");
        const QString id = json::getText(*info, "id");
        if (!id.isEmpty()) thread.chatId = id;
    }
    QList<Json> turns;
    if (const Json* list = json::member(reply, "datalist"); list && !list->is_null()) {
        if (!list->is_object() && !list->is_array()) throw ChatContentFormatError("datalist is no list");
        for (const Json& e : *list) {  // an object's values in order, or an array's elements
            // A null entry becomes an empty turn instead of being dropped, so the turns after it
            // keep their index.
            if (e.is_null())
                turns.append(Json::object());
            else if (e.is_object())
                turns.append(e);
            else
                throw ChatContentFormatError("a datalist entry is not an object");
        }
    }
    for (const Json& turn : turns) {
        // Rejects numbers, booleans and arrays here, because aiResponseText() would quietly read
        // them as an empty answer.
        if (const Json* r = json::member(turn, "response");
            r && !r->is_null() && !r->is_string() && !r->is_object())
            throw ChatContentFormatError("response is neither text nor object");
        const ExtractedTurnHtml x = extractTurnHtml(turn);
        AnswerChatTurn t;
        t.sources = mergeSourceLists(AnswerPayloadParser::sources(x.sourcesHtml),
                                     AnswerPayloadParser::sources(x.allSourcesHtml));
        t.images = readImages(json::member(turn, "images"));
        t.products = AnswerPayloadParser::products(x.shoppingHtml);
        t.prompt.query = field(turn, "search");
        t.prompt.tool = inferTool(turn, x, t.sources);
        t.prompt.selectedContext = nonEmpty(text::trim(field(turn, "selected_context")));
        t.prompt.spaceId = spaceId;
        t.prompt.chatId = thread.chatId;
        t.html = x.html;
        const QString feedback = field(turn, "feedback_type");
        // 0 is liked, 1 disliked and 2 neither, which also covers missing or unknown feedback.
        t.likeStatus = feedback == QLatin1String("like") ? 0 : feedback == QLatin1String("dislike") ? 1 : 2;
        t.deepResearchTitle = nonEmpty(field(turn, "deep_research_title"));
        t.deepResearchDescription = nonEmpty(field(turn, "deep_research_description"));
        t.canvasTitle = nonEmpty(field(turn, "canvas_title"));
        t.canvasDescription = nonEmpty(field(turn, "canvas_description"));
        const QList<MapData> places = readPlaces(json::member(turn, "map_data"));
        if (!places.isEmpty()) t.places = places;
        t.video = x.video;
        t.shoppingHtml = nonEmpty(x.shoppingHtml);
        thread.turns.append(t);
    }
    return thread;
}

}  // namespace tovik::answer
