/*
 * Drives the image-to-video screen by copying the current state, changing the copy and emitting
 * it. A submission shows a temporary entry, waits for the server, reloads the list and then polls
 * the returned job on a timer. Running timers live in a map keyed by job id, while the state
 * carries a matching set of ids that marks entries as rendering, so code that ends a poll updates
 * both. Work that waits takes a lifetime token first and checks it before touching the object
 * again.
 */
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"

#include "core/errors/exceptions.h"
#include "platform/text/trim.h"

#include <QDateTime>

namespace tovik::gpt_imagine {
namespace {

using prompt_bar::AnswerPromptTool;

const QString kLoadFailed = QStringLiteral("Failed to load Vuvazur AZA content.");
const QString kSomethingWrong = QStringLiteral("Something went wrong during generation. Please try again.");

QList<ImagineCreationEntity> without(QList<ImagineCreationEntity> list, const QString& creationId) {
    list.removeIf([&](const ImagineCreationEntity& c) { return c.creationId == creationId; });
    return list;
}

// The polls a job made since it started, when it started within the last 18 polls' time;
// none for an older job or one without a readable time: it is not followed again.
std::optional<int> spentPolls(const ImagineCreationEntity& c, qint64 nowMs) {
    // Without an upload time the job's age is unknown, so it is left as listed.
    if (!c.uploadTime) return std::nullopt;
    QString text = c.uploadTime->trimmed();
    if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) return std::nullopt;
    // A time without a zone is taken as UTC: this keeps the clock reading and changes only its
    // meaning. Read as local time on a machine two hours ahead of UTC, a fresh job would look two
    // hours old and fall outside the window.
    if (at.timeSpec() == Qt::LocalTime && !text.endsWith(u'Z') && !text.contains(u'+'))
        at.setTimeSpec(Qt::UTC);
    const qint64 age = nowMs - at.toMSecsSinceEpoch();
    const qint64 interval = std::chrono::milliseconds(GptImagineCubit::kPollInterval).count();
    // With 20 second polls the window is 360000 ms. An age of 50000 ms gives 2 spent polls, 360000
    // gives none, and a time ahead of the clock is refused too, so a returned count lies between 0
    // and 17.
    if (age < 0 || age >= interval * GptImagineCubit::kMaxPolls) return std::nullopt;
    return int(age / interval);
}

}  // namespace

