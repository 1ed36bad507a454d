/*
 * Forwards each repository call to the remote data source, adding what the caller does not supply:
 * the identity for the five tool runs, the user id for the history. Both come from provider
 * functions kept in _p, which the constructor fills and updateProviders can replace later. Detail
 * and deletion pass their record id straight through. No method catches anything, so an exception
 * from the source reaches whoever awaits the repository's task.
 */
#include "features/gpt_improve/data/gpt_improve_repo_impl.h"

namespace tovik::gpt_improve {

GptImproveRepoImpl::GptImproveRepoImpl(std::shared_ptr<GptImproveRemoteDataSource> source,
                                       std::function<bool()> accountFlag, std::function<QString()> uid,
                                       std::function<QString()> userId, FlagEncoder encoder)
    : _source(std::move(source)) {
    // The server reads the account flag as both auth and sub, encoded alike.
    _p.authEncryptor = encoder;
    // Moved only after the copy above. In the opposite order authEncryptor would be copied from a
    // moved-from function.
    _p.subEncryptor = std::move(encoder);
    // Uses the same path as a later replacement, so the three providers are assigned in one place.
    updateProviders(std::move(accountFlag), std::move(uid), std::move(userId));
}

// Builds a new value from the current providers at each call and caches nothing, so a changed
// account or uid is seen by the next tool run.
assistant_kit::AssistantIdentity GptImproveRepoImpl::identity() const {
    return assistant_kit::identityOf(_p, assistant_kit::AuthFlag::account);
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::removeBackground(QColor fill, QString imageFile,
                                                                           BgRemovalMode mode) {
    // The identity is read as the arguments are built, before the await, and no member is touched
    // after it. The file text is moved into the call and must not be used below; the other tool
    // methods follow the same pattern.
    QCoro::Task<ImproveImageResultEntity> t =
        _source->removeBackground(identity(), fill, std::move(imageFile), mode);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::improveQuality(bool decompress, QString imageFile,
                                                                         QualityEnhanceMode mode) {
    QCoro::Task<ImproveImageResultEntity> t =
        _source->improveQuality(identity(), decompress, std::move(imageFile), mode);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::blurBackground(BlurCategory category,
                                                                         QString imageFile, BlurLevel level,
                                                                         QualityEnhanceMode quality,
                                                                         BlurStyle style) {
    QCoro::Task<ImproveImageResultEntity> t =
        _source->blurBackground(identity(), category, std::move(imageFile), level, quality, style);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::aiEdit(QString imageFile, QString instruction) {
    QCoro::Task<ImproveImageResultEntity> t =
        _source->aiEdit(identity(), std::move(imageFile), std::move(instruction));
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::createImage(QString prompt) {
    QCoro::Task<ImproveImageResultEntity> t = _source->createImage(identity(), std::move(prompt));
    co_return co_await t;
}

QCoro::Task<QList<ImproveImageHistoryItemEntity>> GptImproveRepoImpl::fetchHistory() {
    // Calling an empty std::function throws std::bad_function_call, so without a provider an empty
    // user id is sent instead.
    QCoro::Task<QList<ImproveImageHistoryItemEntity>> t =
        _source->fetchHistory(_p.userId ? _p.userId() : QString());
    co_return co_await t;
}

QCoro::Task<ImproveImageDetailEntity> GptImproveRepoImpl::getImageDetail(QString id) {
    QCoro::Task<ImproveImageDetailEntity> t = _source->getImageDetail(std::move(id));
    co_return co_await t;
}

QCoro::Task<bool> GptImproveRepoImpl::deleteImage(QString id) {
    QCoro::Task<bool> t = _source->deleteImage(std::move(id));
    co_return co_await t;
}

// Replaces all three providers together; an empty function passed here overwrites the old one. The
// encoders and the source stay as constructed, and requests already started keep the identity they
// were handed.
void GptImproveRepoImpl::updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid,
                                         std::function<QString()> userId) {
    _p.accountFlag = std::move(accountFlag);
    _p.uid = std::move(uid);
    _p.userId = std::move(userId);
}

}  // namespace tovik::gpt_improve
