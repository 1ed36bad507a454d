/*
 * Extracts typed values from the pieces of an answer payload: HTML for sources, products,
 * advertisers and video, JSON text for images, follow-up questions and keywords. The readers keep
 * no state between calls and report unusable input as an empty result, dropping bad entries one by
 * one. HTML fields go through small helpers that turn a missing element into empty text, and
 * chains of fallbacks then fill the gaps. refusal and visibleText produce plain text for display.
 */
#include "features/answer/data/answer_payload_parser.h"

#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/trim.h"

#include <QSet>
#include <QUrl>

namespace tovik::answer {

using html::HtmlDocument;
using html::kNoNode;
using html::NodeId;

namespace {

std::optional<Json> decode(const QString& text) {
    return json::parse(text);
}

// A missing element and a blank one both give empty text, so callers can test isEmpty alone to
// choose a fallback.
QString trimmedText(const HtmlDocument& doc, NodeId n) {
    return n == kNoNode ? QString() : text::trim(doc.textContent(n));
}
QString firstText(const HtmlDocument& doc, NodeId scope, QStringView selector) {
    return trimmedText(doc, doc.querySelector(scope, selector));
}
QString firstAttr(const HtmlDocument& doc, NodeId scope, QStringView selector, const QString& name) {
    const NodeId n = doc.querySelector(scope, selector);
    return n == kNoNode ? QString() : doc.attr(n, name);
}

// Line breaks and runs of spaces become one space: "a\n  b" turns into "a b".
QString collapseSpace(const QString& text) {
    static const Regex space(QStringLiteral(R"(\s+)"), QStringLiteral("g"));
    return text::trim(space.replace(text, QStringLiteral(" ")));
}

// Builds one source from a card. A link is the only requirement; the other fields fall back to one
// another or stay empty.
std::optional<AnswerSource> readSource(const HtmlDocument& doc, NodeId card) {
    QString link = doc.attr(card, QStringLiteral("href"));
    // The card may itself be the anchor; if not, the site-info link is preferred to the first link
    // found inside.
    if (link.isEmpty()) link = firstAttr(doc, card, u".site-info", QStringLiteral("href"));
    if (link.isEmpty()) link = firstAttr(doc, card, u"a[href]", QStringLiteral("href"));
    if (text::trim(link).isEmpty()) return std::nullopt;
    AnswerSource s;
    s.url = text::trim(link);
    const QString host = AnswerPayloadParser::host(link);
    // The first span is read as the site name and the second as the domain.
    const QList<NodeId> spans = doc.querySelectorAll(card, u".site-details span");
    s.title = firstText(doc, card, u".title");
    if (s.title.isEmpty()) s.title = firstText(doc, card, u".ai-sourcelink-card-title");
    if (!spans.isEmpty())
        s.siteName = trimmedText(doc, spans[0]);
    else
        s.siteName = firstText(doc, card, u".ai-sourcelink-card-header span");
    // The title has to be read before this point, as it is the last resort when the link has no
    // host.
    if (s.siteName.isEmpty()) s.siteName = host.isEmpty() ? s.title : host;
    if (spans.size() >= 2) s.domain = trimmedText(doc, spans[1]);
    if (s.domain.isEmpty()) s.domain = host;
    s.description = firstText(doc, card, u".description");
    const NodeId siteImg = doc.querySelector(card, u".site-info img");
    // The image in the site info is preferred, since the first image in the card may be a
    // different one.
    const NodeId img = siteImg != kNoNode ? siteImg : doc.querySelector(card, u"img");
    s.favicon = img == kNoNode ? QString() : text::trim(doc.attr(img, QStringLiteral("src")));
    return s;
}

QList<AnswerProduct> productGrid(const HtmlDocument& doc) {
    QList<AnswerProduct> out;
    for (NodeId a : doc.querySelectorAll(doc.root(), u"a.ai-product-link")) {
        const QString link = text::trim(doc.attr(a, QStringLiteral("href")));
        const NodeId img = doc.querySelector(a, u"img");
        const QString image = img == kNoNode ? QString() : text::trim(doc.attr(img, QStringLiteral("src")));
        QString name;
        const NodeId h4 = doc.querySelector(a, u"h4");
        // The image's alt text is used only when there is no h4; an h4 that is present but blank
        // leads to the "Product" name below.
        if (h4 != kNoNode)
            name = trimmedText(doc, h4);
        else if (img != kNoNode)
            name = text::trim(doc.attr(img, QStringLiteral("alt")));
        // An entry is dropped only when name, image and link are all empty; with any one of them
        // it is kept.
        if (name.isEmpty() && image.isEmpty() && link.isEmpty()) continue;
        // The link fills both the second and the last field, where products() puts a separate
        // buy-now link, because a grid entry has just one.
        out.append(AnswerProduct{name.isEmpty() ? QStringLiteral("Product") : name, link,
                                 firstText(doc, a, u".ai-product-brand"), firstText(doc, a, u"h3"),
                                 firstText(doc, a, u".ai-product-domain"), image, link});
    }
    return out;
}

QList<AnswerProduct> adBlock(const HtmlDocument& doc) {
    QList<AnswerProduct> out;
    for (NodeId a : doc.querySelectorAll(doc.root(), u".ai-ads-block a")) {
        const QString link = text::trim(doc.attr(a, QStringLiteral("href")));
        NodeId img = doc.querySelector(a, u"img.ad-product-img");
        // Without the dedicated product image, the first image not marked visit-icon is taken, so
        // that icon is not shown as the product.
        if (img == kNoNode) {
            for (NodeId candidate : doc.querySelectorAll(a, u"img")) {
                if (!doc.hasClass(candidate, QStringLiteral("visit-icon"))) {
                    img = candidate;
                    break;
                }
            }
        }
        const QString image = img == kNoNode ? QString() : text::trim(doc.attr(img, QStringLiteral("src")));
        const QString name = firstText(doc, a, u".ai-ads-title");
        if (name.isEmpty() && image.isEmpty() && link.isEmpty()) continue;
        out.append(AnswerProduct{name.isEmpty() ? QStringLiteral("Product") : name, link,
                                 firstText(doc, a, u".ai-ads-desc"), firstText(doc, a, u".ai-ads-price"),
                                 QString(), image, link});
    }
    return out;
}

}  // namespace

QString AnswerPayloadParser::host(const QString& link) {
    const QUrl url(text::trim(link), QUrl::StrictMode);
    if (!url.isValid()) return QString();
    QString h = url.host();
    if (h.startsWith(QLatin1String("www."))) h = h.mid(4);
    return h;
}

QList<AnswerSource> AnswerPayloadParser::sources(const QString& html) {
    QList<AnswerSource> out;
    if (text::trim(html).isEmpty()) return out;
    const HtmlDocument doc = HtmlDocument::parse(html);
    QList<NodeId> cards = doc.querySelectorAll(doc.root(), u".scard");
    // The second selector is tried only when the first finds nothing, so the two kinds of card are
    // not mixed in one list.
    if (cards.isEmpty()) cards = doc.querySelectorAll(doc.root(), u".ai-sourcelink-card");
    QSet<QString> seen;
    for (NodeId card : cards) {
        std::optional<AnswerSource> s = readSource(doc, card);
        // Duplicates are recognised by the exact trimmed link, and the first card wins. Links that
        // differ only in a trailing slash count as two sources.
        if (!s || seen.contains(s->url)) continue;
        seen.insert(s->url);
        out.append(*s);
    }
    return out;
}

QList<AnswerImage> AnswerPayloadParser::images(const QString& jsonText_) {
    QList<AnswerImage> out;
    const std::optional<Json> v = decode(jsonText_);
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v) {
        if (!e.is_object()) continue;
        const QString thumb = json::getText(e, "thumbnail");
        const QString full = json::getText(e, "sourceUrl");
        if (thumb.isEmpty() && full.isEmpty()) continue;
        // Thumbnail and full image stand in for each other, so an entry with just one of them
        // fills both fields.
        out.append(AnswerImage{thumb.isEmpty() ? full : thumb, full.isEmpty() ? thumb : full,
                               json::getText(e, "title"), json::getText(e, "source"),
                               json::getText(e, "link")});
    }
    return out;
}

