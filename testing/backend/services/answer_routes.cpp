/*
 * Streams one rich, made-up answer to whatever prompt comes in, and rebuilds the same answer when
 * its chat is reopened. No chat is saved: the history route goes back over the "/search" requests
 * the backend has recorded and runs their prompts through the builders that the stream used. The
 * two views agree only while both use those builders and the same tests for video and research.
 * The chat id links them, as answerChatIdOf gives the same id each time it is given the same
 * request. Picture links lead back to the host that was asked, which serves them through the media
 * routes registered at the end.
 */
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace tovik::backend {
namespace {

// The JSON values here are built from std::string, so each QString passes through this as UTF-8.
std::string text(const QString& s) {
    return s.toStdString();
}

// A prompt goes into markup, so its angle brackets, ampersands and double quotes have to become
// entities: "a<b" turns into "a&lt;b".
QString escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// The answer HTML of the rich scenario: headings, a list, a table, source references, a
// highlight and an advertiser pill, so that every renderer path shows.
QString richAnswerHtml(const QString& prompt, const QString& origin, bool video) {
    QString html;
    // This block has its own arg call because its %1 is the origin, while in the text below %1 is
    // the prompt.
    if (video)
        html +=
            QStringLiteral("<div data-video-id=\"4242\"><video poster=\"%1/media/img/7.png\"></video></div>")
                .arg(origin);
    // One arg call fills both places of %1 in a single pass, so a prompt that itself contains "%1"
    // is not expanded again. The place names and ratings in the table are repeated in mapPlaces
    // and have to be changed together.
    html +=
        QStringLiteral(
            "<h2>About %1</h2>"
            "<p>Here is what I found about <strong>%1</strong>. The short version: it depends on what you "
            "value most, and the <mark>top pick</mark> changes with the season "
            "<ref href=\"https://example.org/guide\">1</ref>.</p>"
            "<ul><li><strong>Location</strong> matters more than the price.</li>"
            "<li>Book two weeks ahead for the best rates "
            "<ref href=\"https://news.example.com/rates\">2</ref>.</li>"
            "<li>Reviews from the last year are the most reliable.</li></ul>"
            "<h3>At a glance</h3>"
            "<table><tr><th>Place</th><th>Rating</th><th>Best for</th></tr>"
            "<tr><td>Harbour View</td><td>4.7</td><td>Evenings by the water</td></tr>"
            "<tr><td>Old Town Corner</td><td>4.5</td><td>Walking tours | history</td></tr>"
            "<tr><td>Garden Court</td><td>4.3</td><td>Quiet mornings</td></tr></table>"
            "<p>For a deeper read, see the <a href=\"https://example.org/guide\">full guide</a> or the "
            "partner offer <a class=\"advertiser-source\" href=\"https://shop.example.net/offer\" "
            "data-publication-name=\"Example Travel\" data-publisher=\"Example Media\" "
            "data-text=\"A curated list of places, updated weekly.\">Example Travel</a>.</p>"
            "<blockquote>Plan less, wander more.</blockquote>"
            "<p>Ask a follow-up to narrow it down by budget or neighbourhood.</p>")
            .arg(escaped(prompt));
    return html;
}

QString sourceCards(const QString& origin) {
    // The columns are link, site name, domain and title. There are six rows, the number that
    // researchDescription states in words.
    const char* sites[][4] = {
        {"https://example.org/guide", "Example Guide", "example.org", "The complete visitor guide"},
        {"https://news.example.com/rates", "Example News", "news.example.com", "Rates climb ahead of summer"},
        {"https://www.travel.example.net/top", "Travel Example", "travel.example.net",
         "Top ten places to stay"},
        {"https://blog.example.io/tips", "Example Blog", "blog.example.io", "Tips from locals"},
        {"https://maps.example.org/area", "Example Maps", "maps.example.org", "The area at a glance"},
        {"https://reviews.example.com/all", "Example Reviews", "reviews.example.com", "What visitors say"},
    };
    QString html;
    // The four strings go in with one arg call, so a percent sign in one of them can't be taken
    // for a later placeholder. The title fills %4 twice, as the heading and as the start of the
    // description.
    for (const auto& s : sites)
        html += QStringLiteral(
                    "<div class=\"scard\" href=\"%1\"><div class=\"site-details\"><span>%2</span>"
                    "<span>%3</span></div><div class=\"title\">%4</div>"
                    "<div class=\"description\">%4, with photos and opening hours.</div></div>")
                    .arg(QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), QString::fromLatin1(s[2]),
                         QString::fromLatin1(s[3]));
    Q_UNUSED(origin);
    return html;
}

Json mapPlaces(const QString& origin) {
    // The origin is captured by reference, which holds because the lambda is only called before
    // this function returns. The photo number becomes a picture path: 1 gives "/media/img/1.png"
    // under the origin.
    auto place = [&](const char* title, const char* address, double stars, int count, double lat, double lon,
                     int photo) {
        return Json{{"title", title},
                    {"address", address},
                    {"stars", stars},
                    {"userRatingCount", count},
                    {"coordinates", {{"latitude", lat}, {"longitude", lon}}},
                    {"url", "example.org/places"},
                    {"photo", text(QStringLiteral("%1/media/img/%2.png").arg(origin).arg(photo))}};
    };
    return Json::array({place("Harbour View", "1 Quay Street", 4.7, 812, 52.3731, 4.8922, 1),
                        place("Old Town Corner", "14 Market Square", 4.5, 301, 52.3702, 4.8952, 2),
                        place("Garden Court", "7 Park Lane", 4.3, 96, 52.3676, 4.8890, 3)});
}

QString shoppingBanner(const QString& origin) {
    QString html = QStringLiteral("<div class=\"ai-ads-block\">");
    // The columns are name, price and description. The loop below has the row count written out as
    // 4, so a new row needs that number raised too.
    const char* products[][3] = {{"Travel Backpack 30L", "$89", "Carry-on size"},
                                 {"Noise-cancelling Headphones", "$199", "40 h battery"},
                                 {"Packing Cubes, set of 6", "$24", "Light and tough"},
                                 {"Universal Adapter", "$29", "Works in 150 countries"}};
    // The first arg call puts the product number into both places of %1, so row 0 links to "/p/1"
    // and shows picture 1. The second fills %2 to %5 in argument order: origin, name, price,
    // description. The description is %5 but stands before the price in the markup.
    for (int i = 0; i < 4; ++i)
        html += QStringLiteral(
                    "<a href=\"https://shop.example.net/p/%1\"><img class=\"ad-product-img\" "
                    "src=\"%2/media/img/%1.png\"><span class=\"ai-ads-title\">%3</span>"
                    "<span class=\"ai-ads-desc\">%5</span><span class=\"ai-ads-price\">%4</span></a>")
                    .arg(i + 1)
                    .arg(origin, QString::fromLatin1(products[i][0]), QString::fromLatin1(products[i][1]),
                         QString::fromLatin1(products[i][2]));
    return html + QStringLiteral("</div>");
}

// Shared by the stream and the stored turn, so that a report keeps its title when reopened. The
// prompt goes in as plain text, without the escaping that the HTML answer needs.
QString researchTitle(const QString& prompt) {
    return QStringLiteral("Report: ") + prompt;
}

QString researchDescription(const QString& prompt) {
    return QStringLiteral("Six sources read and compared on %1.").arg(prompt);
}

// A rich answer to any prompt, written the way the answer service streams one: the chat id,
// sources, images, places, the text in JSON-string chunks, a shopping banner, follow-ups,
// keywords and the end events. Prompts that mention a video also carry a generated video; a
// deep-research prompt also gets the report's title and description.
StreamScript answerScript(const QString& prompt, const QString& chatId, const QString& origin, bool research) {
    StreamScript s;
    // Any prompt containing these letters counts, in either case, so "Videography" does too.
    // askedTurn repeats this test, and the two have to match or a reopened chat would gain or lose
    // its video.
    const bool video = prompt.contains(QStringLiteral("video"), Qt::CaseInsensitive);
    // The id goes out before the first delay, so a client knows its chat before any content
    // arrives.
    s.event("ChatHistoryId", chatId);
    if (research) {
        s.event("deepResearchTitle", researchTitle(prompt));
        s.event("deepResearchDescription", researchDescription(prompt));
    }
    s.delay(300);
    // The markup is wrapped as a JSON string, which escapes its quotes for the event.
    s.jsonEvent("sourceLinks", Json(text(sourceCards(origin))));
    Json images = Json::array();
    // Numbers 1 to 5 select five different colours in the picture route. The thumbnail and the
    // full picture are the same file.
    for (int i = 1; i <= 5; ++i)
        images.push_back({{"thumbnail", text(QStringLiteral("%1/media/img/%2.png").arg(origin).arg(i))},
                          {"sourceUrl", text(QStringLiteral("%1/media/img/%2.png").arg(origin).arg(i))},
                          {"title", text(QStringLiteral("Picture %1").arg(i))},
                          {"source", "example.org"}});
    s.delay(200);
    s.jsonEvent("images", images);
    s.delay(200);
    s.jsonEvent("mapData", mapPlaces(origin));
    // The split is on every space, also those inside tags, so a chunk can end in the middle of
    // one, as in "<ref". A reader has to join the chunks before parsing them as HTML.
    const QStringList words = richAnswerHtml(prompt, origin, video).split(u' ');
    for (int i = 0; i < words.size(); ++i) {
        s.delay(40);
        // Each chunk after the first gets back the space that the split removed, so the joined
        // chunks equal the HTML exactly: "a b" is sent as "a" and " b".
        s.jsonEvent("message", Json(text(i == 0 ? words[i] : u' ' + words[i])));
    }
    s.jsonEvent("shoppingBannerHtml", Json(text(shoppingBanner(origin))));
    s.jsonEvent("followUpQuestions",
                Json::array({"Which one is best for families?", "What does a night cost?",
                             "How do I get there from the airport?"}));
    s.jsonEvent("keywords",
                Json::array({{{"keyword", "guide"}, {"url", "https://example.org/search?q=__KEYWORD__"}}}));
    // The closing events follow all the content, with "end" last.
    s.event("message_complete", QStringLiteral("done"));
    s.event("dataDone", QString());
    s.event("end", QStringLiteral("end"));
    return s;
}

// Stands for a chat that was not asked through "/search": only the question varies. Unlike
// askedTurn it has no map or report fields, and it carries a like where askedTurn leaves the
// feedback empty.
Json storedTurn(const QString& question) {
    return Json{{"search", text(question)},   {"response", {{"ai_response", "<p>A stored answer.</p>"}}},
                {"only_response", ""},        {"source_link_html", ""},
                {"source_link_html_all", ""}, {"shopping_banner_html", ""},
                {"feedback_type", "like"},    {"images", Json::array()},
                {"is_deepResearch", false},   {"is_canvas", false}};
}

// The stored copy of a turn that "/search" streamed: the same answer, sources, pictures, places and
// shopping block, so that a reopened chat shows what was read.
Json askedTurn(const QString& prompt, const QString& origin, bool research) {
    // The same five pictures as in answerScript, with a position added to each; a change to one
    // list belongs in the other.
    Json images = Json::array();
    for (int i = 1; i <= 5; ++i)
        images.push_back({{"position", i},
                          {"thumbnail", text(QStringLiteral("%1/media/img/%2.png").arg(origin).arg(i))},
                          {"sourceUrl", text(QStringLiteral("%1/media/img/%2.png").arg(origin).arg(i))},
                          {"title", text(QStringLiteral("Picture %1").arg(i))},
                          {"source", "example.org"}});
    const bool video = prompt.contains(QStringLiteral("video"), Qt::CaseInsensitive);
    // The report fields are present in every asked turn and are just empty for an ordinary
    // question. The follow-ups and keywords of the stream are not part of the stored copy.
    return Json{{"search", text(prompt)},
                {"response", {{"ai_response", text(richAnswerHtml(prompt, origin, video))}}},
                {"only_response", ""},
                {"source_link_html", text(sourceCards(origin))},
                {"source_link_html_all", ""},
                {"shopping_banner_html", text(shoppingBanner(origin))},
                {"feedback_type", ""},
                {"images", images},
                {"map_data", mapPlaces(origin)},
                {"is_deepResearch", research},
                {"deep_research_title", research ? text(researchTitle(prompt)) : ""},
                {"deep_research_description", research ? text(researchDescription(prompt)) : ""},
                {"is_canvas", false}};
}

// Only the exact value "1" counts; a missing parameter or "true" means an ordinary answer.
bool asksResearch(const BackendRequest& r) {
    return r.query(QStringLiteral("is_deep_research")) == QStringLiteral("1");
}

}  // namespace

