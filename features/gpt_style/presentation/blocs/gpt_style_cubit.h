#pragma once
// The outfit-styling wizard's state holder: steps, answers, photo, the styling request and
// saving the look. Talks to GptStyleRepo only; the photo picker and today's date are seams.
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_style/domain/gpt_style_repo.h"
#include "features/gpt_style/presentation/blocs/gpt_style_state.h"

#include <functional>
#include <memory>

namespace tovik::gpt_style {

class GptStyleCubit final : public assistant_kit::AssistantCubit<GptStyleState> {
  public:
    static constexpr qint64 kMinPhotoBytes = 102400;
    struct Seams {
        // Picks a photo of at least `minBytes`; a problem goes to `onError`; none when cancelled.
        std::function<QCoro::Task<std::optional<QString>>(std::function<void(const QString&)> onError,
                                                          qint64 minBytes)>
            pickPhoto;
        std::function<QDate()> today;  // the local date when absent
    };
    explicit GptStyleCubit(std::shared_ptr<GptStyleRepo> repo, Seams seams = {});

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> fetchHistory();
    void selectGender(const QString& value) { assign(&GptStyleState::gender, value); }
    void setFirstName(const QString& text);
    void setKidName(const QString& text);
    void setKidRelationship(const QString& value) { assign(&GptStyleState::kidRelationship, value); }
    void setKidDob(const QDate& date);
    QCoro::Task<void> pickImageFromDevice();
    void selectHistoryImage(const QString& url) { takeHistoryPicture(url); }
    void clearSelectedImage() { clearPhoto(); }
    void togglePreference(const QString& value);
    void toggleKidsExcited(const QString& value);
    void toggleClothingType(const QString& value);
    void setHeight(const QString& feet, const QString& inches);
    void setWeight(const QString& w) { assign(&GptStyleState::weightLbs, w); }
    void setBodyShape(const QString& v) { assign(&GptStyleState::bodyShape, v); }
    // One size by its name ("shirt", "womenTops", "kidsShoe", ...).
    void setSize(const QString& name, const QString& value);
    void nextStep();
    void previousStep();
    QCoro::Task<void> submitRedesign();
    void markResultImageFailed();
    QCoro::Task<void> downloadLookImage();
    void reset();

  private:
    void restartWith(const QString& message);

    std::shared_ptr<GptStyleRepo> _repo;
    Seams _seams;
};

}  // namespace tovik::gpt_style
