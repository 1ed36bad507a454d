/*
 * Wraps each repository operation in a type of its own with a single `call`, all built on a base
 * that holds the shared repository. A call passes its arguments on and returns the repository's
 * task untouched, so results and exceptions are the repository's own. Nothing is checked, cached
 * or converted on the way.
 */
#pragma once
// One operation each, forwarded to the repository; the state holders take only those they use.
#include "features/space/domain/space_repository.h"

#include <memory>

namespace tovik::space {

// The destructor is not virtual, so a use case must not be deleted through a pointer to this base.
class SpaceUseCase {
  public:
    // The repository must not be null, as each `call` uses it unchecked.
    explicit SpaceUseCase(std::shared_ptr<SpaceRepository> repository) : _repository(std::move(repository)) {}

  protected:
    // Shared, so several use cases can work on one repository and each keeps it alive.
    std::shared_ptr<SpaceRepository> _repository;
};

// Takes over the base's explicit constructor, as do the types below, so a use case is always built
// from a repository.
struct GetSpacesUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    // Not a coroutine, so no frame of its own refers to this use case after the return.
    QCoro::Task<QList<SpaceEntity>> call() { return _repository->getSpaces(); }
};
struct CreateSpaceUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<SpaceEntity> call(QString title, std::optional<QString> description,
                                  std::optional<QString> instructions) {
        // An absent description or instructions text stays distinct from an empty one on the way
        // through.
        return _repository->createSpace(std::move(title), std::move(description), std::move(instructions));
    }
};
struct UpdateSpaceUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<SpaceEntity> call(QString id, QString title, std::optional<QString> description,
                                  std::optional<QString> instructions) {
        return _repository->updateSpace(std::move(id), std::move(title), std::move(description),
                                        std::move(instructions));
    }
};
struct DeleteSpaceUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<void> call(QString id) { return _repository->deleteSpace(std::move(id)); }
};
struct ShareSpaceUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    // The result is a message or none; `SpaceBloc` puts its own text in place of none.
    QCoro::Task<std::optional<QString>> call(QString email, QString spaceId) {
        return _repository->shareSpace(std::move(email), std::move(spaceId));
    }
};
struct GetSpaceDetailUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<SpaceDetailEntity> call(QString spaceId) {
        return _repository->getSpaceDetail(std::move(spaceId));
    }
};
struct RespondToInvitationUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    // Accepting and declining are one operation, told apart by `accept`.
    QCoro::Task<void> call(bool accept, QString shareId, QString spaceMasterId) {
        return _repository->respondToInvitation(accept, std::move(shareId), std::move(spaceMasterId));
    }
};
struct MakeThreadPrivateUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    // Both ids are plain strings, so the compiler does not catch a swapped pair: the chat id comes
    // first, here and in the two types below.
    QCoro::Task<void> call(QString chatId, QString spaceId) {
        return _repository->makeThreadPrivate(std::move(chatId), std::move(spaceId));
    }
};
struct ShareThreadUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<void> call(QString chatId, QString spaceId) {
        return _repository->shareThreadWithSpace(std::move(chatId), std::move(spaceId));
    }
};
struct RemoveThreadUseCase : SpaceUseCase {
    using SpaceUseCase::SpaceUseCase;
    QCoro::Task<void> call(QString chatId, QString spaceId) {
        return _repository->removeThreadFromSpace(std::move(chatId), std::move(spaceId));
    }
};

}  // namespace tovik::space