// Three layouts are tried in turn: product cards, links in the ad block, then the product grid.
// The first that yields anything is returned alone; results are not merged.
QList<AnswerProduct> AnswerPayloadParser::products(const QString& html) {
    QList<AnswerProduct> out;
    if (text::trim(html).isEmpty()) return out;
    const HtmlDocument doc = HtmlDocument::parse(html);
    const NodeId block = doc.querySelector(doc.root(), u".ai-ads-block");
    // With an ad block present, this step looks only at cards inside that block; otherwise it
    // searches the whole text.
    const QList<ShoppingBuyNowModel> cards =
        ShoppingBuyNowModel::extractPreviewImages(block != kNoNode ? doc.outerHtml(block) : html);
    for (const ShoppingBuyNowModel& c : cards) {
        // A card needs a heading or a link; an image alone does not keep it.
        if (c.heading.isEmpty() && c.link.isEmpty()) continue;
        out.append(AnswerProduct{c.heading, c.link, c.productTitle, c.availability, c.seeDetails, c.image,
                                 c.buyNowLink});
    }
    if (!out.isEmpty()) return out;
    out = adBlock(doc);
    return out.isEmpty() ? productGrid(doc) : out;
}

QList<QString> AnswerPayloadParser::followUps(const QString& jsonText_) {
    QList<QString> out;
    std::optional<Json> v = decode(jsonText_);
    if (!v || !v->is_array()) {
        // A list cut off inside its last question: close it and drop that question.
        std::optional<Json> closed = decode(jsonText_ + QStringLiteral("\"]"));
        // For ["One?","Tw the added ending gives ["One?","Tw"], and dropping the last entry leaves
        // "One?". A list cut right after a comma stays invalid even when closed, so the result is
        // empty.
        if (closed && closed->is_array() && !closed->empty()) {
            closed->erase(closed->size() - 1);
            v = std::move(closed);
        } else {
            return out;
        }
    }
    for (const Json& e : *v) {
        // Checked before get_ref, which throws when the value is not a string.
        if (!e.is_string()) continue;
        const QString q = text::trim(json::toQString(e.get_ref<const std::string&>()));
        if (!q.isEmpty()) out.append(q);
    }
    return out;
}

