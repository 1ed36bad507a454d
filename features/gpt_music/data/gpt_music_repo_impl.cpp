/*
 * Carries out the music repository's calls as form posts and one history request, and turns the
 * replies into entities. A job goes through a form builder, submitJob() and the queue reader and
 * ends as a task id, the value pollAudioUrl() takes. Lyrics come back in the reply to their own
 * post, without a poll. Polling turns exceptions into none; the other calls let them through.
 */
#include "features/gpt_music/data/gpt_music_repo_impl.h"

#include "core/errors/exceptions.h"
#include "platform/text/trim.h"

namespace tovik::gpt_music {

assistant_kit::AssistantIdentity GptMusicRepoImpl::identity() const {
    return assistant_kit::identityOf(_p);
}

// The common path of the three job submissions. The error test comes before the task id, so a
// reply that carries both an id and a non-blank response throws.
QCoro::Task<QString> GptMusicRepoImpl::submitJob(QString path, core::FormFields form) {
    QCoro::Task<Json> sending = _source->post(std::move(path), std::move(form));
    const MusicQueueReply reply = readQueueReply(co_await sending);
    // The response text is preferred over the error text: response "Too long" with error "E1"
    // gives the message "Too long", and without a response it is "E1".
    if (reply.hasError())
        throw MusicRequestException(
            reply.response && !reply.response->isEmpty() ? *reply.response : reply.error.value_or(QString()));
    if (reply.taskId && !reply.taskId->isEmpty()) co_return *reply.taskId;
    // Reached when the reply reports no error but its task id is missing or empty, so the caller
    // is never handed an empty id.
    throw core::ServerException(QStringLiteral("Invalid task ID returned by server."));
}

QCoro::Task<QString> GptMusicRepoImpl::generateMusicAi(MusicAiInput input) {
    core::FormFields form =
        musicAiForm(input.prompt, input.styles, input.lyrics, input.vocalOnly, input.gender, identity());
    QCoro::Task<QString> submitting = submitJob(QStringLiteral("app/music-ai"), std::move(form));
    co_return co_await submitting;
}

QCoro::Task<QString> GptMusicRepoImpl::generateSound(int lengthSeconds, QString prompt) {
    core::FormFields form = soundForm(prompt, lengthSeconds, identity());
    QCoro::Task<QString> submitting = submitJob(QStringLiteral("app/generate-sound"), std::move(form));
    co_return co_await submitting;
}

QCoro::Task<QString> GptMusicRepoImpl::extractStems(QString audioUrl, QString stem) {
    core::FormFields form = stemsForm(audioUrl, stem, identity());
    QCoro::Task<QString> submitting = submitJob(QStringLiteral("app/extract-stems"), std::move(form));
    co_return co_await submitting;
}

QCoro::Task<MusicLyricsResultEntity> GptMusicRepoImpl::promptToLyrics(QString prompt) {
    // Kept in a local because it is used twice: as the prompt sent and as the title when the reply
    // brings none.
    const QString trimmed = text::trim(prompt);
    core::FormFields form = lyricsForm(trimmed, identity());
    QCoro::Task<Json> sending = _source->post(QStringLiteral("app/prompt-to-lyrics"), std::move(form));
    const LyricsReply reply = readLyricsReply(co_await sending);
    if (reply.hasError())
        throw MusicRequestException(
            reply.response && !reply.response->isEmpty() ? *reply.response : reply.error.value_or(QString()));
    MusicLyricsResultEntity r;
    r.title = reply.title && !reply.title->isEmpty() ? *reply.title : trimmed;
    // A reply without a result and without an error gives empty lyrics, not an exception.
    r.lyrics = reply.result.value_or(QString());
    r.coverImage = reply.coverImage;
    r.taskId = reply.taskId;
    co_return r;
}

QCoro::Task<std::optional<MusicAudioResultEntity>> GptMusicRepoImpl::pollAudioUrl(QString taskId,
                                                                                  QString type) {
    // Sending and reading both stand inside the try, so a network failure and a reply that cannot
    // be read end the same way.
    try {
        QCoro::Task<Json> polling =
            _source->post(QStringLiteral("app/getaudiourl"), audioUrlForm(taskId, type));
        const AudioUrlReply reply = readAudioUrlReply(co_await polling);
        MusicAudioResultEntity r;
        // The id asked for fills in when the reply leaves it out, so the result still tells which
        // job it belongs to.
        r.taskId = reply.taskId ? reply.taskId : std::optional(taskId);
        // A missing status counts as "Processing", for which isDone() is false.
        r.status = reply.status.value_or(QStringLiteral("Processing"));
        r.audioUrl = reply.audioUrl;
        r.coverImage = reply.coverImage;
        r.coverThumb = reply.coverThumb;
        co_return r;
    } catch (...) {
        co_return std::nullopt;  // the next tick asks again
    }
}

QCoro::Task<QList<MusicHistoryItemEntity>> GptMusicRepoImpl::fetchHistory() {
    const QString userId = assistant_kit::historyUserIdOf(_p);
    // Without a user id there is no history to ask for: the list is empty and no request is sent.
    if (userId.isEmpty()) co_return {};
    QCoro::Task<Json> fetching = _source->fetchMusicHistory(userId);
    co_return readHistory(co_await fetching);
}

QCoro::Task<bool> GptMusicRepoImpl::deleteHistory(qint64 id) {
    core::FormFields form;
    // The id goes into the form as a JSON number, not through formText() as the text fields do.
    form.emplace_back(QStringLiteral("id"), Json(id));
    QCoro::Task<Json> deleting = _source->post(QStringLiteral("app/delete-music"), std::move(form));
    co_return readDeleted(co_await deleting);
}

QCoro::Task<std::optional<QByteArray>> GptMusicRepoImpl::downloadMusic(QString audioUrl) {
    QCoro::Task<std::optional<QByteArray>> downloading = _source->downloadMusic(std::move(audioUrl));
    co_return co_await downloading;
}

}  // namespace tovik::gpt_music
