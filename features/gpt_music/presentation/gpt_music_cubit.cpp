/*
 * Runs the music assistant: it checks and submits the forms, polls the audio jobs, drives the
 * player and keeps the history, with the results written to one GptMusicState through update. An
 * audio submission goes through submitJob to startPolling, whose timer calls pollTick until the
 * job ends; a finished track goes to playAudio, and then the history is reloaded. Coroutines may
 * resume after the cubit is gone, so they check the lifetime token before touching members again.
 * A job's serial tells its late answers from those of a newer job.
 */
#include "features/gpt_music/presentation/gpt_music_cubit.h"

#include "core/errors/exceptions.h"
#include "core/services/platform_share.h"
#include "features/assistant_kit/data/direct_addresses.h"
#include "features/assistant_kit/presentation/state/assistant_messages.h"
#include "platform/text/trim.h"

#include <QDateTime>

namespace tovik::gpt_music {
namespace {

const QString kUnableToStream = QStringLiteral("Unable to stream this audio track: ");
const QString kNoOutputReason = QStringLiteral("No audio output device.");
const QString kNoOutput = kUnableToStream + kNoOutputReason;

using namespace std::chrono_literals;

// The text form of a caught error, as the messages end with it: a refused request's own message.
QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const MusicRequestException& x) {
        return x.message();
    } catch (...) {
        return assistant_kit::fullErrorTextOf(e);
    }
}

}  // namespace

// A blank address counts as no track, the same as a missing one.
bool GptMusicState::hasActiveAudio() const {
    return currentAudioUrl && !text::trim(*currentAudioUrl).isEmpty();
}

QList<MusicHistoryItemEntity> GptMusicState::filteredHistoryList() const {
    if (!historyFilter) return historyList;
    QList<MusicHistoryItemEntity> out;
    for (const MusicHistoryItemEntity& i : historyList)
        if (i.tool == *historyFilter) out.append(i);
    return out;
}

// Missing seams get the system timers and the wall clock. A null player is allowed: forms, polling
// and history still work, and playback reports that there is no output device.
GptMusicCubit::GptMusicCubit(std::shared_ptr<GptMusicRepo> repo, std::unique_ptr<AudioPlayer> player,
                             Seams seams)
    : AssistantCubit(GptMusicState{}),
      _repo(std::move(repo)),
      _player(std::move(player)),
      _seams(std::move(seams)) {
    if (!_seams.timers) _seams.timers = systemTimerSource();
    if (!_seams.now)
        _seams.now = [] { return std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch()); };
    if (!_player) return;
    // The player's callbacks can outlast this object, so each one tests the token first and calls
    // isClosed only if the object still exists.
    const auto alive = _lifetime.token();
    AudioPlayer::Events events;
    events.position = [this, alive](std::chrono::milliseconds p) {
        if (!alive || isClosed()) return;
        update([&](GptMusicState& s) {
            s.currentPosition = p;
            // A position past zero means the track is running, even if no duration was reported to
            // end the buffering.
            if (p >= 1ms) s.isBuffering = false;
        });
    };
    events.duration = [this, alive](std::chrono::milliseconds d) {
        if (!alive || isClosed()) return;
        update([&](GptMusicState& s) {
            s.totalDuration = d;
            s.isBuffering = false;
        });
    };
    events.completed = [this, alive] {
        if (!alive || isClosed()) return;
        // Back to the start, but the track stays current, so togglePlayPause can play it again.
        update([](GptMusicState& s) {
            s.isPlaying = false;
            s.currentPosition = 0ms;
        });
    };
    events.failed = [this, alive](QString why) {
        if (!alive || isClosed()) return;
        update([&](GptMusicState& s) {
            s.isPlaying = false;
            s.isBuffering = false;
            s.errorMessage = kUnableToStream + why;
        });
    };
    _player->setEvents(std::move(events));
}

GptMusicCubit::~GptMusicCubit() {
    stopTimers();
}

// The events are cleared before stop, so that whatever stop triggers in the player does not come
// back into a cubit that is closing. Later calls find _player empty and do without it.
void GptMusicCubit::stopWork() {
    stopTimers();
    if (_player) {
        _player->setEvents({});
        _player->stop();
        _player.reset();
    }
}

