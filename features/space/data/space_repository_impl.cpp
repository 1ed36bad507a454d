/*
 * Serves the domain layer by calling the remote data source and turning the models it returns into
 * entities. Operations that yield a space or a list await the source and convert on the way back;
 * those that yield nothing, or only a message, hand the source's task straight to the caller. A
 * space's detail takes a longer path, because its conversion runs on the global thread pool before
 * the result is returned. Nothing is caught here.
 */
#include "features/space/data/space_repository_impl.h"

#include "platform/async/pool_task.h"

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::space {

QCoro::Task<QList<SpaceEntity>> SpaceRepositoryImpl::getSpaces() {
    QCoro::Task<QList<SpaceModel>> loading = _source->getSpaces();
    const QList<SpaceModel> models = co_await loading;
    QList<SpaceEntity> out;
    // One entity for each model, in the source's order; no models give an empty list.
    out.reserve(models.size());
    for (const SpaceModel& m : models) out.append(m.toEntity());
    co_return out;
}

QCoro::Task<SpaceEntity> SpaceRepositoryImpl::createSpace(QString title, std::optional<QString> description,
                                                          std::optional<QString> instructions) {
    // The parameters are this coroutine's own copies, so moving them into the source's call takes
    // nothing from the caller.
    QCoro::Task<SpaceModel> creating =
        _source->createSpace(std::move(title), std::move(description), std::move(instructions));
    const SpaceModel m = co_await creating;
    co_return m.toEntity();
}

QCoro::Task<SpaceEntity> SpaceRepositoryImpl::updateSpace(QString id, QString title,
                                                          std::optional<QString> description,
                                                          std::optional<QString> instructions) {
    QCoro::Task<SpaceModel> updating = _source->updateSpace(std::move(id), std::move(title),
                                                            std::move(description), std::move(instructions));
    const SpaceModel m = co_await updating;
    co_return m.toEntity();
}

QCoro::Task<void> SpaceRepositoryImpl::deleteSpace(QString id) {
    // Not a coroutine: the source's task is returned as it is, and a failure it holds surfaces
    // where the caller awaits it.
    return _source->deleteSpace(std::move(id));
}

QCoro::Task<std::optional<QString>> SpaceRepositoryImpl::shareSpace(QString email, QString spaceId) {
    return _source->shareSpace(std::move(email), std::move(spaceId));
}

QCoro::Task<SpaceDetailEntity> SpaceRepositoryImpl::getSpaceDetail(QString spaceId) {
    QCoro::Task<SpaceDetailModel> loading = _source->getSpaceDetail(std::move(spaceId));
    const SpaceDetailModel model = co_await loading;
    // Answers from outside are parsed off the UI thread.
    auto converting = onPool(*QThreadPool::globalInstance(), [model] { return model.toEntity(); });
    // The lambda captured the model by value, so the pool thread works on its own copy while this
    // coroutine is suspended.
    SpaceDetailEntity detail = co_await converting;
    co_return detail;
}

QCoro::Task<void> SpaceRepositoryImpl::respondToInvitation(bool accept, QString shareId,
                                                           QString spaceMasterId) {
    return _source->respondToInvitation(accept, std::move(shareId), std::move(spaceMasterId));
}
QCoro::Task<void> SpaceRepositoryImpl::makeThreadPrivate(QString chatId, QString spaceId) {
    return _source->makeThreadPrivate(std::move(chatId), std::move(spaceId));
}
QCoro::Task<void> SpaceRepositoryImpl::shareThreadWithSpace(QString chatId, QString spaceId) {
    return _source->shareThreadWithSpace(std::move(chatId), std::move(spaceId));
}
QCoro::Task<void> SpaceRepositoryImpl::removeThreadFromSpace(QString chatId, QString spaceId) {
    return _source->removeThreadFromSpace(std::move(chatId), std::move(spaceId));
}

}  // namespace tovik::space
