#pragma once
// One space's screen: the detail with its two thread tabs and the actions offered there, each
// followed by a reload (deletion excepted) and a one-shot notification. A load or refresh that
// finishes after a newer one is dropped.
#include "features/space/domain/space_use_cases.h"
#include "features/space/presentation/blocs/space_detail_event.h"
#include "features/space/presentation/blocs/space_detail_state.h"
#include "platform/bloc/bloc.h"

#include <functional>

namespace tovik::space {

struct SpaceDetailUseCases {
    std::shared_ptr<DeleteSpaceUseCase> remove;
    std::shared_ptr<GetSpaceDetailUseCase> detail;
    std::shared_ptr<MakeThreadPrivateUseCase> makePrivate;
    std::shared_ptr<RemoveThreadUseCase> removeThread;
    std::shared_ptr<RespondToInvitationUseCase> respond;
    std::shared_ptr<ShareSpaceUseCase> share;
    std::shared_ptr<ShareThreadUseCase> shareThread;
    std::shared_ptr<UpdateSpaceUseCase> update;
};

class SpaceDetailBloc : public Bloc<SpaceDetailEvent, SpaceDetailState> {
  public:
    explicit SpaceDetailBloc(SpaceDetailUseCases useCases);
    const QString& currentSpaceId() const { return _currentSpaceId; }

  private:
    // What one action does on the server, and its texts; the message may come from the call.
    struct Action {
        std::function<QCoro::Task<std::optional<QString>>(const SpaceDetailEntity&)> call;
        QString success;
        QString failurePrefix;
        bool reload = true;
        bool serverMessageOnFailure = false;
    };
    QCoro::Task<void> load(QString spaceId, bool refresh, Emitter<SpaceDetailState>& emitter);
    QCoro::Task<void> run(Action action, Emitter<SpaceDetailState>& emitter);
    // On event E, `useCase` called for the event's thread in the space shown.
    template <typename E, typename UseCase>
    void onThreadAction(std::shared_ptr<UseCase> useCase, QString success, QString failurePrefix);

    SpaceDetailUseCases _useCases;
    QString _currentSpaceId;
    quint64 _loadGeneration = 0;
};

}  // namespace tovik::space
