/*
 * Connects the face repository to the network and the save dialog. For a look the repository
 * builds the form, the data source posts it, and the readers in face_wire turn the JSON into
 * entities. Errors from posting and reading pass on to the awaiting caller, while a picture that
 * cannot be fetched becomes an empty optional.
 */
#include "features/gpt_face/data/gpt_face_repo_impl.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/services/platform_share.h"
#include "features/assistant_kit/data/direct_addresses.h"
#include "features/assistant_kit/data/form_posts.h"
#include "features/assistant_kit/data/plain_download.h"

#include <QDateTime>

namespace tovik::gpt_face {

// Trims just as fetchPicture does before its request, so the address that is checked is the
// address that is fetched.
bool facePictureAddressAllowed(const QString& address) {
    return assistant_kit::directFetchAllowed(address.trimmed());
}

QCoro::Task<Json> GptFaceRemoteDataSourceImpl::redesignFace(core::FormFields form) {
    return postMultipart(QStringLiteral("app/zeriZUR"), std::move(form));
}

QCoro::Task<Json> GptFaceRemoteDataSourceImpl::fetchHistory(QString uid) {
    return postMultipart(QStringLiteral("getZeriZURImages"),
                         {{QStringLiteral("uid"), assistant_kit::formText(uid)}});
}

QCoro::Task<std::optional<QByteArray>> GptFaceRemoteDataSourceImpl::fetchPicture(QString url) {
    // A refused address gives none before any request is made.
    if (!facePictureAddressAllowed(url)) co_return std::nullopt;
    // Whatever is thrown while fetching ends as none, the same result as a 404 or an empty body,
    // so callers have one failure case to handle.
    try {
        QCoro::Task<core::ApiDownload> getting =
            downloads().getRawUpTo(url.trimmed(), false, assistant_kit::kMaxPictureDownload);
        const core::ApiDownload d = co_await getting;
        if (d.statusCode == 200 && !d.bytes.isEmpty()) co_return d.bytes;
    } catch (...) {
    }
    co_return std::nullopt;
}

GptFaceRepoImpl::GptFaceRepoImpl(std::shared_ptr<GptFaceRemoteDataSource> source,
                                 assistant_kit::AssistantProviders providers,
                                 std::shared_ptr<core::SaveFileDialog> save)
    : _source(std::move(source)), _p(std::move(providers)), _save(std::move(save)) {}

QCoro::Task<FaceRedesignResultEntity> GptFaceRepoImpl::redesignFace(QString imagePath, FaceLookInput input) {
    // Asked at each call, so a change of account needs no new repository. Without a uid provider
    // an empty uid is sent.
    const QString uid = _p.uid ? _p.uid() : QString();
    const QString sub = assistant_kit::identityOf(_p).sub;
    QCoro::Task<Json> posting = _source->redesignFace(faceLookForm(uid, imagePath, input, sub));
    const Json reply = co_await posting;
    co_return readLookReply(reply);
}

QCoro::Task<QList<FaceHistoryItemEntity>> GptFaceRepoImpl::fetchHistory() {
    QCoro::Task<Json> posting = _source->fetchHistory(_p.uid ? _p.uid() : QString());
    const Json reply = co_await posting;
    co_return readHistoryReply(reply);
}

QCoro::Task<std::optional<QByteArray>> GptFaceRepoImpl::fetchPicture(QString url) {
    QCoro::Task<std::optional<QByteArray>> getting = _source->fetchPicture(std::move(url));
    co_return co_await getting;
}

// The month comes first and the time ends at seconds: a save at 14:07:09 ends in "_140709", and
// two saves within one second get the same name.
QString GptFaceRepoImpl::saveName(const QString& prefix, const QDateTime& now) {
    return prefix + QLatin1Char('_') + now.toString(QStringLiteral("MMddyyyy_HHmmss"));
}

QCoro::Task<std::optional<QString>> GptFaceRepoImpl::downloadImage(QByteArray bytes, QString prefix) {
    // Throws instead of returning none, because none already means that the user cancelled.
    if (!_save) throw std::runtime_error("no save dialog");
    // The name carries no extension; "jpg" is passed beside it. The bytes are handed over without
    // any conversion here.
    QCoro::Task<std::optional<QString>> saving =
        _save->save(QStringLiteral("Save look"), saveName(prefix, QDateTime::currentDateTime()),
                    QStringLiteral("jpg"), std::move(bytes));
    co_return co_await saving;
}

}  // namespace tovik::gpt_face
