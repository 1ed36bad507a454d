/*
 * Forwards the repository's calls to the remote source, adding the uid and account flag that two
 * callbacks supply. Earlier pictures come back as bytes or as the path of a temporary file, and a
 * finished look is saved through an injected function. Callbacks and save function may each be
 * empty, and every use checks for that first.
 */
#include "features/gpt_style/data/gpt_style_repo_impl.h"

#include "core/storage/new_file_writer.h"

#include <QDateTime>

namespace tovik::gpt_style {

GptStyleRepoImpl::GptStyleRepoImpl(std::shared_ptr<GptStyleRemoteDataSource> source,
                                   std::function<bool()> accountFlag, std::function<QString()> uid,
                                   SaveBytes save)
    : _source(std::move(source)),
      _accountFlag(std::move(accountFlag)),
      _uid(std::move(uid)),
      _save(std::move(save)) {}

// Both callbacks are read before the first await, so a change of user while the request runs
// doesn't alter it. Without callbacks the uid is empty and the flag false.
QCoro::Task<StyleRedesignResultEntity> GptStyleRepoImpl::redesignStyle(StyleRedesignRequest request) {
    const QString uid = _uid ? _uid() : QString();
    const bool flag = _accountFlag && _accountFlag();
    QCoro::Task<StyleRedesignResultEntity> sending = _source->redesignStyle(std::move(request), uid, flag);
    co_return co_await sending;
}

QCoro::Task<QList<StyleHistoryItemEntity>> GptStyleRepoImpl::fetchHistory() {
    QCoro::Task<QList<StyleHistoryItemEntity>> fetching = _source->fetchHistory(_uid ? _uid() : QString());
    co_return co_await fetching;
}

QCoro::Task<std::optional<QByteArray>> GptStyleRepoImpl::downloadRemoteImageBytes(QString url) {
    QCoro::Task<std::optional<QByteArray>> fetching = _source->downloadRemoteImageBytes(std::move(url));
    co_return co_await fetching;
}

// The returned path is good only while this repository lives, because QTemporaryDir deletes its
// folder when it is destroyed.
QCoro::Task<std::optional<QString>> GptStyleRepoImpl::downloadRemoteImageToTempFile(QString url) {
    QCoro::Task<std::optional<QByteArray>> fetching = _source->downloadRemoteImageBytes(std::move(url));
    const std::optional<QByteArray> bytes = co_await fetching;
    // Checked before the folder is made, so a failed download leaves nothing on the disk.
    if (!bytes || bytes->isEmpty()) co_return std::nullopt;
    // A private folder (0700) of this run; the file is made new, never opened over another, and
    // takes its name only once every byte is on the disk (a full disk leaves no cut photo to send).
    if (!_temp) _temp = std::make_unique<QTemporaryDir>();
    // False when the folder could not be created, for instance in an unwritable temporary
    // location.
    if (!_temp->isValid()) co_return std::nullopt;
    co_return core::writeNewFile(_temp->path(),
                                 QStringLiteral("style_gpt_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch()), *bytes);
}

// The file name is the given name plus local date and time: "look" saved at 14:05:09 ends in
// "_140509". The extension is passed on its own and must not be part of the name.
QCoro::Task<std::optional<QString>> GptStyleRepoImpl::downloadImage(QByteArray bytes, QString name) {
    if (!_save) co_return std::nullopt;
    const QString fileName =
        name + QLatin1Char('_') + QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyy_HHmmss"));
    QCoro::Task<std::optional<QString>> saving = _save(std::move(bytes), QStringLiteral("jpg"), fileName);
    co_return co_await saving;
}

// Replaces both callbacks together, so later requests take the uid and the flag from the same
// pair.
void GptStyleRepoImpl::updateProviders(std::function<bool()> accountFlag, std::function<QString()> uid) {
    _accountFlag = std::move(accountFlag);
    _uid = std::move(uid);
}

}  // namespace tovik::gpt_style