GptImagineCubit::GptImagineCubit(std::shared_ptr<GptImagineRepo> repo, Seams seams)
    : AssistantCubit(GptImagineState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    if (!_seams.timers) _seams.timers = systemTimerSource();
    if (!_seams.nowMilliseconds) _seams.nowMilliseconds = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// Ticks in flight see the lifetime end (with close or here) and emit nothing.
GptImagineCubit::~GptImagineCubit() {
    stopAllPolling();
}

QCoro::Task<void> GptImagineCubit::loadInitial() {
    // Timers stop and the set of polled ids is emptied together, so no entry is shown as rendering
    // without a timer behind it. Jobs still within their window are picked up again from the fresh
    // list below.
    stopAllPolling();
    GptImagineState s = state();
    s.isLoading = true;
    s.activePollingVideoIds.clear();
    emitState(s);
    // The holder can be destroyed during the wait. The token tells this afterwards without
    // touching the object, and the local copy of the pointer keeps the repository alive until the
    // call has finished.
    const auto alive = _lifetime.token();
    auto repo = _repo;
    try {
        QList<ImagineShowcaseItemEntity> showcase = repo->fetchShowcase();
        QCoro::Task<QList<ImagineCreationEntity>> fetching = repo->fetchCreations();
        QList<ImagineCreationEntity> creations = co_await fetching;
        if (!alive) co_return;
        // The state is read again after the wait, because the prompt, tool or picture may have
        // changed meanwhile; writing back the earlier copy would undo that.
        GptImagineState next = state();
        next.isLoading = false;
        next.showcaseList = std::move(showcase);
        next.creationsList = std::move(creations);
        next.activePollingVideoIds.clear();
        // A job started within the polling window is followed for the rest of it; older ones stay
        // as they are listed until a later reload brings their video.
        QHash<QString, int> resumed;
        const qint64 now = _seams.nowMilliseconds();
        for (const ImagineCreationEntity& c : next.creationsList)
            if (c.videoJobId && !c.videoJobId->isEmpty() && !c.isReady())
                if (const auto spent = spentPolls(c, now); spent && !resumed.contains(*c.videoJobId)) {
                    // When two entries name the same job, the first one in the list sets its
                    // count.
                    resumed.insert(*c.videoJobId, *spent);
                    next.activePollingVideoIds.insert(*c.videoJobId);
                }
        emitState(std::move(next));
        for (auto it = resumed.cbegin(); it != resumed.cend(); ++it) startPolling(it.key(), it.value());
        co_return;
    } catch (...) {
    }
    if (!alive) co_return;
    // Reached only after an exception, since the successful path returns inside the try. Whatever
    // lists were shown before stay.
    GptImagineState failed = state();
    failed.isLoading = false;
    failed.errorMessage = kLoadFailed;
    emitState(std::move(failed));
}

QCoro::Task<void> GptImagineCubit::refreshCreations() {
    const auto alive = _lifetime.token();
    auto repo = _repo;
    try {
        QCoro::Task<QList<ImagineCreationEntity>> fetching = repo->fetchCreations();
        QList<ImagineCreationEntity> creations = co_await fetching;
        if (!alive) co_return;
        GptImagineState next = state();
        for (const ImagineCreationEntity& c : creations)
            if (c.isReady() && c.videoJobId) {
                // A job the server already lists with its video needs no more polls. Jobs that are
                // not ready yet keep their timers and their counts.
                stopPolling(*c.videoJobId);
                next.activePollingVideoIds.remove(*c.videoJobId);
            }
        next.creationsList = std::move(creations);
        emitState(std::move(next));
    } catch (...) {
        // A failed refresh keeps what is shown.
    }
}

QCoro::Task<void> GptImagineCubit::submitPrompt(prompt_bar::AnswerPrompt prompt,
                                                std::function<void()> onSubmitted) {
    // One request runs at a time; a second submission is dropped without a message.
    if (state().isGenerating) co_return;
    const QString text = text::trim(prompt.query);
    AnswerPromptTool tool = prompt.tool;
    // The search tool stands for no explicit choice: a picture held in the state then means image
    // to video, otherwise the tool selected on the screen applies.
    if (tool == AnswerPromptTool::search)
        tool = state().selectedImageFile ? AnswerPromptTool::imageToVideo : state().selectedTool;
    std::optional<QString> image = state().selectedImageFile;
    // A picture attached to the prompt itself wins over the one held in the state.
    if (prompt.attachment && !prompt.attachment->path.isEmpty()) image = prompt.attachment->path;
    if (tool != AnswerPromptTool::imageToVideo) {
        GptImagineState s = state();
        s.errorMessage = QStringLiteral("Please select Image to Video option");
        emitState(std::move(s));
        co_return;
    }
    if (!image) {
        GptImagineState s = state();
        s.errorMessage = QStringLiteral("Please select an Image");
        emitState(std::move(s));
        co_return;
    }

    // The temporary entry carries no job id, so finished polls cannot match it; its "temp_" prefix
    // alone makes it count as rendering.
    ImagineCreationEntity optimistic;
    optimistic.creationId = QStringLiteral("temp_") + QString::number(_seams.nowMilliseconds());
    optimistic.requestPrompt = text;
    optimistic.sourceImageUrl = *image;
    optimistic.isVideo = true;
    optimistic.uploadStatus = QStringLiteral("0");
    // The id is kept apart because the entry must be found again after the waits, by which time
    // the list may have been replaced.
    const QString optimisticId = optimistic.creationId;
    {
        GptImagineState s = state();
        s.isGenerating = true;
        s.creationsList.prepend(optimistic);
        emitState(std::move(s));
    }

    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Stays empty when the call throws, which separates a broken request from a refusal by the
    // server.
    std::optional<ImagineGenerationResultEntity> result;
    try {
        QCoro::Task<ImagineGenerationResultEntity> generating = repo->generateVideo(*image, text);
        result = co_await generating;
    } catch (...) {
    }
    if (!alive) co_return;
    if (!result || !result->succeeded) {
        // Only this request's entry goes; earlier jobs keep rendering and keep their polls.
        GptImagineState s = state();
        s.isGenerating = false;
        s.creationsList = without(s.creationsList, optimisticId);
        // A thrown error shows the general text, a refusal shows the server's own message, and a
        // refusal without one shows the fixed failure text.
        s.errorMessage = !result ? kSomethingWrong : result->message.value_or(kGenerationFailed);
        emitState(std::move(s));
        co_return;
    }
    {
        // The accepted request empties the prompt bar and allows the next submission, while the
        // temporary entry stays visible until the reload brings the real one.
        GptImagineState s = state();
        s.isGenerating = false;
        s.selectedImageFile.reset();
        s.selectedTool = AnswerPromptTool::search;
        s.promptText.clear();
        s.successMessage = QStringLiteral("Video generation initiated! Please wait while it renders.");
        emitState(std::move(s));
    }
    // A failed reload is swallowed inside refreshCreations, so the steps below run either way.
    QCoro::Task<void> refreshing = refreshCreations();
    co_await refreshing;
    if (!alive) co_return;
    if (onSubmitted) onSubmitted();
    // The callback is the caller's code and may end this holder, so the token is checked once more
    // before the state is read.
    if (!alive) co_return;
    GptImagineState s = state();
    // The reload replaced the list; when it failed, the entry of this request must not render forever.
    s.creationsList = without(s.creationsList, optimisticId);
    if (result->videoJobId && !result->videoJobId->isEmpty())
        s.activePollingVideoIds.insert(*result->videoJobId);
    // The id enters the state before its timer starts, so the job already shows as rendering while
    // it waits for the first poll.
    emitState(std::move(s));
    if (result->videoJobId && !result->videoJobId->isEmpty()) startPolling(*result->videoJobId);
}

void GptImagineCubit::setTool(AnswerPromptTool tool) {
    GptImagineState s = state();
    s.selectedTool = tool;
    // The picture has to go too, since submitPrompt reads search with a held picture as image to
    // video.
    if (tool == AnswerPromptTool::search) s.selectedImageFile.reset();
    emitState(std::move(s));
}

void GptImagineCubit::setAttachment(const std::optional<prompt_bar::AnswerAttachment>& attachment) {
    GptImagineState s = state();
    // A path of blanks counts as no picture. Removing the picture leaves the selected tool as it
    // is, while adding one also selects image to video.
    if (!attachment || text::trim(attachment->path).isEmpty()) {
        s.selectedImageFile.reset();
    } else {
        s.selectedImageFile = attachment->path;
        s.selectedTool = AnswerPromptTool::imageToVideo;
    }
    emitState(std::move(s));
}

void GptImagineCubit::updatePrompt(const QString& text) {
    GptImagineState s = state();
    s.promptText = text;
    emitState(std::move(s));
}

void GptImagineCubit::clearMessages() {
    GptImagineState s = state();
    dropMessages(s);
    emitState(std::move(s));
}

void GptImagineCubit::startPolling(const QString& id, int ticks) {
    // A job has at most one timer. Starting it again changes nothing, so its count is not reset,
    // and a closed holder starts no timer at all.
    if (_polls.contains(id) || isClosed()) return;
    auto poll = std::make_shared<Poll>();
    poll->ticks = ticks;
    const auto alive = _lifetime.token();
    poll->timer = _seams.timers->periodic(kPollInterval, [this, alive, id] {
        if (alive) (void)tick(id);
    });
    _polls.insert(id, std::move(poll));
}

void GptImagineCubit::stopPolling(const QString& id) {
    // Taking the entry out of the map first makes a repeated stop, or one for an unknown id, do
    // nothing. The state's set is left to the caller.
    if (auto poll = _polls.take(id); poll && poll->timer) poll->timer->cancel();
}

void GptImagineCubit::stopAllPolling() {
    for (const auto& poll : std::as_const(_polls))
        if (poll->timer) poll->timer->cancel();
    _polls.clear();
}

void GptImagineCubit::dropPolledId(const QString& id) {
    GptImagineState s = state();
    s.activePollingVideoIds.remove(id);
    emitState(std::move(s));
}

QCoro::Task<void> GptImagineCubit::tick(QString id) {
    // Holding the shared pointer keeps the poll's record valid across the wait even if the job is
    // stopped meanwhile. A job already stopped has no record, and the tick ends here.
    const std::shared_ptr<Poll> poll = _polls.value(id);
    if (!poll) co_return;
    // Counted before the request goes out, so a poll that fails on the network uses up a try as
    // well.
    const int ticks = ++poll->ticks;
    const auto alive = _lifetime.token();
    auto repo = _repo;
    std::optional<QString> url;
    std::optional<QString> failure;
    bool otherError = false;
    try {
        QCoro::Task<std::optional<QString>> polling = repo->pollVideoStatus(id);
        url = co_await polling;
    } catch (const core::ServerException& e) {
        failure = e.message();
    } catch (...) {
        otherError = true;
    }
    // A closed holder emits nothing; its timers are already gone.
    if (!alive || isClosed()) co_return;
    // A failure reported by the server is final: the timer stops, the entry stays in the list
    // without its rendering mark, and the message is shown.
    if (failure) {
        stopPolling(id);
        GptImagineState s = state();
        s.activePollingVideoIds.remove(id);
        s.errorMessage = failure->isEmpty() ? kGenerationFailed : *failure;
        emitState(std::move(s));
        co_return;
    }
    if (url) {
        stopPolling(id);
        GptImagineState s = state();
        s.activePollingVideoIds.remove(id);
        // Every entry of this job gets the address and the uploaded mark, so the list shows the
        // video without another reload.
        for (ImagineCreationEntity& c : s.creationsList)
            if (c.videoJobId == id) c = c.withVideo(*url);
        s.successMessage = QStringLiteral("Your video has been generated successfully!");
        emitState(std::move(s));
        co_return;
    }
    (void)otherError;  // a network failure is tried again on the next tick
    // Eighteen polls at 20 seconds make six minutes. A job resumed with 5 spent polls gets 13
    // more. Giving up shows no message; the entry just stops counting as rendering.
    if (ticks >= kMaxPolls) {
        stopPolling(id);
        dropPolledId(id);
    }
}

}  // namespace tovik::gpt_imagine