// ---- forms

void GptMusicCubit::selectMusicStyle(const QString& style) {
    // Picking the selected style again clears it: "Jazz" on "Jazz" gives an empty string, which
    // submitMusicAi leaves out of the request.
    update([&](GptMusicState& s) { s.selectedStyle = style == s.selectedStyle ? QString() : style; });
}
void GptMusicCubit::updateSoundLength(int seconds) {
    // Keeps the length within 5 to 30 seconds: 3 becomes 5 and 45 becomes 30.
    update([&](GptMusicState& s) { s.soundLength = std::clamp(seconds, 5, 30); });
}
void GptMusicCubit::clearMessages() {
    update([](GptMusicState& s) {
        dropMessages(s);
        s.dialogMessage.reset();
        s.dialogTitle.reset();
    });
}

// ---- submissions

QCoro::Task<void> GptMusicCubit::submitJob(std::function<QCoro::Task<QString>()> call, QString title,
                                           QString type, QString success, QString errorPrefix) {
    // The shared path of the three audio jobs: run the call, then poll the task it names. The
    // state turns to submitting before the request is made, and an old error goes away.
    update([](GptMusicState& s) {
        s.isSubmitting = true;
        s.errorMessage.reset();
    });
    const auto alive = _lifetime.token();
    std::exception_ptr failure;
    QString taskId;
    try {
        QCoro::Task<QString> submitting = call();
        taskId = co_await submitting;
    } catch (...) {
        // Kept for later, because the state may be touched only after the check that this object
        // is still there.
        failure = std::current_exception();
    }
    if (!alive || isClosed()) co_return;
    if (failure) {
        update([&](GptMusicState& s) {
            s.isSubmitting = false;
            try {
                // A refused request shows its own message under its own title; other errors,
                // cancellation aside, get errorPrefix in front of their text.
                std::rethrow_exception(failure);
            } catch (const MusicRequestException& e) {
                s.dialogMessage = e.message();
                s.dialogTitle = MusicRequestException::title();
            } catch (const core::RequestCancelledException&) {
                // a cancelled request ends silently
            } catch (...) {
                s.dialogMessage = errorPrefix + errorText(failure);
            }
        });
        co_return;
    }
    // Submitting and polling change places in one update, so no state in between shows the button
    // idle.
    update([&](GptMusicState& s) {
        s.isSubmitting = false;
        s.isPolling = true;
        s.activePollingTaskId = taskId;
        s.pollingProgressSeconds = 0;
        s.successMessage = success;
    });
    // The new serial makes answers for an earlier job stale, so starting a job replaces the one
    // being polled.
    startPolling(Job{++_jobSerial, taskId, title, type});
}

QCoro::Task<void> GptMusicCubit::submitMusicAi() {
    const GptMusicState s = state();
    const QString prompt = text::trim(s.musicAiPrompt);
    if (prompt.isEmpty()) {
        update([](GptMusicState& n) {
            n.errorMessage = QStringLiteral("Please enter a prompt to generate music.");
        });
        co_return;
    }
    MusicAiInput input;
    input.gender = s.selectedGender;
    const QString lyrics = text::trim(s.musicAiLyrics);
    // Blank lyrics and an unselected style are not set on the input, rather than set to empty
    // strings.
    if (!lyrics.isEmpty()) input.lyrics = lyrics;
    input.prompt = prompt;
    if (!s.selectedStyle.isEmpty()) input.styles = s.selectedStyle;
    input.vocalOnly = s.vocalOnly;
    // The callback shares the repository, so the request can outlive this cubit.
    auto repo = _repo;
    std::function<QCoro::Task<QString>()> call = [repo, input] { return repo->generateMusicAi(input); };
    // Named before the await (the lambda's captures and the texts).
    QCoro::Task<void> submitting =
        submitJob(std::move(call), prompt, QStringLiteral("MUSIC_AI"),
                  QStringLiteral("Music generation started. Tuning audio streams..."),
                  QStringLiteral("Failed to start music generation: "));
    co_await submitting;
}

