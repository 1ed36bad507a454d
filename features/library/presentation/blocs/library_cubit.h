#pragma once
// The library's state holder: templates and creations shown 30 at a time, the prompt's choices,
// a picture generated through the answer engine (the new picture arrives by reloading the list),
// deleting and downloading a picture.
#include "features/answer/domain/answer_use_cases.h"
#include "features/library/domain/library_repo.h"
#include "features/library/presentation/blocs/library_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "platform/bloc/listing_overlay.h"

#include <functional>
#include <memory>

namespace tovik::library {

class LibraryCubit final : public Cubit<LibraryState> {
  public:
    static constexpr int kBatchSize = 30;

    LibraryCubit(std::shared_ptr<LibraryRepo> repo, std::shared_ptr<answer::StreamAnswer> streamAnswer,
                 std::function<QString()> userId);
    ~LibraryCubit() override;

    QCoro::Task<void> loadInitial();
    void loadNextBatch();
    QCoro::Task<void> refresh();
    void selectTemplate(const LibraryTemplateEntity& t);
    void setTool(prompt_bar::AnswerPromptTool tool);
    void setAttachment(const std::optional<prompt_bar::AnswerAttachment>& attachment);
    void updatePrompt(const QString& text);
    QCoro::Task<void> submitPrompt(prompt_bar::AnswerPrompt prompt, std::function<void()> onCompleted = {});
    QCoro::Task<void> deleteCreation(QString imageId);
    QCoro::Task<void> downloadImage(QString imageUrl);
    void clearMessages();
    QCoro::Task<void> close() override;

  private:
    QString userId() const { return _userId ? _userId() : QString(); }
    using Deletions = ListingOverlay<QString, std::optional<LibraryCreationEntity>>;

    std::shared_ptr<LibraryRepo> _repo;
    std::shared_ptr<answer::StreamAnswer> _streamAnswer;
    std::function<QString()> _userId;
    LifetimeGuard _lifetime;
    // The creations deleted while a listing of them was on its way: a listing answered before a
    // deletion must not bring the deleted picture back.
    Deletions _deletedDuringListing;
};

}  // namespace tovik::library
