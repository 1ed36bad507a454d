/*
 * Sends the four room-redesign requests and hands back checked JSON, lists of rows or a yes/no
 * answer. Each method builds its body, asks the identity functions for the current values, posts
 * through the shared client and passes the reply to a reader from design_readers. A redesign goes
 * out as a multipart form with the photo, while the other three post a small JSON body. Failures
 * of a redesign surface as DesignException when the returned task is awaited.
 */
#include "features/gpt_design/data/gpt_design_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/photo_files.h"
#include "features/gpt_design/data/design_readers.h"
#include "platform/json/json.h"

#include <QFileInfo>

namespace tovik::gpt_design {
namespace {

using assistant_kit::formText;

}  // namespace

// The identity functions are stored, not their results, so each request carries the values current
// at the time it is built.
GptDesignRemoteDataSourceImpl::GptDesignRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client,
                                                             std::function<QString()> uid,
                                                             std::function<QString()> sub)
    : _client(std::move(client)), _uid(std::move(uid)), _sub(std::move(sub)) {}

QCoro::Task<Json> GptDesignRemoteDataSourceImpl::generateRedesign(DesignCategory category, QString palette,
                                                                  QString photoFile, Progress progress,
                                                                  bool removeFurniture, QString roomType,
                                                                  QString style) {
    // The limit holds for the bytes that go out, read here once.
    assistant_kit::PhotoRead photo = assistant_kit::readPhotoFile(photoFile, kMaxPhotoBytes);
    // A read error, including a photo over the limit, ends the call before any request is posted.
    if (!photo.error.isEmpty()) throw DesignException(photo.error);
    core::FormFields f;
    // The bytes are moved into the form to avoid copying up to 5 MiB, so photo.bytes must not be
    // read after this. The name and type come from the path, which is still intact.
    f.emplace_back(QStringLiteral("imageVeviraDER"),
                   core::FormValue(core::FileBytes{std::move(photo.bytes), QFileInfo(photoFile).fileName(),
                                                   photoMediaType(photoFile)}));
    f.emplace_back(QStringLiteral("room_type"), formText(roomType.toLower()));
    f.emplace_back(QStringLiteral("house_area"), formText(nameOf(category)));
    // An empty style leaves the field out altogether, whereas the other text fields are sent even
    // when empty.
    if (!style.isEmpty()) f.emplace_back(QStringLiteral("style"), formText(style.toLower()));
    // Sent in wire form, for example "Warm Earth Tones" as "warm-earth-tones".
    f.emplace_back(QStringLiteral("color_palette"), formText(paletteWireOf(palette)));
    f.emplace_back(QStringLiteral("remove_furniture"),
                   formText(removeFurniture ? QStringLiteral("1") : QStringLiteral("0")));
    // Calling an empty std::function would throw, so a missing provider sends empty text instead.
    f.emplace_back(QStringLiteral("uid"), formText(_uid ? _uid() : QString()));
    f.emplace_back(QStringLiteral("sub"), formText(_sub ? _sub() : QString()));
    QCoro::Task<Json> posting = assistant_kit::postMultipart(*_client, QStringLiteral("app/redesign_v2"),
                                                             std::move(f), std::move(progress));
    const Json reply = co_await posting;
    // A JSON null becomes an absent reply; checkRedesignReply reports both as no response.
    co_return checkRedesignReply(reply.is_null() ? std::nullopt : std::optional<Json>(reply));
}

// An unexpected reply shape comes back as an empty list, so the caller cannot tell it from an
// empty history.
QCoro::Task<QList<Json>> GptDesignRemoteDataSourceImpl::fetchHistory() {
    core::PostOptions o;
    o.body = Json{{"uid", json::toStdString(_uid ? _uid() : QString())}};
    QCoro::Task<Json> posting = _client->post(QStringLiteral("getDesignHistory"), std::move(o));
    const Json reply = co_await posting;
    co_return readHistoryMaps(reply);
}

// False means the server answered without confirming.
QCoro::Task<bool> GptDesignRemoteDataSourceImpl::submitFeedback(QString action, std::optional<QString> email,
                                                                std::optional<QString> feedback,
                                                                QString imageId) {
    Json body{{"uid", json::toStdString(_uid ? _uid() : QString())},
              {"image_id", json::toStdString(imageId)},
              {"action", json::toStdString(action)}};
    // The optional texts are added only when they hold something, so the server sees no empty
    // "feedback" or "email" key.
    if (feedback && !feedback->isEmpty()) body["feedback"] = json::toStdString(*feedback);
    if (email && !email->isEmpty()) body["email"] = json::toStdString(*email);
    core::PostOptions o;
    o.body = std::move(body);
    QCoro::Task<Json> posting = _client->post(QStringLiteral("addImageFeedback"), std::move(o));
    const Json reply = co_await posting;
    co_return isConfirmed(reply);
}

// All ids go out in one request and share one answer; there is no result per image.
QCoro::Task<bool> GptDesignRemoteDataSourceImpl::deleteHistory(QStringList imageIds) {
    core::PostOptions o;
    o.body = Json{{"uid", json::toStdString(_uid ? _uid() : QString())},
                  {"image_ids", json::stringArray(imageIds)}};
    QCoro::Task<Json> posting = _client->post(QStringLiteral("deleteDesignImages"), std::move(o));
    const Json reply = co_await posting;
    // Only a confirming status counts: a refused deletion keeps the design listed.
    co_return isConfirmed(reply);
}

}  // namespace tovik::gpt_design