QCoro::Task<void> GptMusicCubit::submitGenerateSound() {
    const GptMusicState s = state();
    const QString prompt = text::trim(s.soundPrompt);
    if (prompt.isEmpty()) {
        update(
            [](GptMusicState& n) { n.errorMessage = QStringLiteral("Please enter a sound description."); });
        co_return;
    }
    auto repo = _repo;
    const int length = s.soundLength;
    std::function<QCoro::Task<QString>()> call = [repo, length, prompt] {
        return repo->generateSound(length, prompt);
    };
    QCoro::Task<void> submitting =
        submitJob(std::move(call), prompt, QStringLiteral("SOUND_GENERATOR"),
                  QStringLiteral("Synthesizing sound effect..."),
                  QStringLiteral("Failed to generate sound: "));  // named before the await
    co_await submitting;
}

QCoro::Task<void> GptMusicCubit::submitExtractStems() {
    const GptMusicState s = state();
    const QString url = text::trim(s.stemsAudioUrl);
    if (url.isEmpty()) {
        update([](GptMusicState& n) { n.errorMessage = QStringLiteral("Please enter a valid audio URL."); });
        co_return;
    }
    auto repo = _repo;
    const QString stem = s.selectedStem;
    std::function<QCoro::Task<QString>()> call = [repo, url, stem] { return repo->extractStems(url, stem); };
    QCoro::Task<void> submitting =
        submitJob(std::move(call), QStringLiteral("Stem: ") + stem, QStringLiteral("EXTRACTION"),
                  QStringLiteral("Isolating audio stems..."),
                  QStringLiteral("Failed to extract stems: "));  // named before the await
    co_await submitting;
}

QCoro::Task<void> GptMusicCubit::submitPromptToLyrics() {
    const QString prompt = text::trim(state().lyricsPrompt);
    if (prompt.isEmpty()) {
        update([](GptMusicState& n) {
            n.errorMessage = QStringLiteral("Please enter a theme or concept for your lyrics.");
        });
        co_return;
    }
    // Lyrics arrive with the answer itself, so this does not go through submitJob and starts no
    // polling.
    update([](GptMusicState& s) {
        s.isSubmitting = true;
        s.errorMessage.reset();
    });
    const auto alive = _lifetime.token();
    std::exception_ptr failure;
    MusicLyricsResultEntity result;
    try {
        QCoro::Task<MusicLyricsResultEntity> asking = _repo->promptToLyrics(prompt);
        result = co_await asking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || isClosed()) co_return;
    update([&](GptMusicState& s) {
        s.isSubmitting = false;
        // A failure leaves an earlier result in place, so its lyrics stay on screen.
        if (!failure) {
            s.lyricsResult = result;
            s.successMessage = QStringLiteral("Lyrics generated successfully!");
            return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const MusicRequestException& e) {
            s.dialogMessage = e.message();
            s.dialogTitle = MusicRequestException::title();
        } catch (...) {
            s.dialogMessage = QStringLiteral("Failed to generate lyrics: ") + errorText(failure);
        }
    });
}

// ---- polling

void GptMusicCubit::stopTimers() {
    // Stops further ticks only. A poll already waiting for its answer goes on and is turned away
    // by the checks in pollTick.
    _pollTimer.reset();
    _ticker.reset();
}

void GptMusicCubit::startPolling(Job job) {
    // The earlier job's timers go first, as there is one pair of timers and one deadline.
    stopTimers();
    _deadline = _seams.now() + std::chrono::duration_cast<std::chrono::milliseconds>(kPollDeadline);
    const auto alive = _lifetime.token();
    _ticker = _seams.timers->periodic(1s, [this, alive] {
        if (!alive || isClosed() || !state().isPolling) return;
        update([](GptMusicState& s) { ++s.pollingProgressSeconds; });
    });
    _pollTimer = _seams.timers->periodic(kPollInterval, [this, alive, job] {
        if (!alive || isClosed()) return;
        pollTick(job);
    });
}

