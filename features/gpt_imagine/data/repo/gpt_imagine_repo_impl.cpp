/*
 * Turns calls from the state holder into requests on the remote data source and its replies into
 * entities. The identity providers are called at the start of a request, so a changed session
 * takes effect on the next one without rebuilding the repository. A refused generation comes back
 * as an ordinary result, while a failed video job is thrown. The showcase is built locally from a
 * fixed table and needs no request.
 */
#include "features/gpt_imagine/data/repo/gpt_imagine_repo_impl.h"

#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "core/security/app_encryption.h"
#include "features/answer/public/video_state.h"
#include "features/gpt_imagine/data/imagine_reply_readers.h"

#include <algorithm>

namespace tovik::gpt_imagine {
namespace {

// An unset provider counts as an empty text; calling an empty std::function would throw instead.
QString valueOf(const TextProvider& p) {
    return p ? p() : QString();
}

}  // namespace

QString storedKey() {
    return core::encryptedAddressKey();
}

QString showcaseMediaBase() {
    QString base = qEnvironmentVariable("TOVIK_IMAGINE_SHOWCASE_URL").trimmed();
    if (base.isEmpty()) base = core::ApiUrl::baseUrl();
    // The slash is added because showcaseItems joins its relative paths straight onto the base. An
    // empty base stays empty, so the paths then remain relative.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

QList<ImagineShowcaseItemEntity> showcaseItems(const QString& base) {
    static const std::pair<int, const char*> kTable[] = {
        {19, "Cinematic Nature"}, {1, "Neon Metropolis"},  {23, "Cosmic Horizon"}, {6, "Futuristic Highway"},
        {11, "Fantasy Creature"}, {21, "Astral Portal"},   {12, "Cyberpunk Alley"}, {15, "Dynamic Motion"},
        {16, "Epic Landscape"},   {22, "Vibrant Dreams"}};
    QList<ImagineShowcaseItemEntity> out;
    // Poster and video share one number: 19 gives video-19.jpg and video-19.mp4. The table's order
    // is the order of the returned list.
    for (const auto& [number, label] : kTable)
        out.append({base + QStringLiteral("VuvazurAZA/video-posters/Images/video-%1.jpg").arg(number),
                    base + QStringLiteral("VuvazurAZA/videos/video-%1.mp4").arg(number), QString::fromUtf8(label)});
    return out;
}

GptImagineRepoImpl::GptImagineRepoImpl(std::shared_ptr<GptImagineRemoteDataSource> source,
                                       ImagineProviders providers, QString showcaseBase)
    : _source(std::move(source)), _p(std::move(providers)), _showcaseBase(std::move(showcaseBase)) {
    if (!_p.key) _p.key = storedKey;
}

QCoro::Task<ImagineGenerationResultEntity> GptImagineRepoImpl::generateVideo(QString imagePath, QString prompt) {
    const QString uidValue = valueOf(_p.uid), userIdValue = valueOf(_p.userId);
    ImagineSubmission s;
    s.imagePath = std::move(imagePath);
    s.prompt = std::move(prompt);
    // Each id stands in for the other when one is missing: an empty uid with user id "7" sends "7"
    // for both. When both are empty, both are sent empty.
    s.uid = !uidValue.isEmpty() ? uidValue : userIdValue;
    s.userId = !userIdValue.isEmpty() ? userIdValue : s.uid;
    s.key = valueOf(_p.key);
    s.accountFlag = _p.accountFlag && _p.accountFlag();
    // The refusal's body and message are copied out here because the exception object ends with
    // its handler. Exceptions of other types are not caught and reach the caller.
    Json body;
    QString exceptionMessage;
    try {
        QCoro::Task<Json> submitting = _source->submitImageToVideo(std::move(s));
        const Json reply = co_await submitting;
        co_return readGenerationReply(reply);
    } catch (const core::ServerException& e) {
        body = e.data();
        exceptionMessage = e.message();
    }
    co_return readRejectedGeneration(body, exceptionMessage);
}

QCoro::Task<std::optional<QString>> GptImagineRepoImpl::pollVideoStatus(QString videoJobId) {
    QCoro::Task<Json> checking = _source->checkVideoUrl(std::move(videoJobId));
    const answer::VideoState state = answer::readVideoState(co_await checking);
    // The three states map to three outcomes the poller tells apart: an exception ends the job, an
    // address finishes it, and no value means ask again.
    if (state.kind == answer::VideoState::Kind::failed) throw core::ServerException(state.message);
    if (state.kind == answer::VideoState::Kind::ready) co_return state.videoUrl;
    // An address this application does not fetch leaves the job rendering until its polls run out.
    co_return std::nullopt;
}

QCoro::Task<QList<ImagineCreationEntity>> GptImagineRepoImpl::fetchCreations() {
    const QString userIdValue = valueOf(_p.userId);
    // The user id comes first here and the uid is only the fallback. With neither there is no
    // history to ask for, so the result is an empty list without a request.
    const QString historyId = !userIdValue.isEmpty() ? userIdValue : valueOf(_p.uid);
    if (historyId.isEmpty()) co_return {};
    QCoro::Task<QList<ImagineCreationEntity>> fetching = _source->fetchCreations(historyId);
    QList<ImagineCreationEntity> list = co_await fetching;
    std::reverse(list.begin(), list.end());
    co_return list;
}

QList<ImagineShowcaseItemEntity> GptImagineRepoImpl::fetchShowcase() const {
    return showcaseItems(_showcaseBase);
}

void GptImagineRepoImpl::updateProviders(FlagProvider accountFlag, TextProvider uid, TextProvider userId) {
    _p.accountFlag = std::move(accountFlag);
    _p.uid = std::move(uid);
    _p.userId = std::move(userId);
    // A key provider given to the constructor therefore lasts only until the first update.
    _p.key = storedKey;
}

}  // namespace tovik::gpt_imagine
