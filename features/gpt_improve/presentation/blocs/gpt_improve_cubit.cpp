/*
 * Carries out what the page asks for and keeps the outcome in one GptImproveState, changed through
 * update(). A picture enters by drop, picker or history entry; applyChanges() runs the selected
 * tool through the repo and stores the result, where comparison and download find it. Methods that
 * co_await take a lifetime token before waiting and check it before they write state, since the
 * page may be gone by then. A failure ends as text in errorMessage.
 */
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"

#include "features/assistant_kit/data/plain_download.h"
#include "features/assistant_kit/domain/picture_kind.h"
#include "features/assistant_kit/presentation/state/assistant_messages.h"
#include "platform/text/trim.h"

#include <QDateTime>

#include <algorithm>

namespace tovik::gpt_improve {
using assistant_kit::errorTextOf;
using assistant_kit::shownText;

namespace {

const QString kNoImage = QStringLiteral("Please select or upload an image first");

bool nonEmpty(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

}  // namespace

// Empty fetch and clock seams get the real download and the system time. The picker and the saver
// get no default: without them pickImage() returns at once and downloadResult() reports that
// saving is not available.
GptImproveCubit::GptImproveCubit(std::shared_ptr<GptImproveRepo> repo, Seams seams)
    : AssistantCubit(GptImproveState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    if (!_seams.fetch) _seams.fetch = assistant_kit::plainGet;
    if (!_seams.nowMs) _seams.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Drops the old tool's messages but leaves the picture, the result and the options, so one picture
// can go through several tools.
void GptImproveCubit::selectTool(ImproveToolType tool) {
    update([&](GptImproveState& s) {
        s.selectedTool = tool;
        dropMessages(s);
    });
}

// Expects a path that has passed its checks. The URLs, the result and the history entry belong to
// the picture before, so they go in the same update; otherwise the new picture could be compared
// with another one's result.
void GptImproveCubit::takeNewImage(const QString& path) {
    update([&](GptImproveState& s) {
        s.selectedImageFile = path;
        s.originalImageUrl.reset();
        s.resultImageUrl.reset();
        s.activeHistoryId.reset();
        s.isComparing = false;
    });
}

void GptImproveCubit::handleDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty()) return fail(QStringLiteral("Please drop a valid image file"));
    static const QStringList kAccepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("webp"), QStringLiteral("heic")};
    using assistant_kit::PhotoProblem;
    // An empty answer lets the path through. The limit is 10 * 1024 * 1024 = 10485760 bytes, which
    // the message calls 10MB.
    if (const auto problem = assistant_kit::checkPhotoFile(paths.first(), kMaxImageBytes, kAccepted)) {
        switch (*problem) {
            case PhotoProblem::wrongKind:
                return fail(QStringLiteral("Supported formats: JPG, PNG, WEBP, HEIC (max 10MB)"));
            case PhotoProblem::notAFile:
                return fail(QStringLiteral("Please drop a valid image file"));
            case PhotoProblem::tooLarge:
                return fail(QStringLiteral("File too large! Maximum allowed size is 10MB"));
        }
    }
    takeNewImage(paths.first());
}

QCoro::Task<void> GptImproveCubit::pickImage() {
    if (!_seams.pickImage) co_return;
    const auto alive = _lifetime.token();
    // Carries its own copy of the token, because a report from the picker may arrive when this
    // object no longer exists.
    assistant_kit::PickerError onError = [this, alive](const QString& m) {
        if (alive) fail(m);
    };
    QCoro::Task<assistant_kit::PickedPhoto> picking =
        assistant_kit::pickPhoto(_seams.pickImage, onError, kMaxImageBytes);
    const assistant_kit::PickedPhoto picked = co_await picking;
    if (!alive) co_return;
    // A pick has three ends: a failure text is shown, a path becomes the new picture, and with
    // neither this method changes nothing.
    if (!picked.failure.isEmpty()) co_return fail(QStringLiteral("Failed to pick image: ") + picked.failure);
    if (picked.path) takeNewImage(*picked.path);
}

void GptImproveCubit::clearImage() {
    update([](GptImproveState& s) {
        s.selectedImageFile.reset();
        s.originalImageUrl.reset();
        s.resultImageUrl.reset();
        s.activeHistoryId.reset();
        s.isComparing = false;
        s.isProcessing = false;
    });
}

