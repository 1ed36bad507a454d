#pragma once
// The spaces list: loading, search and filter, and the changes made from the list, each ending
// in a one-shot notification. A load or refresh that finishes after a newer one is dropped.
#include "features/space/domain/space_use_cases.h"
#include "features/space/presentation/blocs/space_event.h"
#include "features/space/presentation/blocs/space_state.h"
#include "platform/bloc/bloc.h"
#include "platform/bloc/listing_overlay.h"

#include <optional>

namespace tovik::space {

struct SpaceBlocUseCases {
    std::shared_ptr<CreateSpaceUseCase> create;
    std::shared_ptr<DeleteSpaceUseCase> remove;
    std::shared_ptr<GetSpacesUseCase> list;
    std::shared_ptr<ShareSpaceUseCase> share;
    std::shared_ptr<UpdateSpaceUseCase> update;
};

class SpaceBloc : public Bloc<SpaceEvent, SpaceState> {
  public:
    explicit SpaceBloc(SpaceBlocUseCases useCases);

  private:
    QCoro::Task<void> load(bool refresh, Emitter<SpaceState>& emitter);
    QCoro::Task<void> create(CreateSpaceEvent e, Emitter<SpaceState>& emitter);
    QCoro::Task<void> update(UpdateSpaceEvent e, Emitter<SpaceState>& emitter);
    QCoro::Task<void> remove(DeleteSpaceEvent e, Emitter<SpaceState>& emitter);
    QCoro::Task<void> share(ShareSpaceEvent e, Emitter<SpaceState>& emitter);
    void removeFromList(const QString& id, Emitter<SpaceState>& emitter);

    SpaceBlocUseCases _useCases;
    quint64 _loadGeneration = 0;
    // Spaces created, changed or removed (nullopt) while a listing was on its way: that listing
    // may have been answered before them and must not undo them.
    ListingOverlay<QString, std::optional<SpaceEntity>> _changedDuringLoad;
};

}  // namespace tovik::space
