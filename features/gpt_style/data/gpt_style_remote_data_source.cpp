/*
 * Posts the styling and history forms through the shared API client and turns the replies into
 * entities, and fetches remote pictures with a separate network manager. redesignStyle builds a
 * multipart form whose fields depend on the audience, awaits the JSON and hands it to
 * tryParseRedesign together with the base address; fetchHistory does the same with a single field
 * and readHistory. A reply that can't be read becomes an ordinary result with a message or an
 * empty list, while a failed picture download becomes none.
 */
#include "features/gpt_style/data/gpt_style_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/gpt_style/data/style_image_value.h"
#include "features/gpt_style/data/style_reply_readers.h"
#include "platform/json/json.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tovik::gpt_style {
using assistant_kit::formText;

// The base address plays no part in posting: it is handed to tryParseRedesign, which puts it
// before picture paths that start with a slash.
GptStyleRemoteDataSourceImpl::GptStyleRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                           FlagEncoder encoder, QString apiBase)
    : _client(std::move(client)), _encoder(std::move(encoder)), _apiBase(std::move(apiBase)) {
    // Calling an empty std::function throws, so a missing encoder is replaced by one that returns
    // its text unchanged: "1" is then sent as "1".
    if (!_encoder) _encoder = [](const QString& t) { return t; };
}

QCoro::Task<StyleRedesignResultEntity> GptStyleRemoteDataSourceImpl::redesignStyle(StyleRedesignRequest r,
                                                                                   QString uid,
                                                                                   bool accountFlag) {
    // Exact, case-sensitive match; any other gender text takes the branch with the body
    // measurements.
    const bool kids = r.gender == QStringLiteral("kids");
    core::FormFields f;
    f.emplace_back(QStringLiteral("uid"), formText(uid));
    f.emplace_back(QStringLiteral("firstNameInput"), formText(r.firstName));
    f.emplace_back(QStringLiteral("gender"), formText(kids ? QStringLiteral("kids") : r.gender));
    f.emplace_back(QStringLiteral("imageStyleGPT"), core::FormValue(core::LocalFile{r.imageFile}));
    if (kids) {
        // For kids each list travels as one field joined by commas, so two choices "a" and "b"
        // give a single preferences field "a,b". A value that itself holds a comma could not be
        // told apart from two values.
        f.emplace_back(QStringLiteral("preferences"), formText(r.preferences.join(u',')));
        f.emplace_back(QStringLiteral("clothes_type"), formText(r.clothingTypes.join(u',')));
        f.emplace_back(QStringLiteral("kidName"), formText(r.kidName));
        f.emplace_back(QStringLiteral("relationship"), formText(r.kidRelationship));
        // An absent age still sends the field, with empty text, so the set of kids fields is the
        // same for every request.
        f.emplace_back(QStringLiteral("age"), formText(r.kidAge.value_or(QString())));
    } else {
        // For adults the field name is repeated once per choice: "a" and "b" give two preferences
        // fields, and an empty list gives no such field at all.
        for (const QString& p : r.preferences) f.emplace_back(QStringLiteral("preferences"), formText(p));
        for (const QString& c : r.clothingTypes) f.emplace_back(QStringLiteral("clothes_type"), formText(c));
        f.emplace_back(QStringLiteral("weight"), formText(r.weightLbs.value_or(QString())));
        f.emplace_back(QStringLiteral("ft"), formText(r.heightFeet.value_or(QString())));
        f.emplace_back(QStringLiteral("In"), formText(r.heightInches.value_or(QString())));
        f.emplace_back(QStringLiteral("shape"), formText(r.bodyShape.value_or(QString())));
    }
    // The flag goes through the encoder as the text "1" or "0", never as a bare boolean.
    f.emplace_back(QStringLiteral("sub"),
                   formText(_encoder(accountFlag ? QStringLiteral("1") : QStringLiteral("0"))));
    // Named before the await (g++ 12).
    QCoro::Task<Json> posting =
        assistant_kit::postMultipart(*_client, QStringLiteral("app/redesignStyle"), std::move(f));
    const Json body = co_await posting;
    if (auto parsed = tryParseRedesign(body, _apiBase)) co_return *parsed;
    // Reached when the body is no map and no JSON text of one. The success flag keeps its default
    // of false, and the image and products stay empty.
    StyleRedesignResultEntity unexpected;
    unexpected.message = QStringLiteral("Unexpected response from server.");
    co_return unexpected;
}

// A body of the wrong shape gives an empty list, so the caller can't tell it from a user without
// history.
QCoro::Task<QList<StyleHistoryItemEntity>> GptStyleRemoteDataSourceImpl::fetchHistory(QString uid) {
    QCoro::Task<Json> posting = assistant_kit::postMultipart(*_client, QStringLiteral("getStyleImages"),
                                                             {{QStringLiteral("uid"), formText(uid)}});
    const Json body = co_await posting;
    co_return readHistory(body);
}

QCoro::Task<std::optional<QByteArray>> GptStyleRemoteDataSourceImpl::downloadRemoteImageBytes(QString url) {
    // A plain GET without login headers, and only of web addresses.
    if (!isUsableLookImage(url) || url.startsWith(QStringLiteral("data:"))) co_return std::nullopt;
    // Declared before the reply so that it is destroyed after it; the reply must not outlive its
    // manager.
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    // A redirect from https down to http is refused and ends the reply with an error, which the
    // check below turns into none.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Stops an oversized transfer while it runs instead of taking it all in first. The abort
    // leaves an error on the reply, so the check below returns none.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [r = reply.get()](qint64 got, qint64) {
                         if (got > kMaxImageBytes) r->abort();
                     });
    co_await qCoro(reply.get()).waitForFinished(std::chrono::seconds(60));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // When no HTTP status was received the attribute converts to 0, which falls outside 200 to 299
    // and is refused too.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) co_return std::nullopt;
    QByteArray bytes = reply->readAll();
    // The cap is inclusive: exactly 26,214,400 bytes pass, one more does not.
    if (bytes.isEmpty() || bytes.size() > kMaxImageBytes) co_return std::nullopt;
    co_return bytes;
}

}  // namespace tovik::gpt_style