QCoro::Task<void> GptImproveCubit::applyChanges() {
    // The run works from this copy, so options changed while it waits do not reach it.
    const GptImproveState start = state();
    if (start.isProcessing || start.isDeleting) co_return;
    const ImproveToolType tool = start.selectedTool;
    if (takesImage(tool) && !start.selectedImageFile && !nonEmpty(start.originalImageUrl))
        co_return fail(kNoImage);
    // Prompts are judged and sent trimmed: three spaces are refused, and "  cat " goes out as
    // "cat".
    if (tool == ImproveToolType::createImage && text::trim(start.createImagePrompt).isEmpty())
        co_return fail(QStringLiteral("Please enter a prompt to generate an image"));
    if (tool == ImproveToolType::aiEdit && text::trim(start.aiEditPrompt).isEmpty())
        co_return fail(QStringLiteral("Please enter instructions for the AI edit"));
    // Set only after the checks above, so a run they refuse does not touch the busy flag.
    update([](GptImproveState& s) {
        s.isProcessing = true;
        dropMessages(s);
    });
    // A picture from history has only a URL. It passes the first image check, which accepts either
    // form, but the repo calls below take a local path, so the run ends here and takes the busy
    // flag back.
    if (takesImage(tool) && !start.selectedImageFile) {
        update([](GptImproveState& s) {
            s.isProcessing = false;
            s.errorMessage = kNoImage;
        });
        co_return;
    }
    // Both are taken before the wait: the token tells afterwards whether this object still exists,
    // and the copied pointer keeps the repo alive even if it does not.
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Empty only for a tool that takes no image; the tools that need a file have already returned
    // if it was missing.
    const QString file = start.selectedImageFile.value_or(QString());
    std::optional<ImproveImageResultEntity> reply;
    QString failure;
    try {
        // Each case starts its own repo call and the single co_await below serves them all.
        // Starting inside the try means that a call which throws right away is reported like one
        // that fails later; `reply` then stays empty.
        std::optional<QCoro::Task<ImproveImageResultEntity>> running;
        switch (tool) {
            case ImproveToolType::removeBackground:
                running.emplace(repo->removeBackground(start.selectedFillColor, file, start.bgRemovalMode));
                break;
            case ImproveToolType::improveQuality:
                running.emplace(repo->improveQuality(start.decompressArtifacts, file, start.qualityMode));
                break;
            // This run also sends qualityMode, the same field the quality tool sends.
            case ImproveToolType::blurBackground:
                running.emplace(repo->blurBackground(start.blurCategory, file, start.blurLevel,
                                                     start.qualityMode, start.blurStyle));
                break;
            case ImproveToolType::aiEdit:
                running.emplace(repo->aiEdit(file, text::trim(start.aiEditPrompt)));
                break;
            case ImproveToolType::createImage:
                running.emplace(repo->createImage(text::trim(start.createImagePrompt)));
                break;
        }
        reply = co_await std::move(*running);
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!alive) co_return;
    if (!reply) {
        update([&](GptImproveState& s) {
            s.isProcessing = false;
            s.errorMessage = QStringLiteral("Operation failed: ") + failure;
        });
        co_return;
    }
    const QString error = shownText(text::trim(reply->error.value_or(QString())));
    // An error outranks a result, so a reply with both counts as failed. A reply with neither gets
    // the general message.
    if (!error.isEmpty() || !nonEmpty(reply->result)) {
        update([&](GptImproveState& s) {
            s.isProcessing = false;
            s.errorMessage =
                error.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : error;
        });
        co_return;
    }
    // The original changes only if the reply brings one. selectedImageFile is kept, so the next
    // run starts from the same local file and not from this result. The history reload that
    // follows is not waited for.
    update([&](GptImproveState& s) {
        s.isProcessing = false;
        if (reply->image) s.originalImageUrl = reply->image;
        s.resultImageUrl = reply->result;
        s.successMessage = QStringLiteral("Image processed successfully!");
    });
    (void)fetchHistory();
}

QCoro::Task<void> GptImproveCubit::fetchHistory() {
    auto repo = _repo;
    assistant_kit::HistoryFetch<ImproveImageHistoryItemEntity> fetch = [repo] {
        return repo->fetchHistory();
    };
    return loadHistory(std::move(fetch));
}

