/*
 * Runs the wizard: steps 0 to 7 each check their own choice, step 7 submits, and only a successful
 * reply moves on to the result step. The photo is either a file from the device or the address of
 * an earlier photo, which is first downloaded to a temporary file because the form needs a local
 * path. A coroutine that changes the state after a wait takes a lifetime token first and tests it
 * after the wait, since the cubit may be gone by then. Outcomes reach the page as state changes
 * and messages.
 */
#include "features/gpt_face/presentation/gpt_face_cubit.h"

#include "platform/text/trim.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

namespace tovik::gpt_face {
namespace {

// Unset and empty count alike, which reset() relies on: it stores empty texts, not unset ones.
bool filled(const std::optional<QString>& s) {
    return s && !s->isEmpty();
}

constexpr qint64 kMaxSelfiePixels = 40'000'000;

}  // namespace

// Tells only that a photo was chosen. Whether the file can still be read is checked in
// submitRedesign.
bool GptFaceState::hasImage() const {
    return selectedImageFile.has_value() || filled(selectedHistoryImageUrl);
}

// True only on the result step, when the look has no image address, a blank one, or one that
// markResultImageFailed has reported as not loading.
bool GptFaceState::restartAfterFailedResultImage() const {
    if (currentStep < kFaceResultStep) return false;
    if (!result || !result->image || text::trim(*result->image).isEmpty()) return true;
    return resultImageLoadFailed;
}

// Checks the current step alone and returns the message to show, or none when the wizard may go
// on.
std::optional<QString> faceStepProblem(const GptFaceState& s) {
    switch (s.currentStep) {
        case 0:
            return s.hasImage() ? std::nullopt : std::optional<QString>("Please upload or select an image.");
        case 1:
            return filled(s.skinTone) ? std::nullopt : std::optional<QString>("Please select a skin tone.");
        case 2:
            return filled(s.eyeColor) ? std::nullopt : std::optional<QString>("Please select an eye color.");
        case 3:
            return filled(s.hairColor) ? std::nullopt : std::optional<QString>("Please select a hair color.");
        case 4:
            return filled(s.makeup) ? std::nullopt
                                    : std::optional<QString>("Please select your makeup comfort level.");
        // This step has three picks and reports the first one missing: with only an eyeliner
        // chosen, the message asks for an eyeshadow.
        case 5:
            if (!filled(s.eyeshadowTone)) return QStringLiteral("Please select an eyeshadow option.");
            if (!filled(s.eyelinerTone)) return QStringLiteral("Please select an eyeliner option.");
            if (!filled(s.lipTone)) return QStringLiteral("Please select a lip shade.");
            return std::nullopt;
        case 6:
            return filled(s.blushTone) ? std::nullopt
                                       : std::optional<QString>("Please select a blush shade.");
        case 7:
            return s.skinConcerns.isEmpty()
                       ? std::optional<QString>("Please select at least one skin concern.")
                       : std::nullopt;
        // The result step has nothing to choose, so it passes.
        default:
            return std::nullopt;
    }
}

GptFaceCubit::GptFaceCubit(std::shared_ptr<GptFaceRepo> repo, Picker picker)
    : AssistantCubit(GptFaceState{}), _repo(std::move(repo)), _picker(std::move(picker)) {}

QCoro::Task<void> GptFaceCubit::loadInitial() {
    QCoro::Task<void> loading = fetchHistory();
    co_await loading;
}

QCoro::Task<void> GptFaceCubit::fetchHistory() {
    const auto alive = _lifetime.token();
    update([](GptFaceState& s) { s.isHistoryLoading = true; });
    try {
        QCoro::Task<QList<FaceHistoryItemEntity>> fetching = _repo->fetchHistory();
        QList<FaceHistoryItemEntity> list = co_await fetching;
        // Tested before the update, because the cubit may have been destroyed during the wait.
        if (!alive) co_return;
        update([&](GptFaceState& s) {
            s.historyList = std::move(list);
            s.isHistoryLoading = false;
        });
    } catch (...) {
        // A failure also arrives after the wait, so the same test is needed. The list loaded
        // earlier is left as it was.
        if (!alive) co_return;
        update([](GptFaceState& s) {
            s.isHistoryLoading = false;
            s.errorMessage = QStringLiteral("Failed to load history photos.");
        });
    }
}

// Three checks from cheap to costly: the size the reader reports, the pixel limit, then a small
// trial decode. Returns the message to show, or none for a usable file.
std::optional<QString> GptFaceCubit::selfieProblem(const QString& path) {
    QImageReader reader(path);
    reader.setAllocationLimit(256);  // megabytes; a hostile header may not make the decoder allocate more
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return QStringLiteral("Failed to pick image: the file is not an image that can be read.");
    // The width is widened before multiplying, since 60000 x 60000 would overflow an int. Exactly
    // 40,000,000 pixels, such as 8000 x 5000, still passes.
    if (qint64(size.width()) * size.height() > kMaxSelfiePixels)
        return QStringLiteral("Failed to pick image: the image is larger than 40 megapixels.");
    // A decode at a small size proves the file is whole without holding the full picture.
    reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio));
    // A 4000 x 3000 photo is decoded at 256 x 192 here. A null image means the decoder failed.
    if (reader.read().isNull())
        return QStringLiteral("Failed to pick image: the file is not an image that can be read.");
    return std::nullopt;
}