QCoro::Task<void> GptMusicCubit::pollTick(Job job) {
    const auto alive = _lifetime.token();
    // True while this job is the one to report on. The order matters: the token guards the reads
    // of members after it. With job 4 polling and job 5 started, the serials differ, and job 4's
    // late answers are dropped.
    auto current = [&] { return alive && !isClosed() && job.serial == _jobSerial && state().isPolling; };
    if (!current()) co_return;
    // A poll at exactly the deadline is still made; only a later tick gives up.
    if (_seams.now() > _deadline) {
        stopTimers();
        update([](GptMusicState& s) {
            s.isPolling = false;
            s.activePollingTaskId.reset();
            s.errorMessage =
                QStringLiteral("Generation timed out. Please check your history in a few moments.");
        });
        co_return;
    }
    // A slow answer is waited for rather than piled on: the deadline above still counts, and a
    // newer job (another serial) polls at once.
    if (_pollInFlight == job.serial) co_return;
    _pollInFlight = job.serial;
    std::optional<MusicAudioResultEntity> result;
    try {
        QCoro::Task<std::optional<MusicAudioResultEntity>> polling =
            _repo->pollAudioUrl(job.taskId, job.type);
        result = co_await polling;
    } catch (...) {
        // a failed poll is silent; the next tick asks again
    }
    if (!alive) co_return;
    // Clears only its own mark: if job 5 set it to 5 while job 4 was waiting, job 4's answer
    // leaves the 5 alone.
    if (_pollInFlight == job.serial) _pollInFlight = 0;
    // A result of a job that was cancelled or replaced meanwhile leaves the newer one alone.
    if (!result || !current()) co_return;
    const QString status = result->status.toLower();
    if (status == QLatin1String("failed") || status == QLatin1String("error")) {
        stopTimers();
        update([](GptMusicState& s) {
            s.isPolling = false;
            s.activePollingTaskId.reset();
            s.errorMessage = QStringLiteral("Audio generation failed on the server. Please try again.");
        });
        co_return;
    }
    const bool finished = status == QLatin1String("done") || status == QLatin1String("success") ||
                          status == QLatin1String("completed");
    // Other statuses, and a finished one without an audio address, wait for the next tick until
    // the deadline.
    if (!finished || !result->hasAudio()) co_return;
    stopTimers();
    update([](GptMusicState& s) {
        s.isPolling = false;
        s.activePollingTaskId.reset();
        s.successMessage = QStringLiteral("Generation completed successfully!");
    });
    const std::optional<QString> cover = result->coverImage ? result->coverImage : result->coverThumb;
    QCoro::Task<void> playing = playAudio(*result->audioUrl, job.title, cover);  // named before the await
    co_await playing;
    if (!alive || isClosed()) co_return;
    // Reloads the list so that the new track can appear in it; not awaited, since nothing here
    // depends on the outcome.
    loadHistory();
}

void GptMusicCubit::cancelPolling() {
    stopTimers();
    // Raised even when nothing is polling, so an answer still on its way to pollTick finds a
    // different serial. No request goes to the server; the job is just no longer followed.
    ++_jobSerial;
    if (!state().isPolling) return;
    update([](GptMusicState& s) {
        s.isPolling = false;
        s.activePollingTaskId.reset();
        s.pollingProgressSeconds = 0;
    });
}

// ---- player

