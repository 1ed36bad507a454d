#pragma once
// Everything the face wizard shows: the step, the selfie, the selections, the earlier photos, the
// running requests, the look and its shown product, and the one-shot messages.
#include "features/gpt_face/domain/face_entities.h"

namespace tovik::gpt_face {

struct GptFaceState {
    int currentStep = 0;
    std::optional<QString> selectedImageFile;  // a local path
    std::optional<QString> selectedHistoryImageUrl;
    std::optional<QString> skinTone, eyeColor, hairColor, makeup, eyeshadowTone, eyelinerTone, lipTone, blushTone;
    QStringList skinConcerns;
    QList<FaceHistoryItemEntity> historyList;
    bool isHistoryLoading = false;
    bool isSubmitting = false;
    bool isDownloading = false;
    std::optional<FaceRedesignResultEntity> result;
    bool resultImageLoadFailed = false;
    int currentProductIndex = 0;
    std::optional<QString> errorMessage, successMessage;

    bool hasImage() const;
    // On the result step: the look has no usable picture, or it failed to show.
    bool restartAfterFailedResultImage() const;
};

// The step's missing selection message, or none when the step is complete.
std::optional<QString> faceStepProblem(const GptFaceState& s);

}  // namespace tovik::gpt_face