QCoro::Task<void> GptFaceCubit::pickImageFromDevice() {
    const auto alive = _lifetime.token();
    // The picker may call this late, so the token is tested before the cubit is touched.
    auto onError = [this, alive](const QString& message) {
        if (alive) update([&](GptFaceState& s) { s.errorMessage = message; });
    };
    if (!_picker) co_return;
    QCoro::Task<std::optional<QString>> picking = _picker(onError);
    const std::optional<QString> path = co_await picking;
    if (!alive || !path) co_return;
    // A rejected file only sets the message; the photo chosen before stays selected.
    if (const std::optional<QString> problem = selfieProblem(*path)) {
        update([&](GptFaceState& s) { s.errorMessage = *problem; });
        co_return;
    }
    takePhotoFile(*path);
}

// A value already in the list is removed, otherwise it goes to the end. The list keeps the order
// of picking, which is also the order sent.
void GptFaceCubit::toggleSkinConcern(const QString& v) {
    update([&](GptFaceState& s) {
        QStringList next = s.skinConcerns;
        if (!next.removeOne(v)) next << v;
        s.skinConcerns = next;
    });
}

bool GptFaceCubit::validateCurrentStep() {
    const std::optional<QString> problem = faceStepProblem(state());
    if (!problem) return true;
    update([&](GptFaceState& s) { s.errorMessage = *problem; });
    return false;
}

// Steps 0 to 6 move on by one. Step 7 starts the submission without waiting for it, and
// submitRedesign changes the step itself on success. On the result step nothing happens.
void GptFaceCubit::nextStep() {
    if (!validateCurrentStep()) return;
    const int step = state().currentStep;
    if (step < 7)
        update([](GptFaceState& s) { ++s.currentStep; });
    else if (step == 7)
        submitRedesign();
}

// Choices are kept when going back. From the result step this leads to step 7, where nextStep
// submits again.
void GptFaceCubit::previousStep() {
    if (state().currentStep > 0) update([](GptFaceState& s) { --s.currentStep; });
}

QCoro::Task<void> GptFaceCubit::submitRedesign() {
    if (!validateCurrentStep()) co_return;
    const auto alive = _lifetime.token();
    update([](GptFaceState& s) { s.isSubmitting = true; });
    // A copy, so that choices changed during the waits below cannot mix into this request.
    const GptFaceState start = state();
    // An earlier photo is fetched into a folder only this user can read, removed after the upload.
    std::unique_ptr<QTemporaryDir> folder;
    try {
        std::optional<QString> file = start.selectedImageFile;
        if (file && !QFileInfo(*file).isReadable())
            file.reset();  // deleted or unreadable since it was picked
        // Tests the original choice, not `file`: when a picked file has vanished, the submission
        // ends with an error instead of quietly sending an earlier photo.
        if (!start.selectedImageFile && filled(start.selectedHistoryImageUrl)) {
            QCoro::Task<std::optional<QByteArray>> fetching =
                _repo->fetchPicture(*start.selectedHistoryImageUrl);
            const std::optional<QByteArray> bytes = co_await fetching;
            if (!alive) co_return;
            if (bytes) {
                folder = std::make_unique<QTemporaryDir>();
                if (folder->isValid()) {
                    const QString path = folder->filePath(
                        QStringLiteral("face_history_%1.jpg").arg(QDateTime::currentMSecsSinceEpoch()));
                    QFile out(path);
                    // The path is accepted only if every byte was written and flushed, so a full
                    // disk cannot lead to a cut-off picture being uploaded.
                    if (out.open(QIODevice::WriteOnly) && out.write(*bytes) == bytes->size() && out.flush())
                        file = path;
                }
            }
        }
        // Reached with no file when the picked one is unreadable, the earlier photo could not be
        // fetched, or the temporary copy failed.
        if (!file) {
            update([](GptFaceState& s) {
                s.isSubmitting = false;
                s.errorMessage = QStringLiteral("Image file could not be prepared. Please try again.");
            });
            co_return;
        }
        FaceLookInput input{start.skinTone.value_or(QString()),
                            start.eyeColor.value_or(QString()),
                            start.hairColor.value_or(QString()),
                            start.makeup.value_or(QString()),
                            start.eyeshadowTone.value_or(QString()),
                            start.eyelinerTone.value_or(QString()),
                            start.lipTone.value_or(QString()),
                            start.blushTone.value_or(QString()),
                            start.skinConcerns};
        QCoro::Task<FaceRedesignResultEntity> asking = _repo->redesignFace(*file, std::move(input));
        FaceRedesignResultEntity result = co_await asking;
        if (!alive) co_return;
        if (result.status) {
            update([&](GptFaceState& s) {
                s.isSubmitting = false;
                s.result = result;
                s.resultImageLoadFailed = false;
                s.currentStep = kFaceResultStep;
                // The index may come from an earlier look with more products, so it starts again
                // at 0.
                s.currentProductIndex = 0;
                s.successMessage = QStringLiteral("Your look has been created!");
            });
        } else {
            // The step and the choices stay, so the user can submit again. The general text
            // appears only when the reply has no response text.
            update([&](GptFaceState& s) {
                s.isSubmitting = false;
                s.errorMessage =
                    result.response.value_or(QStringLiteral("Something went wrong. Please try again!"));
            });
        }
    } catch (...) {
        // Failed requests end here, and so does a FaceReplyError from an unreadable reply.
        if (!alive) co_return;
        update([](GptFaceState& s) {
            s.isSubmitting = false;
            s.errorMessage = QStringLiteral("An unexpected error occurred. Please try again.");
        });
    }
}