QList<KeywordPair> AnswerPayloadParser::keywords(const QString& jsonText_) {
    QList<KeywordPair> out;
    const std::optional<Json> v = decode(jsonText_);
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v) {
        if (!e.is_object()) continue;
        const QString k = json::getText(e, "keyword");
        const QString u = json::getText(e, "url");
        if (!k.isEmpty() && !u.isEmpty()) out.append(KeywordPair{k, u});
    }
    return out;
}

// Text without a "<" is only trimmed, so its inner spacing and line breaks survive. Text with
// markup loses its tags and has its whitespace collapsed.
QString AnswerPayloadParser::visibleText(const QString& text) {
    const QString t = text::trim(text);
    if (t.isEmpty() || !t.contains(u'<')) return t;
    const HtmlDocument doc = HtmlDocument::parse(t);
    // Reading the body alone leaves out text from the head, such as a title.
    const QString body = doc.body() != kNoNode ? doc.textContent(doc.body()) : t;
    return collapseSpace(body);
}

// A quoted JSON string is unwrapped before its tags are removed, and a list or object is returned
// as JSON text. Anything else, including text that is not JSON or a bare number, is treated as
// plain text.
QString AnswerPayloadParser::refusal(const QString& text) {
    const std::optional<Json> v = decode(text::trim(text));
    if (v && v->is_string()) return visibleText(json::toQString(v->get_ref<const std::string&>()));
    if (v && (v->is_array() || v->is_object())) return json::toQString(json::dump(*v));
    return visibleText(text);
}

QList<AnswerAdvertiser> AnswerPayloadParser::advertisers(const QString& html) {
    QList<AnswerAdvertiser> out;
    if (html.isEmpty()) return out;
    const HtmlDocument doc = HtmlDocument::parse(html);
    for (NodeId a : doc.querySelectorAll(doc.root(), u"a.advertiser-source")) {
        // Distinguishes absent from empty: a publication name that is present but empty is kept,
        // and the link's text is used only when the attribute is missing.
        const std::optional<QString> publication = doc.attribute(a, QStringLiteral("data-publication-name"));
        out.append(AnswerAdvertiser{doc.attr(a, QStringLiteral("href")),
                                    publication ? *publication : trimmedText(doc, a),
                                    doc.attr(a, QStringLiteral("data-publisher"))});
    }
    return out;
}

// --- answer values that read HTML

QList<ShoppingBuyNowModel> ShoppingBuyNowModel::extractPreviewImages(const QString& html) {
    // Gives one entry for each card, even when nothing in it was found; products() does the
    // filtering.
    QList<ShoppingBuyNowModel> out;
    const HtmlDocument doc = HtmlDocument::parse(html);
    for (NodeId card : doc.querySelectorAll(doc.root(), u".product-card")) {
        ShoppingBuyNowModel m;
        m.link = firstAttr(doc, card, u"a[href]", QStringLiteral("href"));
        m.image = firstAttr(doc, card, u"img", QStringLiteral("src"));
        m.heading = firstText(doc, card, u"h3");
        m.productTitle = firstText(doc, card, u".product-title");
        m.availability = firstText(doc, card, u".availability");
        m.seeDetails = firstText(doc, card, u".see-details");
        m.buyNowLink = firstAttr(doc, card, u".product-buttons a.btn-custom", QStringLiteral("href"));
        out.append(m);
    }
    return out;
}

// The result is never null: without a video element, poster and src keep their defaults.
std::shared_ptr<VideoModel> VideoModel::parseFromHtml(const QString& htmlText) {
    auto model = std::make_shared<VideoModel>();
    const HtmlDocument doc = HtmlDocument::parse(htmlText);
    const NodeId video = doc.querySelector(doc.root(), u"video");
    static const Regex videoId(QStringLiteral(R"(data-video-id=\"(\d+)\")"));
    // The id is searched in the raw text, so it is found on whichever element carries it, even
    // without a video element. Only digits in double quotes match, and the first occurrence wins.
    if (const auto m = videoId.exec(htmlText, 0)) model->videoId = m->captured(1);
    if (video != kNoNode) {
        model->poster = doc.attr(video, QStringLiteral("poster"));
        model->src = firstAttr(doc, video, u"source", QStringLiteral("src"));
    }
    return model;
}

}  // namespace tovik::answer