QString originOf(const BackendRequest& r) {
    // The Host header includes any non-default port, so links built on it come back to the same
    // listener. Without the header the fallback names no port.
    const QString host =
        (r.header("Host").isEmpty() ? QStringLiteral("127.0.0.1") : QString::fromUtf8(r.header("Host")));
    return QStringLiteral("http://") + host;
}

// The current chat wins over the session chat, and an empty value counts as missing. With neither,
// the id is "chat-" and the first 12 hex digits of the SHA-1 of the request target. It depends on
// nothing else, so the history route can work it out again later, and two new chats with identical
// targets share one id.
QString answerChatIdOf(const BackendRequest& r) {
    const QString chat = r.query(QStringLiteral("currentChatId")).value_or(QString());
    const QString session = r.query(QStringLiteral("sessionChatId")).value_or(QString());
    const QString chatId = !chat.isEmpty() ? chat : session;
    if (!chatId.isEmpty()) return chatId;
    // A new chat: named after the request, so that the history routes list it under the same id.
    return QStringLiteral("chat-") +
           QString::fromLatin1(QCryptographicHash::hash(r.target, QCryptographicHash::Sha1).toHex().left(12));
}

BackendResponse answerUploadReply(const BackendRequest& r) {
    const bool image = r.form(QStringLiteral("is_image")) == QStringLiteral("1");
    // Null when the form has no such part, which the text below checks before it uses the file
    // name.
    const MultipartPart* file = r.part(QStringLiteral("file"));
    // The text reply leaves its paragraph open here; both branches below close it, with or without
    // a file.
    QString reply = image ? QStringLiteral("<p><img src=\"https://example.org/generated.png\"></p>")
                          : QStringLiteral("<p>Read your request");
    if (!image)
        reply += file ? QStringLiteral(" and the file %1.</p>").arg(file->filename.value_or(QString()))
                      : QStringLiteral(".</p>");
    return BackendResponse::json({{"response", text(reply)}, {"chatId", "upload-chat-1"}});
}

