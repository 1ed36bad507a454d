/*
 * Sits between the remote source and the callers, turning JSON into entities and saving pictures
 * under a dated name. A redesign or history call awaits the source and then runs the readers on
 * the reply, while feedback and deletion pass the source's answer straight on. Saving does not
 * touch the source: it goes from the bytes to the save function. Exceptions from the source or the
 * readers are not caught here, so they reach whoever awaits the task.
 */
#include "features/gpt_design/data/gpt_design_repo_impl.h"

#include "features/assistant_kit/domain/picture_kind.h"
#include "features/gpt_design/data/design_readers.h"
#include "platform/json/json.h"

namespace tovik::gpt_design {

GptDesignRepoImpl::GptDesignRepoImpl(std::shared_ptr<GptDesignRemoteDataSource> source, SaveWithDialog save,
                                     std::function<QDateTime()> now)
    : _source(std::move(source)), _save(std::move(save)), _now(std::move(now)) {
    // Ensures _now can be called without a check in the methods below.
    if (!_now) _now = [] { return QDateTime::currentDateTime(); };
}

QCoro::Task<GeneratedDesignEntity> GptDesignRepoImpl::generateRedesign(
    DesignCategory category, QString palette, QString photoFile, std::function<void(qint64, qint64)> progress,
    bool removeFurniture, QString roomType, QString style) {
    // Room type, style and palette are copied, not moved, because they are needed again after the
    // reply to fill the entity. The photo path and progress function are not, so they are moved.
    QCoro::Task<Json> sending = _source->generateRedesign(
        category, palette, std::move(photoFile), std::move(progress), removeFurniture, roomType, style);
    const Json reply = co_await sending;
    // The clock is read after the reply has arrived; its value matters only when the server gave
    // no image id.
    co_return readGeneratedDesign(reply, roomType, style, palette, _now().toMSecsSinceEpoch());
}

QCoro::Task<QList<DesignHistoryEntity>> GptDesignRepoImpl::fetchHistory() {
    QCoro::Task<QList<Json>> fetching = _source->fetchHistory();
    const QList<Json> maps = co_await fetching;
    QList<DesignHistoryEntity> out;
    for (const Json& m : maps) out.append(readHistoryEntry(m));
    co_return out;
}

QCoro::Task<bool> GptDesignRepoImpl::submitFeedback(QString action, std::optional<QString> email,
                                                    std::optional<QString> feedback, QString imageId) {
    QCoro::Task<bool> sending =
        _source->submitFeedback(std::move(action), std::move(email), std::move(feedback), std::move(imageId));
    co_return co_await sending;
}

QCoro::Task<bool> GptDesignRepoImpl::deleteHistory(QStringList ids) {
    QCoro::Task<bool> deleting = _source->deleteHistory(std::move(ids));
    co_return co_await deleting;
}

QCoro::Task<std::optional<QString>> GptDesignRepoImpl::downloadImage(QByteArray bytes, QString baseName) {
    // Named and typed by what the bytes are.
    const assistant_kit::PictureKind kind = assistant_kit::pictureKindOf(bytes);
    // Tested before the save function, so bytes that are no picture throw even where saving is
    // unavailable.
    if (kind.suffix.isEmpty()) throw std::runtime_error("the file is not a picture");
    // Without a save function the result is the same as for a cancelled dialog.
    if (!_save) co_return std::nullopt;
    // Month, day and year, then the 24-hour time to the second. The name carries no extension; the
    // suffix is passed separately.
    const QString name = baseName + u'_' + _now().toString(QStringLiteral("MMddyyyy_HHmmss"));
    QCoro::Task<std::optional<QString>> saving = _save(std::move(bytes), kind.suffix, name);
    co_return co_await saving;
}

}  // namespace tovik::gpt_design
