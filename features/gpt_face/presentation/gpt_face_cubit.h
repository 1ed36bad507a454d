#pragma once
// The face wizard's state holder: eight validated question steps, the look request (a chosen
// earlier photo is fetched into a private temporary folder first), the product pager, saving the
// look, and the earlier photos.
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_face/domain/gpt_face_repo.h"
#include "features/gpt_face/presentation/gpt_face_state.h"

namespace tovik::gpt_face {

inline constexpr qint64 kMinSelfieBytes = 102400;

class GptFaceCubit final : public assistant_kit::AssistantCubit<GptFaceState> {
  public:
    // The selfie picker (the page gives the desktop's, asking for at least kMinSelfieBytes): a
    // picked path, or none; problems go to the callback.
    using Picker = std::function<QCoro::Task<std::optional<QString>>(std::function<void(const QString&)>)>;
    // Results of requests still running when the page goes (the holder closes) change nothing.
    explicit GptFaceCubit(std::shared_ptr<GptFaceRepo> repo, Picker picker = {});

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> fetchHistory();
    QCoro::Task<void> pickImageFromDevice();
    void selectHistoryImage(const QString& url) { takeHistoryPicture(url); }
    void clearSelectedImage() { clearPhoto(); }
    void selectSkinTone(const QString& v) { assign(&GptFaceState::skinTone, v); }
    void selectEyeColor(const QString& v) { assign(&GptFaceState::eyeColor, v); }
    void selectHairColor(const QString& v) { assign(&GptFaceState::hairColor, v); }
    void selectMakeup(const QString& v) { assign(&GptFaceState::makeup, v); }
    void selectEyeshadow(const QString& v) { assign(&GptFaceState::eyeshadowTone, v); }
    void selectEyeliner(const QString& v) { assign(&GptFaceState::eyelinerTone, v); }
    void selectLip(const QString& v) { assign(&GptFaceState::lipTone, v); }
    void selectBlush(const QString& v) { assign(&GptFaceState::blushTone, v); }
    void toggleSkinConcern(const QString& v);
    bool validateCurrentStep();
    void nextStep();
    void previousStep();
    QCoro::Task<void> submitRedesign();
    void nextProduct();
    void previousProduct();
    QCoro::Task<void> downloadResultImage();
    void markResultImageFailed();
    void reset();

    // None when the file is no image that decodes within the caps (at most 40 megapixels, a
    // scaled decode); else the file as it is.
    static std::optional<QString> selfieProblem(const QString& path);

  private:
    std::shared_ptr<GptFaceRepo> _repo;
    Picker _picker;
};

}  // namespace tovik::gpt_face