void registerAnswerRoutes(Backend& backend) {
    // A missing prompt is answered like an empty one. The stream is scripted in full before the
    // response is returned.
    backend.route("GET", "/search", [](const BackendRequest& r) {
        return BackendResponse::events(answerScript(r.query(QStringLiteral("prompt")).value_or(QString()),
                                                    answerChatIdOf(r), originOf(r), asksResearch(r)));
    });
    backend.route("POST", "/app/search", answerUploadReply);
    // The handler runs after this function has returned and keeps this pointer, so the backend has
    // to outlive its routes.
    Backend* b = &backend;
    backend.route("GET", "/app/getchatcontent", [b](const BackendRequest& r) {
        const QString id = r.query(QStringLiteral("chatId")).value_or(QString());
        // A chat asked here is its own questions in order; any other id is a saved chat of one turn.
        Json turns = Json::array();
        QString name;
        // Turns come out in the order in which requestsTo lists the requests. They are rebuilt on
        // each call, so a question asked since the last call appears without further bookkeeping.
        for (const BackendRequest& q : b->requestsTo(QStringLiteral("/search"))) {
            const QString prompt = q.query(QStringLiteral("prompt")).value_or(QString());
            // A blank prompt makes no turn, although "/search" did answer it. Working out the id
            // again is what finds new chats, whose requests carried none.
            if (prompt.trimmed().isEmpty() || answerChatIdOf(q) != id) continue;
            // The first question names the chat; later ones leave the name alone.
            if (name.isEmpty()) name = prompt;
            // The links use the host of the request being answered now, while the research flag
            // comes from the original question.
            turns.push_back(askedTurn(prompt, originOf(r), asksResearch(q)));
        }
        // No question matched, so the id is taken for a saved chat. A seeded title serves as both
        // the chat's name and its one question; an id without one gets the two general texts.
        if (turns.empty()) {
            const QString seeded = seededChatTitle(id);
            name = seeded.isEmpty() ? QStringLiteral("Saved chat") : seeded;
            turns.push_back(storedTurn(seeded.isEmpty() ? QStringLiteral("A saved question") : seeded));
        }
        return BackendResponse::json(
            {{"status", "success"},
             {"chatInfo", {{"id", text(id)}, {"name", text(name)}, {"message_count", int(turns.size())}}},
             {"datalist", turns}});
    });
    // The rating is not kept: the reply is the same for any body, and a reopened chat still shows
    // the feedback value that its turn builder sets.
    backend.route("POST", "/updateLikeDislikeStatus", [](const BackendRequest&) {
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("POST", "/getDocument", [](const BackendRequest& r) {
        // PDF is the default both for a request without a JSON body and for a body without
        // "format"; "docx" would give "answer.docx".
        const std::string format = r.json ? r.json->value("format", std::string("pdf")) : std::string("pdf");
        return BackendResponse::json({{"filename", "answer." + format}});
    });
    backend.route("GET", "/document_download/:name", [](const BackendRequest& r) {
        // The content repeats the requested name, so "answer.pdf" downloads as the text "document
        // answer.pdf" and can be told from other downloads. It is not a real document of that
        // type.
        return BackendResponse::bytes(
            QByteArray("document ") + r.params.value(QStringLiteral("name")).toUtf8(),
            "application/octet-stream");
    });
    backend.route("POST", "/trackAdvertiserSource", [](const BackendRequest&) {
        return BackendResponse::json({{"success", true}});
    });
    // Adds the picture and video paths that the answers above link to; without it their pictures
    // would have no route here.
    registerAnswerMediaRoutes(backend);
    backend.route("POST", "/assignSessionChatToUser", [](const BackendRequest&) {
        return BackendResponse::json(
            {{"status", "success"}, {"message", "Your chat was saved to your account."}});
    });
}

}  // namespace tovik::backend
