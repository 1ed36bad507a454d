/*
 * Answers for the network, the sound output and the save dialog in memory, so that a test sets
 * each outcome and reads back what was asked. The coroutines written out in the repository log a
 * request before they wait, throw or answer, so a pending or failed request is already in the
 * list. A gate is a completer the test finishes by hand to hold a reply back. The player only logs
 * commands; the test calls its stored events to act as the sound output.
 */
#pragma once
// A scripted music repository, a player that logs what it is told and a save dialog that answers a
// path (or cancels), for the state holder's and the views' tests.
#include "core/errors/exceptions.h"
#include "core/services/platform_share.h"
#include "features/assistant_kit/tests/scripted_replies.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "platform/async/completer.h"

#include <deque>

namespace tovik::gpt_music::fakes {

class FakeRepo final : public GptMusicRepo {
  public:
    QStringList calls;
    // Rethrown inside the coroutine, so the caller meets it when it awaits the task.
    std::optional<std::exception_ptr> submitFailure;
    // Taken from the front, one a poll. An entry of nullopt is a poll that answers with no result,
    // which differs from an empty queue.
    std::deque<std::optional<MusicAudioResultEntity>> polls;  // empty: "Processing"
    std::shared_ptr<Completer<Nothing>> pollGate;
    QList<MusicHistoryItemEntity> history;
    std::shared_ptr<Completer<Nothing>> historyGate;
    bool historyThrows = false;
    bool deleteAnswer = true;
    std::optional<QByteArray> download = QByteArray("ID3 bytes");

    QCoro::Task<QString> generateMusicAi(MusicAiInput in) override {
        calls << QStringLiteral("music:%1|%2|%3")
                     .arg(in.prompt, in.styles.value_or("-"), in.lyrics.value_or("-"));
        if (submitFailure) std::rethrow_exception(*submitFailure);
        // The number is the length of the whole log, this call included: a first request gives
        // "task-1", but after two other logged calls it gives "task-3".
        co_return QStringLiteral("task-%1").arg(calls.size());
    }
    QCoro::Task<MusicLyricsResultEntity> promptToLyrics(QString prompt) override {
        calls << QStringLiteral("lyrics:") + prompt;
        co_return MusicLyricsResultEntity{QStringLiteral("Title"), QStringLiteral("la la"), {}, {}};
    }
    QCoro::Task<QString> generateSound(int length, QString prompt) override {
        calls << QStringLiteral("sound:%1|%2").arg(length).arg(prompt);
        co_return QStringLiteral("task-s");
    }
    QCoro::Task<QString> extractStems(QString url, QString stem) override {
        calls << QStringLiteral("stems:%1|%2").arg(url, stem);
        co_return QStringLiteral("task-x");
    }
    QCoro::Task<std::optional<MusicAudioResultEntity>> pollAudioUrl(QString taskId, QString type) override {
        calls << QStringLiteral("poll:%1|%2").arg(taskId, type);
        if (pollGate) {
            // The local copy keeps the completer alive while this call waits, even if the test
            // replaces or clears the member meanwhile.
            auto gate = pollGate;
            co_await gate->future();
        }
        // Looked at after the gate, so a result queued while the poll is held still reaches it.
        if (polls.empty()) co_return MusicAudioResultEntity{taskId, QStringLiteral("Processing"), {}, {}, {}};
        auto r = polls.front();
        polls.pop_front();
        co_return r;
    }
    QCoro::Task<QList<MusicHistoryItemEntity>> fetchHistory() override {
        calls << QStringLiteral("history");
        if (historyGate) {
            auto gate = historyGate;
            co_await gate->future();
        }
        // Read after the gate, as is the list below: a test may still change both while the load
        // is pending.
        if (historyThrows) throw core::NetworkException(QStringLiteral("offline"));
        QList<MusicHistoryItemEntity> copy = history;
        co_return copy;
    }
    QCoro::Task<bool> deleteHistory(qint64 id) override {
        return assistant_kit::recordedReply(calls, QStringLiteral("delete:%1").arg(id), deleteAnswer);
    }
    QCoro::Task<std::optional<QByteArray>> downloadMusic(QString url) override {
        return assistant_kit::recordedReply(calls, QStringLiteral("download:") + url, download);
    }
    void updateProviders(assistant_kit::AssistantProviders) override {}
};

class FakePlayer final : public AudioPlayer {
  public:
    // Borrowed: the list must outlive the player.
    QStringList* log;
    Events events;
    explicit FakePlayer(QStringList* l) : log(l) {}
    void setEvents(Events e) override { events = std::move(e); }
    void setSource(const QUrl& url) override { *log << QStringLiteral("source ") + url.toString(); }
    void play() override { *log << QStringLiteral("play"); }
    void pause() override { *log << QStringLiteral("pause"); }
    void stop() override { *log << QStringLiteral("stop"); }
    void seek(std::chrono::milliseconds p) override { *log << QStringLiteral("seek %1").arg(p.count()); }
};

class FakeSave final : public core::SaveFileDialog {
  public:
    QStringList saved;
    bool cancel = false;
    QCoro::Task<std::optional<QString>> save(QString, QString name, QString suffix, QByteArray) override {
        // Logged before the cancel check, so a cancelled save is listed too. The path answered has
        // no suffix: "song" and "mp3" log "song.mp3" and answer "/tmp/song".
        saved << name + QLatin1Char('.') + suffix;
        if (cancel) co_return std::nullopt;
        co_return QStringLiteral("/tmp/") + name;
    }
};

inline MusicAudioResultEntity result(const QString& status, const QString& audio = QString()) {
    MusicAudioResultEntity r;
    r.status = status;
    // Only a null string leaves the address unset; an empty but non-null one is stored.
    if (!audio.isNull()) r.audioUrl = audio;
    r.coverThumb = QStringLiteral("https://cdn.test/thumb.png");
    return r;
}

inline MusicHistoryItemEntity item(qint64 id, const QString& title,
                                   const QString& audio = QStringLiteral("https://cdn.test/a.mp3")) {
    MusicHistoryItemEntity i;
    i.id = id;
    if (!title.isNull()) i.title = title;
    // Here an empty string also means no audio, while the title above is left out only when null.
    if (!audio.isEmpty()) i.audioUrl = audio;
    return i;
}

}  // namespace tovik::gpt_music::fakes
