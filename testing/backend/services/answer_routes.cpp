#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QDateTime>

namespace tovik::backend {
namespace {

using Json = nlohmann::ordered_json;

std::string text(const QString& s) {
    return s.toStdString();
}

// A short answer to any prompt, written the way the answer service streams one: the chat id,
// sources, images, the text in JSON-string chunks, follow-ups, keywords and the end events.
StreamScript answerScript(const QString& prompt, const QString& chatId) {
    StreamScript s;
    s.event("ChatHistoryId", chatId);
    s.event(
        "sourceLinks",
        QStringLiteral(
            R"("<div class=\"scard\" href=\"https://example.org/guide\"><div class=\"site-details\">)"
            R"(<span>Example</span><span>example.org</span></div><div class=\"title\">A guide</div></div>")"));
    s.jsonEvent("images", Json::array({{{"thumbnail", "https://example.org/t.png"},
                                        {"sourceUrl", "https://example.org/full.png"},
                                        {"title", "Picture"}}}));
    const QStringList words = (QStringLiteral("<p>Here is what I found about ") + prompt.toHtmlEscaped() +
                               QStringLiteral(". See the guide for more.</p>"))
                                  .split(u' ');
    for (int i = 0; i < words.size(); ++i) {
        s.delay(40);
        s.jsonEvent("message", Json(text(i == 0 ? words[i] : u' ' + words[i])));
    }
    s.jsonEvent("followUpQuestions", Json::array({"Tell me more", "What else?"}));
    s.jsonEvent("keywords",
                Json::array({{{"keyword", "guide"}, {"url", "https://example.org/search?q=__KEYWORD__"}}}));
    s.event("message_complete", QStringLiteral("done"));
    s.event("dataDone", QString());
    s.event("end", QStringLiteral("end"));
    return s;
}

Json storedTurn(const QString& question) {
    return Json{{"search", text(question)},   {"response", {{"ai_response", "<p>A stored answer.</p>"}}},
                {"only_response", ""},        {"source_link_html", ""},
                {"source_link_html_all", ""}, {"shopping_banner_html", ""},
                {"feedback_type", "like"},    {"images", Json::array()},
                {"is_deepResearch", false},   {"is_canvas", false}};
}

}  // namespace

void registerAnswerRoutes(Backend& backend) {
    backend.route("GET", "/search", [](const BackendRequest& r) {
        const QString chat = r.query(QStringLiteral("currentChatId")).value_or(QString());
        const QString session = r.query(QStringLiteral("sessionChatId")).value_or(QString());
        QString chatId = !chat.isEmpty() ? chat : session;
        if (chatId.isEmpty()) chatId = QStringLiteral("chat-%1").arg(QDateTime::currentMSecsSinceEpoch());
        return BackendResponse::events(
            answerScript(r.query(QStringLiteral("prompt")).value_or(QString()), chatId));
    });
    backend.route("POST", "/app/search", [](const BackendRequest& r) {
        const bool image = r.form(QStringLiteral("is_image")) == QStringLiteral("1");
        const MultipartPart* file = r.part(QStringLiteral("file"));
        QString reply = image ? QStringLiteral("<p><img src=\"https://example.org/generated.png\"></p>")
                              : QStringLiteral("<p>Read your request");
        if (!image)
            reply += file ? QStringLiteral(" and the file %1.</p>").arg(file->filename.value_or(QString()))
                          : QStringLiteral(".</p>");
        return BackendResponse::json({{"response", text(reply)}, {"chatId", "upload-chat-1"}});
    });
    backend.route("GET", "/app/getchatcontent", [](const BackendRequest& r) {
        const QString id = r.query(QStringLiteral("chatId")).value_or(QString());
        return BackendResponse::json(
            {{"status", "success"},
             {"chatInfo", {{"id", text(id)}, {"name", "Saved chat"}, {"message_count", 1}}},
             {"datalist", Json::array({storedTurn(QStringLiteral("A saved question"))})}});
    });
    backend.route("POST", "/updateLikeDislikeStatus", [](const BackendRequest&) {
        return BackendResponse::json({{"status", "success"}});
    });
    backend.route("POST", "/getDocument", [](const BackendRequest& r) {
        const std::string format = r.json ? r.json->value("format", std::string("pdf")) : std::string("pdf");
        return BackendResponse::json({{"filename", "answer." + format}});
    });
    backend.route("GET", "/document_download/:name", [](const BackendRequest& r) {
        return BackendResponse::bytes(
            QByteArray("document ") + r.params.value(QStringLiteral("name")).toUtf8(),
            "application/octet-stream");
    });
    backend.route("POST", "/trackAdvertiserSource", [](const BackendRequest&) {
        return BackendResponse::json({{"success", true}});
    });
    backend.route("POST", "/assignSessionChatToUser", [](const BackendRequest&) {
        return BackendResponse::json(
            {{"status", "success"}, {"message", "Your chat was saved to your account."}});
    });
}

}  // namespace tovik::backend
