/*
 * Turns each picture tool and gallery action into a multipart form post and reads the JSON reply
 * into a result. The five tool methods build only their own options and hand them to runTool,
 * which adds the identity, the picture and the action code, and then posts. History, detail and
 * deletion skip runTool and post a single field. Everything goes out through postForm, and the
 * client is the only state the calls share.
 */
#include "features/gpt_improve/data/gpt_improve_remote_data_source.h"

#include "core/network/api_client.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/photo_files.h"
#include "features/assistant_kit/domain/picture_kind.h"
#include "features/gpt_improve/data/improve_reply_readers.h"
#include "platform/json/json.h"

#include <QFileInfo>

namespace tovik::gpt_improve {
namespace {

using assistant_kit::formText;

// The arguments are taken by value so that they live in the coroutine's frame while it waits; the
// shared pointer keeps the client alive until the post has ended.
QCoro::Task<Json> postForm(std::shared_ptr<core::IApiClient> client, QString path, core::FormFields fields) {
    // What a lambda coroutine captures lives in the lambda object, not in the coroutine's frame.
    // The lambda therefore has to outlive the post, and it is moved into guardParsedCall for that.
    auto call = [client, path, fields = std::move(fields)]() mutable -> QCoro::Task<Json> {
        QCoro::Task<Json> posting = assistant_kit::postMultipart(*client, path, fields);
        co_return co_await posting;
    };
    // A rejected answer's body is read like a reply; no body gives null, then an empty map.
    QCoro::Task<Json> guarded = core::guardParsedCall(std::move(call), false);
    co_return co_await guarded;
}

}  // namespace

GptImproveRemoteDataSourceImpl::GptImproveRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> client)
    : _client(std::move(client)) {}

// The form is built in a fixed order: the identity, the picture if the tool takes one, the tool's
// options as given, and the action code last.
QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::runTool(
    ImproveToolType tool, assistant_kit::AssistantIdentity id, QString imageFile, Fields options) {
    core::FormFields f;
    f.emplace_back(QStringLiteral("auth"), formText(id.auth));
    f.emplace_back(QStringLiteral("sub"), formText(id.sub));
    f.emplace_back(QStringLiteral("uid"), formText(id.uid));
    if (takesImage(tool)) {
        // The limit holds for the bytes that are sent, read once here (not what a check saw earlier).
        assistant_kit::PhotoRead photo = assistant_kit::readPhotoFile(imageFile, kMaxImageBytes);
        // A picture that cannot be read or is over the limit ends the call before anything is
        // posted. The caller gets a normal result with the status "error" and the reason, not an
        // exception.
        if (!photo.error.isEmpty()) {
            ImproveImageResultEntity refused;
            refused.status = QStringLiteral("error");
            refused.error = photo.error;
            co_return refused;
        }
        // The media type comes from the bytes and not from the file's extension. It must be worked
        // out before the next statement, which moves the bytes away.
        const QByteArray type = assistant_kit::pictureKindOf(photo.bytes).mediaType;
        // Only the last part of the path is sent as the name, so /home/me/cat.png goes out as
        // cat.png.
        f.emplace_back(
            QStringLiteral("file"),
            core::FormValue(core::FileBytes{std::move(photo.bytes), QFileInfo(imageFile).fileName(), type}));
    }
    for (auto& [k, v] : options) f.emplace_back(k, formText(v));
    f.emplace_back(QStringLiteral("imageprocessaction"), formText(actionCodeOf(tool)));
    QCoro::Task<Json> posting = postForm(_client, endpointOf(tool), std::move(f));
    const Json reply = co_await posting;
    // A tool's reply is normalized before it is read; the gallery calls below pass theirs to the
    // readers as it came.
    co_return readImproveResult(normalizeImproveReply(reply));
}

