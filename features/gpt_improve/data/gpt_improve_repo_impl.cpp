#include "features/gpt_improve/data/gpt_improve_repo_impl.h"

namespace tovik::gpt_improve {

GptImproveRepoImpl::GptImproveRepoImpl(std::shared_ptr<GptImproveRemoteDataSource> source,
                                       std::function<bool()> accountFlag, std::function<QString()> uid,
                                       std::function<QString()> userId, FlagEncoder encoder)
    : _source(std::move(source)),
      _accountFlag(std::move(accountFlag)),
      _uid(std::move(uid)),
      _userId(std::move(userId)),
      _encoder(std::move(encoder)) {
    if (!_encoder) _encoder = [](const QString& t) { return t; };
}

ImproveIdentity GptImproveRepoImpl::identity() const {
    const QString flag = _accountFlag && _accountFlag() ? QStringLiteral("1") : QStringLiteral("0");
    const QString encoded = _encoder(flag);
    return {encoded, encoded, _uid ? _uid() : QString()};
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::removeBackground(QColor fill, QString imageFile,
                                                                           BgRemovalMode mode) {
    QCoro::Task<ImproveImageResultEntity> t = _source->removeBackground(identity(), fill, std::move(imageFile), mode);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::improveQuality(bool decompress, QString imageFile,
                                                                         QualityEnhanceMode mode) {
    QCoro::Task<ImproveImageResultEntity> t = _source->improveQuality(identity(), decompress, std::move(imageFile), mode);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::blurBackground(BlurCategory category, QString imageFile,
                                                                         BlurLevel level, QualityEnhanceMode quality,
                                                                         BlurStyle style) {
    QCoro::Task<ImproveImageResultEntity> t =
        _source->blurBackground(identity(), category, std::move(imageFile), level, quality, style);
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::aiEdit(QString imageFile, QString instruction) {
    QCoro::Task<ImproveImageResultEntity> t = _source->aiEdit(identity(), std::move(imageFile), std::move(instruction));
    co_return co_await t;
}

QCoro::Task<ImproveImageResultEntity> GptImproveRepoImpl::createImage(QString prompt) {
    QCoro::Task<ImproveImageResultEntity> t = _source->createImage(identity(), std::move(prompt));
    co_return co_await t;
}

QCoro::Task<QList<ImproveImageHistoryItemEntity>> GptImproveRepoImpl::fetchHistory() {
    QCoro::Task<QList<ImproveImageHistoryItemEntity>> t = _source->fetchHistory(_userId ? _userId() : QString());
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

void GptImproveRepoImpl::updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid,
                                         std::function<QString()> userId) {
    _accountFlag = std::move(accountFlag);
    _uid = std::move(uid);
    _userId = std::move(userId);
}

}  // namespace tovik::gpt_improve