QCoro::Task<void> GptImproveCubit::loadImageFromHistory(QString id) {
    update([](GptImproveState& s) { s.isProcessing = true; });
    const auto alive = _lifetime.token();
    auto repo = _repo;
    std::optional<ImproveImageDetailEntity> detail;
    QString failure;
    try {
        QCoro::Task<ImproveImageDetailEntity> loading = repo->getImageDetail(std::move(id));
        detail = co_await loading;
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!alive) co_return;
    // On failure only the error is added, so the picture shown before stays.
    update([&](GptImproveState& s) {
        s.isProcessing = false;
        if (!detail) {
            s.errorMessage = QStringLiteral("Failed to load history image: ") + failure;
            return;
        }
        s.activeHistoryId = detail->id;
        s.selectedTool = toolFromActionCode(detail->type);
        // The entry's own pictures, also when it lacks one: another entry's picture must not stay
        // on the canvas (Download would save it under this entry).
        s.originalImageUrl = detail->imgPath;
        s.resultImageUrl = detail->resultImgPath;
        // A file chosen earlier would otherwise remain the input of the next run although the
        // canvas shows this entry.
        s.selectedImageFile.reset();
        s.isComparing = false;
    });
}

QCoro::Task<void> GptImproveCubit::deleteImageFromHistory(QString id) {
    update([](GptImproveState& s) { s.isDeleting = true; });
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Three outcomes: empty when the call threw, false when the repo did not delete, true when it
    // did. Only true changes the list.
    std::optional<bool> confirmed;
    QString failure;
    try {
        // The id is not moved, because the update after the wait still compares with it.
        QCoro::Task<bool> deleting = repo->deleteImage(id);
        confirmed = co_await deleting;
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!alive) co_return;
    update([&](GptImproveState& s) {
        s.isDeleting = false;
        if (!confirmed) {
            s.errorMessage = QStringLiteral("Failed to delete image: ") + failure;
        } else if (!*confirmed) {
            s.errorMessage = QStringLiteral("Failed to delete image. Please try again.");
        } else {
            assistant_kit::removeFromHistory(
                s.historyList, [&](const ImproveImageHistoryItemEntity& e) { return e.id == id; });
            s.successMessage = QStringLiteral("Image deleted from history");
            // Deleting the entry on the canvas takes its result away too, which makes canCompare()
            // false; the original stays. Deleting another entry leaves the canvas alone.
            if (s.activeHistoryId == id) {
                s.activeHistoryId.reset();
                s.resultImageUrl.reset();
            }
        }
    });
}

void GptImproveCubit::toggleCompare() {
    if (!state().canCompare()) return;
    update([](GptImproveState& s) { s.isComparing = !s.isComparing; });
}

// A position beyond an edge is held at it: 1.3 becomes 1.0 and -0.2 becomes 0.0.
void GptImproveCubit::updateComparePosition(double position) {
    update([&](GptImproveState& s) { s.comparePosition = std::clamp(position, 0.0, 1.0); });
}

void GptImproveCubit::toggleHistoryDrawer() {
    update([](GptImproveState& s) { s.isHistoryDrawerOpen = !s.isHistoryDrawerOpen; });
}

QCoro::Task<void> GptImproveCubit::downloadResult() {
    const std::optional<QString> url = state().resultImageUrl;
    if (!nonEmpty(url)) co_return fail(QStringLiteral("No processed image available to download"));
    const auto alive = _lifetime.token();
    const QString prefix = QStringLiteral("Failed to download image: ");
    // The step that goes wrong writes its reason here and the later ones are skipped. An empty
    // text at the end counts as success.
    QString failure;
    std::optional<QString> saved;
    try {
        QCoro::Task<assistant_kit::PlainDownload> fetching =
            _seams.fetch(*url, assistant_kit::kMaxPictureDownload);
        const assistant_kit::PlainDownload got = co_await fetching;
        if (!got.error.isEmpty()) {
            failure = shownText(got.error);
        } else if (got.status != 200) {
            // Only 200 is accepted: a 404 is shown as "Failed to download image: Exception:
            // Download HTTP error: 404".
            failure = QStringLiteral("Exception: Download HTTP error: %1").arg(got.status);
        } else {
            // Named by what the bytes are, not by a fixed type.
            const assistant_kit::PictureKind kind = assistant_kit::pictureKindOf(got.bytes);
            if (kind.suffix.isEmpty()) {
                failure = QStringLiteral("the file is not a picture");
            } else if (!_seams.save) {
                failure = QStringLiteral("saving is not available");
            } else {
                QCoro::Task<std::optional<QString>> saving = _seams.save(
                    got.bytes, kind.suffix, QStringLiteral("improved_image_%1").arg(_seams.nowMs()));
                saved = co_await saving;
                if (!saved) failure = QStringLiteral("the file could not be written");
            }
        }
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    if (!alive) co_return;
    if (!failure.isEmpty()) co_return fail(prefix + failure);
    update([](GptImproveState& s) { s.successMessage = QStringLiteral("Image saved to downloads!"); });
}

}  // namespace tovik::gpt_improve