void GptFaceCubit::nextProduct() {
    const auto& r = state().result;
    // With fewer than two products there is nothing to turn to, and the modulo below never sees a
    // zero.
    if (!r || r->products.size() < 2) return;
    const int n = int(r->products.size());
    // Wraps at the end: with three products, 0, 1, 2, then 0 again.
    update([n](GptFaceState& s) { s.currentProductIndex = (s.currentProductIndex + 1) % n; });
}

void GptFaceCubit::previousProduct() {
    const auto& r = state().result;
    if (!r || r->products.size() < 2) return;
    const int n = int(r->products.size());
    // Adding n first keeps the value from going negative: with three products, 0 becomes (0 + 3 -
    // 1) % 3 = 2, whereas -1 % 3 is -1 in C++.
    update([n](GptFaceState& s) { s.currentProductIndex = (s.currentProductIndex + n - 1) % n; });
}

QCoro::Task<void> GptFaceCubit::downloadResultImage() {
    const auto& r = state().result;
    if (!r || !filled(r->image)) co_return;
    // The flow owns copies of the repository pointer, the address and the token and does not use
    // the cubit itself, so it can finish its wait after the cubit has gone.
    auto flow = [repo = _repo, url = *r->image,
                 alive = _lifetime.token()]() -> QCoro::Task<assistant_kit::FlowEnd> {
        QCoro::Task<std::optional<QByteArray>> fetching = repo->fetchPicture(url);
        const std::optional<QByteArray> bytes = co_await fetching;
        if (!alive) co_return {};  // no save dialog for a page that has gone
        if (!bytes) co_return {QStringLiteral("Failed to download image."), {}};
        QCoro::Task<std::optional<QString>> saving =
            repo->downloadImage(*bytes, QStringLiteral("ZeriZUR_Style"));
        const std::optional<QString> saved = co_await saving;
        // A cancelled save dialog says nothing; only a written file is reported as saved.
        co_return {{}, saved ? std::optional(QStringLiteral("Image saved to downloads.")) : std::nullopt};
    };
    QCoro::Task<void> running = busyWhile(&GptFaceState::isDownloading, std::move(flow),
                                          [](const auto&) { return QStringLiteral("Error saving image."); });
    co_await running;
}

void GptFaceCubit::markResultImageFailed() {
    // Repeated reports of the same failure cause no further state change.
    if (state().resultImageLoadFailed) return;
    update([](GptFaceState& s) { s.resultImageLoadFailed = true; });
}

// Returns to step 0 and drops the photo, the choices and the result. The history list is left
// alone, so the earlier photos need no new request.
void GptFaceCubit::reset() {
    update([](GptFaceState& s) {
        s.currentStep = 0;
        s.selectedImageFile.reset();
        s.selectedHistoryImageUrl.reset();
        for (std::optional<QString>* f : {&s.skinTone, &s.eyeColor, &s.hairColor, &s.makeup, &s.eyeshadowTone,
                                          &s.eyelinerTone, &s.lipTone, &s.blushTone})
            *f = QString();
        s.skinConcerns.clear();
        s.result.reset();
        s.resultImageLoadFailed = false;
        s.currentProductIndex = 0;
        dropMessages(s);
    });
}

}  // namespace tovik::gpt_face