// The mode fills two fields, its own name and the kind of colour. The colour itself is sent in
// every mode.
QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::removeBackground(
    assistant_kit::AssistantIdentity id, QColor fill, QString imageFile, BgRemovalMode mode) {
    Fields o{{QStringLiteral("type"), wireOf(mode)},
             {QStringLiteral("color_type"), colorTypeOf(mode)},
             {QStringLiteral("color"), colorText(fill)}};
    // The options are complete before the arguments are moved into runTool; after this line they
    // must not be used again.
    QCoro::Task<ImproveImageResultEntity> running =
        runTool(ImproveToolType::removeBackground, std::move(id), std::move(imageFile), std::move(o));
    co_return co_await running;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::improveQuality(
    assistant_kit::AssistantIdentity id, bool decompress, QString imageFile, QualityEnhanceMode mode) {
    // The form carries text only, so the flag is turned into a word first.
    Fields o{{QStringLiteral("mode"), wireOf(mode)},
             {QStringLiteral("decompress"), decompressText(decompress)}};
    QCoro::Task<ImproveImageResultEntity> running =
        runTool(ImproveToolType::improveQuality, std::move(id), std::move(imageFile), std::move(o));
    co_return co_await running;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::blurBackground(
    assistant_kit::AssistantIdentity id, BlurCategory category, QString imageFile, BlurLevel level,
    QualityEnhanceMode quality, BlurStyle style) {
    // The field names differ from the parameter names: the quality goes out as mode and the style
    // as type. Swapping the two would still compile, as both are sent as plain text.
    Fields o{{QStringLiteral("mode"), wireOf(quality)},
             {QStringLiteral("category"), wireOf(category)},
             {QStringLiteral("level"), wireOf(level)},
             {QStringLiteral("type"), wireOf(style)}};
    QCoro::Task<ImproveImageResultEntity> running =
        runTool(ImproveToolType::blurBackground, std::move(id), std::move(imageFile), std::move(o));
    co_return co_await running;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::aiEdit(
    assistant_kit::AssistantIdentity id, QString imageFile, QString instruction) {
    Fields o{{QStringLiteral("instruction"), instruction}};
    QCoro::Task<ImproveImageResultEntity> running =
        runTool(ImproveToolType::aiEdit, std::move(id), std::move(imageFile), std::move(o));
    co_return co_await running;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRemoteDataSourceImpl::createImage(
    assistant_kit::AssistantIdentity id, QString prompt) {
    // The prompt travels in the same field that aiEdit uses, so the server tells the two apart by
    // the address and the action code.
    Fields o{{QStringLiteral("instruction"), prompt}};
    QCoro::Task<ImproveImageResultEntity> running =
        runTool(ImproveToolType::createImage, std::move(id), QString(), std::move(o));
    co_return co_await running;
}

QCoro::Task<QList<ImproveImageHistoryItemEntity>> GptImproveRemoteDataSourceImpl::fetchHistory(
    QString userId) {
    QCoro::Task<Json> posting = postForm(_client, QStringLiteral("app/get_allimages"),
                                         {{QStringLiteral("user_id"), formText(userId)}});
    const Json reply = co_await posting;
    co_return readImproveHistory(reply);
}

QCoro::Task<ImproveImageDetailEntity> GptImproveRemoteDataSourceImpl::getImageDetail(QString id) {
    // The picture's id is called imgid here but id in the deletion request, so the two forms
    // cannot be shared.
    QCoro::Task<Json> posting =
        postForm(_client, QStringLiteral("app/get_image_url"), {{QStringLiteral("imgid"), formText(id)}});
    const Json reply = co_await posting;
    co_return readImproveDetail(reply);
}

QCoro::Task<bool> GptImproveRemoteDataSourceImpl::deleteImage(QString id) {
    QCoro::Task<Json> posting =
        postForm(_client, QStringLiteral("app/del_image_url"), {{QStringLiteral("id"), formText(id)}});
    const Json reply = co_await posting;
    // The answer comes from what the reply says, so a post that merely went through does not count
    // as a deletion.
    co_return isDeletionConfirmed(reply);
}

}  // namespace tovik::gpt_improve
