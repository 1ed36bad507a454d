/*
 * Drives the redesign page by changing one GptDesignState through update() and running the
 * repository's requests as coroutines. A photo, picked or dropped, enters through takeImage;
 * generateRedesign sends it with the studio choices, and a success stores the result and asks for
 * the history again. Feedback and the result download read that stored result, and deleting its
 * history entry takes it away. The cubit may be destroyed during a wait, so code here that touches
 * the state afterwards takes a lifetime token first and stops once that token is dead.
 */
#include "features/gpt_design/presentation/blocs/gpt_design_cubit.h"

#include "features/assistant_kit/data/plain_download.h"
#include "features/assistant_kit/domain/picture_kind.h"
#include "features/assistant_kit/presentation/state/assistant_messages.h"
#include "platform/text/trim.h"

namespace tovik::gpt_design {
using assistant_kit::errorTextOf;
using assistant_kit::shownText;

// The cast cuts the fraction off, so 0.999 still reads 99% and 100% appears only at a full 1.0; a
// progress of 1.2 is held at 100.
QString uploadText(double progress) {
    const int percent = std::clamp(static_cast<int>(progress * 100), 0, 100);
    return QStringLiteral("Uploading Image (%1%)...").arg(percent);
}

GptDesignCubit::GptDesignCubit(std::shared_ptr<GptDesignRepo> repo, Seams seams)
    : AssistantCubit([&] {
          // The base class is built before the members, so this reads the seams parameter and not
          // _seams, which does not exist yet; the parameter is moved from only afterwards.
          GptDesignState s;
          s.assetBase = seams.assetBase;
          return s;
      }()),
      _repo(std::move(repo)),
      _seams(std::move(seams)) {
    // With this default download() can call the fetch seam without a check. The photo picker has
    // no such default, which is why pickImage tests for it.
    if (!_seams.fetch) _seams.fetch = assistant_kit::plainGet;
}

void GptDesignCubit::loadInitial() {
    // The filters are set together with the list, so the page starts on interior living rooms. The
    // history request runs on its own, and the inspirations do not wait for it.
    update([](GptDesignState& s) {
        s.inspirations = generateDefaultInspirations(s.assetBase);
        s.selectedInspirationCategory = QStringLiteral("Interior");
        s.selectedInspirationType = QStringLiteral("Living Room");
    });
    (void)fetchHistory();
}

// One request at a time: a call while one is on its way is answered by it (the page's start and
// its History tab ask together); a reload after a new design asks again once that one is back.
QCoro::Task<void> GptDesignCubit::fetchHistory() {
    if (_historyInFlight) co_return;
    _historyInFlight = true;
    const auto alive = _lifetime.token();
    do {
        // Cleared before the request goes out, so a reload asked for during the wait sets it again
        // and brings one more round. Three reloads during the same wait still cost a single extra
        // request.
        _historyAgain = false;
        auto repo = _repo;
        // The closure holds its own share of the repository, which therefore stays alive for the
        // request even if the cubit goes first.
        assistant_kit::HistoryFetch<DesignHistoryEntity> fetch = [repo] { return repo->fetchHistory(); };
        QCoro::Task<void> loading = loadHistory(std::move(fetch));
        co_await loading;
        // Both flags are members, so neither the loop condition nor the reset below may be reached
        // once the cubit is gone.
        if (!alive) co_return;
    } while (_historyAgain);
    _historyInFlight = false;
}

// Calling fetchHistory during a request would just join it and could show a list read before the
// latest design was stored. The mark set here makes that loop ask again.
void GptDesignCubit::reloadHistory() {
    if (_historyInFlight)
        _historyAgain = true;
    else
        (void)fetchHistory();
}

void GptDesignCubit::selectTab(GptDesignTab tab) {
    update([&](GptDesignState& s) {
        s.activeTab = tab;
        dropMessages(s);
    });
    // An empty list is requested each time the tab is opened, which gives a failed first load
    // another try. A list with entries is shown as it is.
    if (tab == GptDesignTab::history && state().historyList.isEmpty()) (void)fetchHistory();
}

void GptDesignCubit::selectCategory(DesignCategory category, bool switchToStudio) {
    update([&](GptDesignState& s) {
        s.selectedCategory = category;
        // The former room type may not exist in the new category, so the first one replaces it.
        // first() needs a non-empty list, so each category must have at least one room type.
        s.selectedRoomType = roomTypesOf(category).first();
        if (switchToStudio) s.activeTab = GptDesignTab::studio;
    });
}

void GptDesignCubit::takeImage(const QString& path) {
    // The kinds the photo dialog offers: a file dropped on the uploader may be anything (a text
    // file stood as "Photo Ready" over a broken picture and went to the server).
    static const QStringList kPhotoKinds{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    // A refused file changes nothing but the error message: an earlier photo and its result stay
    // in place.
    if (const auto problem = assistant_kit::checkPhotoFile(path, kMaxPhotoBytes, kPhotoKinds)) {
        // kMaxPhotoBytes is 5 * 1024 * 1024 = 5242880, the 5MB named in the message; the two have
        // to be changed together.
        const QString message = *problem == assistant_kit::PhotoProblem::tooLarge
                                    ? QStringLiteral("File too large! Maximum allowed size is 5MB")
                                    : QStringLiteral("Please choose a valid image file");
        update([&](GptDesignState& s) { s.errorMessage = message; });
        return;
    }
    // A result belongs to the photo it was made from, so a new photo drops it in the same update
    // and listeners do not see the two mismatched.
    update([&](GptDesignState& s) {
        s.selectedImageFile = path;
        s.generatedDesign.reset();
        dropMessages(s);
    });
}

QCoro::Task<void> GptDesignCubit::pickImage() {
    if (!_seams.pickImage) co_return;
    const auto alive = _lifetime.token();
    // The callback carries the lifetime token as well, because it can be called while the picker
    // is still being awaited.
    assistant_kit::PickerError onError = [this, alive](const QString& m) {
        if (alive) update([&](GptDesignState& s) { s.errorMessage = m; });
    };
    QCoro::Task<assistant_kit::PickedPhoto> picking =
        assistant_kit::pickPhoto(_seams.pickImage, onError, kMaxPhotoBytes);
    const assistant_kit::PickedPhoto picked = co_await picking;
    if (!alive) co_return;
    // There are three outcomes: a failure text is shown, a path goes on to takeImage, and a pick
    // with neither leaves the state as it was.
    if (!picked.failure.isEmpty()) {
        update([&](GptDesignState& s) { s.errorMessage = picked.failure; });
        co_return;
    }
    // takeImage runs its own check on size and kind, so a picked file passes the same gate as a
    // dropped one.
    if (picked.path) takeImage(*picked.path);
}

void GptDesignCubit::clearImage() {
    update([](GptDesignState& s) {
        s.selectedImageFile.reset();
        s.generatedDesign.reset();
    });
}

QCoro::Task<void> GptDesignCubit::generateRedesign() {
    // The photo is the one required input, since the other choices have defaults. This check is
    // also what allows the path to be dereferenced further down.
    if (!state().selectedImageFile) {
        update([](GptDesignState& s) {
            s.errorMessage = QStringLiteral("Please take or upload a photo of your space first.");
        });
        co_return;
    }
    update([](GptDesignState& s) {
        s.isGenerating = true;
        s.uploadProgress = 0.0;
        s.generatedDesign.reset();
        dropMessages(s);
    });
    // A copy of the choices as they stand now. The live state can change while the request runs,
    // and the request must keep the values it started with.
    const GptDesignState s0 = state();
    const auto alive = _lifetime.token();
    auto repo = _repo;
    auto progress = [this, alive](qint64 sent, qint64 total) {
        // Without a known total there is no fraction to work out, and a total of 0 would divide by
        // zero.
        if (!alive || total <= 0) return;
        update([&](GptDesignState& s) {
            // 512 of 2048 bytes gives 0.25, shown as 25%. A report that comes in after generating
            // has ended is ignored, as it would otherwise fill in a progress that was already
            // cleared.
            if (s.isGenerating) s.uploadProgress = double(sent) / double(total);
        });
    };
    std::optional<GeneratedDesignEntity> result;
    QString failure;
    try {
        QCoro::Task<GeneratedDesignEntity> sending =
            repo->generateRedesign(s0.selectedCategory, s0.selectedPalette, *s0.selectedImageFile, progress,
                                   s0.removeFurniture, s0.selectedRoomType, s0.selectedTheme);
        result = co_await sending;
    } catch (...) {
        // The text has to be taken inside the handler, where the current exception exists; the
        // state is changed further down, after the lifetime check.
        failure = errorTextOf(std::current_exception());
    }
    if (!alive) co_return;
    if (result) {
        update([&](GptDesignState& s) {
            s.isGenerating = false;
            s.generatedDesign = result;
            s.uploadProgress.reset();
            s.successMessage = QStringLiteral("Space redesigned successfully!");
        });
        // A history request already on its way may have been sent before this design existed, so
        // this goes through reloadHistory and not fetchHistory.
        reloadHistory();
        co_return;
    }
    const qsizetype at = failure.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: ". A failure "Exception: No credits left" is shown as "No
    // credits left", and one with nothing after the prefix falls back to the general message
    // below.
    if (at >= 0) failure.remove(at, 11);
    failure = text::trim(failure);
    update([&](GptDesignState& s) {
        s.isGenerating = false;
        s.uploadProgress.reset();
        s.generatedDesign.reset();
        s.errorMessage =
            failure.isEmpty() ? QStringLiteral("Failed to redesign space. Please try again.") : failure;
    });
}

QCoro::Task<void> GptDesignCubit::submitFeedback(QString action, std::optional<QString> email,
                                                 std::optional<QString> feedback) {
    if (!state().generatedDesign) co_return;
    // The id is copied before the wait, because the result may be replaced or cleared by the time
    // the reply is back.
    const QString id = state().generatedDesign->designId;
    update([](GptDesignState& s) { s.isActionLoading = true; });
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Empty after a throw, false when the reply does not confirm, true when it does. The first two
    // just end the loading state, without a message.
    std::optional<bool> ok;
    try {
        QCoro::Task<bool> sending = repo->submitFeedback(action, std::move(email), std::move(feedback), id);
        ok = co_await sending;
    } catch (...) {
    }
    if (!alive) co_return;
    update([&](GptDesignState& s) {
        s.isActionLoading = false;
        // Only feedback the service confirmed marks its button: a reply that does not confirm it
        // (a refusal) leaves the buttons as they were, as a failed request does.
        if (!ok || !*ok) return;
        s.userFeedback = action;
        s.successMessage = QStringLiteral("Thank you for your feedback!");
    });
}

// Shared by the result and the history downloads, which differ in file name and messages. The flow
// ends in a pair, error text first and success text second, and leaves the state to busyWhile.
QCoro::Task<void> GptDesignCubit::download(QString url, QString baseName, QString success,
                                           QString statusFailure) {
    // Captures of a coroutine lambda live in the closure and not in the coroutine's frame, so the
    // closure must outlive the run; that is why it is moved into busyWhile. It copies what it
    // needs and does not capture this.
    auto flow = [repo = _repo, fetch = _seams.fetch, url, baseName, success,
                 statusFailure]() -> QCoro::Task<assistant_kit::FlowEnd> {
        QCoro::Task<assistant_kit::PlainDownload> fetching = fetch(url, assistant_kit::kMaxPictureDownload);
        const assistant_kit::PlainDownload got = co_await fetching;
        // A transport error is reported before the status is looked at, and nothing is saved
        // unless the status is exactly 200.
        if (!got.error.isEmpty()) co_return {QStringLiteral("Download failed: ") + shownText(got.error), {}};
        if (got.status != 200) co_return {statusFailure, {}};
        QCoro::Task<std::optional<QString>> saving = repo->downloadImage(got.bytes, baseName);
        const bool saved = (co_await saving).has_value();
        co_return {{},
                   saved ? std::optional(success) : std::nullopt};  // a cancelled save dialog says nothing
    };
    QCoro::Task<void> running =
        busyWhile(&GptDesignState::isActionLoading, std::move(flow),
                  [](const auto& e) { return QStringLiteral("Download failed: ") + errorTextOf(e); });
    co_await running;
}

QCoro::Task<void> GptDesignCubit::downloadResultImage() {
    // A reference into the live state, so it is read only before the wait; download takes its
    // strings by value and keeps its own copies.
    const auto& d = state().generatedDesign;
    if (!d || d->designImageUrl.isEmpty()) co_return;
    QCoro::Task<void> t = download(d->designImageUrl, QStringLiteral("VeviraDER_") + d->roomType,
                                   QStringLiteral("Design image saved successfully."),
                                   QStringLiteral("Unable to download image file."));
    co_await t;
}

QCoro::Task<void> GptDesignCubit::downloadHistoryImage(QString url) {
    // A saved design may have neither picture, and its download button then passes an empty
    // address.
    if (url.isEmpty()) co_return;
    QCoro::Task<void> t =
        download(url, QStringLiteral("VeviraDER_Saved"), QStringLiteral("Design saved successfully."),
                 QStringLiteral("Unable to download image."));
    co_await t;
}

void GptDesignCubit::onReDesign() {
    update([](GptDesignState& s) {
        // The studio as a fresh page opens it (its choices at their defaults, no photo, result or
        // message); what the page has loaded and the history's selection stay.
        GptDesignState fresh;
        // The cast limits the move to the history fields of the base. The studio, filter and
        // selection fields of s are untouched by it and can still be read below.
        static_cast<assistant_kit::HistoryFields<DesignHistoryEntity>&>(fresh) = std::move(s);
        fresh.activeTab = GptDesignTab::studio;
        // A deletion or download may still be running and will clear this flag when it ends, so it
        // is carried over and not reset.
        fresh.isActionLoading = s.isActionLoading;
        fresh.inspirations = std::move(s.inspirations);
        fresh.selectedInspirationCategory = std::move(s.selectedInspirationCategory);
        fresh.selectedInspirationType = std::move(s.selectedInspirationType);
        fresh.isSelectionMode = s.isSelectionMode;
        fresh.selectedHistoryIds = std::move(s.selectedHistoryIds);
        fresh.assetBase = std::move(s.assetBase);
        s = std::move(fresh);
    });
}

void GptDesignCubit::setInspirationCategory(const QString& category) {
    update([&](GptDesignState& s) {
        s.selectedInspirationCategory = category;
        // The room filter moves with the category, because a room such as "Living Room" would
        // match nothing among exteriors. The studio's own category is a separate field and stays.
        s.selectedInspirationType = roomTypesOf(categoryFromText(category)).first();
    });
}

void GptDesignCubit::toggleHistorySelectionMode() {
    update([](GptDesignState& s) {
        s.isSelectionMode = !s.isSelectionMode;
        // Cleared in both directions, so neither entering nor leaving the mode carries earlier
        // choices along.
        s.selectedHistoryIds.clear();
    });
}

void GptDesignCubit::toggleHistorySelection(const QString& id) {
    update([&](GptDesignState& s) {
        // remove() returns true when the id was in the set, so this one line deselects a selected
        // design and selects another.
        if (!s.selectedHistoryIds.remove(id)) s.selectedHistoryIds.insert(id);
    });
}

void GptDesignCubit::selectAllHistory() {
    update([](GptDesignState& s) {
        // Equal counts stand for "everything is selected", which holds while ids are distinct and
        // listed. With 3 designs, 2 selected become 3, and a further call clears them.
        if (s.selectedHistoryIds.size() == s.historyList.size()) {
            s.selectedHistoryIds.clear();
            return;
        }
        for (const auto& e : s.historyList) s.selectedHistoryIds.insert(e.historyId);
    });
}

QCoro::Task<void> GptDesignCubit::deleteSelectedHistory() {
    if (state().selectedHistoryIds.isEmpty()) co_return;
    // The set has no order of its own, so the ids follow the list, and selected ids that are no
    // longer listed come last: list a, b, c with selection c, x, a sends a, c, x. The copy also
    // fixes what is deleted, whatever is selected during the wait.
    QStringList ids;
    for (const auto& e : state().historyList)
        if (state().selectedHistoryIds.contains(e.historyId)) ids.append(e.historyId);
    for (const QString& id : state().selectedHistoryIds)
        if (!ids.contains(id)) ids.append(id);
    update([](GptDesignState& s) { s.isActionLoading = true; });
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Stays false when the request throws, so an error is handled like a refusal.
    bool ok = false;
    try {
        QCoro::Task<bool> deleting = repo->deleteHistory(ids);
        ok = co_await deleting;
    } catch (...) {
    }
    if (!alive) co_return;
    update([&](GptDesignState& s) {
        s.isActionLoading = false;
        if (!ok) {
            // A refused deletion keeps the designs listed, the mode and the selection.
            s.errorMessage = QStringLiteral("Failed to delete selected designs.");
            return;
        }
        s.isSelectionMode = false;
        QList<DesignHistoryEntity> kept;
        bool hitsResult = false;
        // This walks the list as it is after the wait, so entries that a reload brought in
        // meanwhile are kept.
        for (const auto& e : s.historyList) {
            if (!ids.contains(e.historyId)) {
                kept.append(e);
                continue;
            }
            // The result counts as deleted when its id or its picture matches. Empty addresses are
            // left out, since two designs without a picture would otherwise look like the same
            // one.
            if (s.generatedDesign && (e.historyId == s.generatedDesign->designId ||
                                      (!s.generatedDesign->designImageUrl.isEmpty() &&
                                       e.designedImageUrl == s.generatedDesign->designImageUrl)))
                hitsResult = true;
        }
        s.historyList = kept;
        // The feedback mark belongs to the result on show, so the two go together.
        if (hitsResult) {
            s.generatedDesign.reset();
            s.userFeedback.reset();
        }
        s.selectedHistoryIds.clear();
        s.successMessage = QStringLiteral("Selected designs deleted.");
    });
}

}  // namespace tovik::gpt_design