std::optional<QUrl> GptMusicCubit::playableAddress(const QString& url) {
    QString t = text::trim(url);
    QUrl parsed(t, QUrl::StrictMode);
    // Strict parsing rejects such things as spaces; this second try escapes them, so "my song.mp3"
    // becomes "my%20song.mp3". The percent sign is among the characters left alone, so escapes
    // already present are not escaped twice.
    if (!parsed.isValid()) parsed = QUrl::fromEncoded(QUrl::toPercentEncoding(t, ":/?#[]@!$&'()*+,;=%"));
    // Plain http is raised to https, except for a server on this machine, which keeps its scheme.
    if (parsed.scheme() == QLatin1String("http") && !assistant_kit::isThisMachine(parsed.host()))
        parsed.setScheme(QStringLiteral("https"));
    // Only web addresses reach the player, never a file of this computer.
    if ((parsed.scheme() != QLatin1String("https") && parsed.scheme() != QLatin1String("http")) ||
        parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}

// Makes the track current before trying to play it, so even a failed one appears with its title
// and cover. No step waits, so by the time the call returns the player has been told to play or
// the error is set.
QCoro::Task<void> GptMusicCubit::playAudio(QString url, std::optional<QString> title,
                                           std::optional<QString> cover) {
    if (text::trim(url).isEmpty()) {
        update([](GptMusicState& s) { s.errorMessage = QStringLiteral("This track has no audio URL yet."); });
        co_return;
    }
    const std::optional<QUrl> address = playableAddress(url);
    update([&](GptMusicState& s) {
        // An address that was refused is kept in its trimmed form, so hasActiveAudio stays true.
        s.currentAudioUrl = address ? address->toString() : text::trim(url);
        s.currentAudioTitle = title;
        s.currentAudioCover = cover;
        s.isBuffering = true;
        s.currentPosition = 0ms;
        s.totalDuration = 0ms;
    });
    QString failure;
    if (!address) {
        failure = QStringLiteral("only web addresses can be played");
    } else if (!_player) {
        failure = kNoOutputReason;
    } else {
        try {
            // The old track is stopped before its source is replaced; setSource may throw, and
            // then play is not reached.
            _player->stop();
            _player->setSource(*address);
            _player->play();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    update([&](GptMusicState& s) {
        s.isPlaying = failure.isEmpty();
        s.isBuffering = false;
        if (!failure.isEmpty()) s.errorMessage = kUnableToStream + failure;
    });
    co_return;
}

void GptMusicCubit::togglePlayPause() {
    if (!state().hasActiveAudio()) return;
    if (!_player) {
        // Play again without an output says so again, instead of doing nothing.
        update([](GptMusicState& s) { s.errorMessage = kNoOutput; });
        return;
    }
    // Follows isPlaying in the state, as the player's interface has no such query. After completed
    // has cleared the flag, this starts the track again.
    if (!state().isPlaying) {
        _player->play();
        update([](GptMusicState& s) { s.isPlaying = true; });
    } else {
        _player->pause();
        update([](GptMusicState& s) { s.isPlaying = false; });
    }
}

void GptMusicCubit::seek(std::chrono::milliseconds position) {
    // currentPosition is not changed here; it follows when the player reports its position.
    if (_player) _player->seek(position);
}

void GptMusicCubit::stopAudio() {
    if (_player) _player->stop();
    update([](GptMusicState& s) {
        s.isPlaying = false;
        s.currentPosition = 0ms;
    });
}

void GptMusicCubit::closePlayer() {
    if (_player) _player->stop();
    // Clearing the address makes hasActiveAudio false, so togglePlayPause does nothing until
    // another track is chosen.
    update([](GptMusicState& s) {
        s.isPlaying = false;
        s.isBuffering = false;
        s.currentAudioUrl.reset();
        s.currentAudioTitle.reset();
        s.currentAudioCover.reset();
        s.currentPosition = 0ms;
        s.totalDuration = 0ms;
    });
}

// ---- history

QCoro::Task<void> GptMusicCubit::loadInitial() {
    QCoro::Task<void> loading = loadHistory();
    co_await loading;
}

QCoro::Task<void> GptMusicCubit::loadHistory() {
    update([](GptMusicState& s) { s.isHistoryLoading = true; });
    const auto alive = _lifetime.token();
    // Empty means the fetch failed, which differs from a fetched list with no items. A failure
    // keeps the old list and sets the error.
    std::optional<QList<MusicHistoryItemEntity>> list;
    try {
        QCoro::Task<QList<MusicHistoryItemEntity>> fetching = _repo->fetchHistory();
        list = co_await fetching;
    } catch (...) {
    }
    if (!alive || isClosed()) co_return;
    update([&](GptMusicState& s) {
        s.isHistoryLoading = false;
        if (list)
            s.historyList = std::move(*list);
        else
            s.errorMessage = QStringLiteral("Failed to load music history.");
    });
}

void GptMusicCubit::selectHistoryItem(const MusicHistoryItemEntity& item) {
    update([&](GptMusicState& s) { s.selectedHistoryItem = item; });
    if (!item.hasAudio()) {
        update([](GptMusicState& s) {
            s.errorMessage = QStringLiteral(
                "This track has no audio URL yet. Generation may still be in progress or failed on the "
                "server.");
        });
        return;
    }
    const QString title = item.title && !item.title->isEmpty() ? *item.title : toolInfo(item.tool).title;
    playAudio(*item.audioUrl, title, item.coverUrl);
}

// The item is taken by value, as it is needed after the await and its original may be removed from
// historyList by then.
QCoro::Task<void> GptMusicCubit::deleteHistoryItem(MusicHistoryItemEntity item) {
    update([&](GptMusicState& s) { s.deletingHistoryId = item.id; });
    const auto alive = _lifetime.token();
    // Three outcomes: true is deleted, false is a deletion the repository reports as not done, and
    // empty means the call threw and failure holds the text.
    std::optional<bool> deleted;
    QString failure;
    try {
        QCoro::Task<bool> deleting = _repo->deleteHistory(item.id);
        deleted = co_await deleting;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!alive || isClosed()) co_return;
    if (deleted && *deleted) {
        // Read before the update that clears the selection. Playback is stopped only if the
        // deleted track is the selected one.
        const bool wasSelected = state().selectedHistoryItem && state().selectedHistoryItem->id == item.id;
        if (wasSelected) stopAudio();
        update([&](GptMusicState& s) {
            s.historyList.removeIf([&](const MusicHistoryItemEntity& i) { return i.id == item.id; });
            if (wasSelected) s.selectedHistoryItem.reset();
            s.deletingHistoryId.reset();
            s.successMessage = QStringLiteral("Track deleted successfully.");
        });
        co_return;
    }
    update([&](GptMusicState& s) {
        s.deletingHistoryId.reset();
        s.errorMessage = deleted ? QStringLiteral("Failed to delete audio item.")
                                 : QStringLiteral("Failed to delete track: ") + failure;
    });
}

// Builds a file name from ASCII letters, digits, underscores and hyphens; anything else becomes an
// underscore. "Rock & Roll!" with id 7 gives "Rock___Roll__7".
QString GptMusicCubit::downloadName(const MusicHistoryItemEntity& item) {
    QString name = item.title && !item.title->isEmpty() ? *item.title : QStringLiteral("music_track");
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                          u == '_' || u == '-';
        if (!keep) c = QLatin1Char('_');
    }
    // The title is cut to 30 characters before the id is added, so long titles with the same
    // beginning still get different names.
    return name.left(30) + QLatin1Char('_') + QString::number(item.id);
}

QCoro::Task<void> GptMusicCubit::downloadHistoryItem(MusicHistoryItemEntity item) {
    if (!item.hasAudio()) {
        update([](GptMusicState& s) {
            s.errorMessage = QStringLiteral("This track has no audio link available.");
        });
        co_return;
    }
    update([&](GptMusicState& s) { s.downloadingHistoryId = item.id; });
    const auto alive = _lifetime.token();
    auto dialog = _seams.saveDialog;
    QString failure;
    std::optional<QByteArray> bytes;
    std::optional<QString> saved;
    try {
        QCoro::Task<std::optional<QByteArray>> downloading = _repo->downloadMusic(*item.audioUrl);
        bytes = co_await downloading;
        // No dialog opens for an empty download or once the cubit is gone.
        if (alive && bytes && !bytes->isEmpty()) {
            if (!dialog) throw std::runtime_error("no save dialog");
            QCoro::Task<std::optional<QString>> saving =
                dialog->save(QStringLiteral("Save audio"), downloadName(item), QStringLiteral("mp3"), *bytes);
            saved = co_await saving;
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!alive || isClosed()) co_return;
    // The order decides the message: an exception first, then missing or empty data, then a
    // completed save.
    update([&](GptMusicState& s) {
        s.downloadingHistoryId.reset();
        if (!failure.isEmpty())
            s.errorMessage = QStringLiteral("Failed to save audio file: ") + failure;
        else if (!bytes || bytes->isEmpty())
            s.errorMessage = QStringLiteral("Unable to download track data.");
        else if (saved)  // a cancelled dialog says nothing
            s.successMessage = QStringLiteral("Audio downloaded successfully.");
    });
}

}  // namespace tovik::gpt_music
