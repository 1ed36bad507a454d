#pragma once
// The three services under the voice loop: one listening run at a time, speech output that
// completes when the text was spoken, and the reply request. Only the repository throws.
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tovik::voice_mode {

class VoiceCapture {
  public:
    using OnError = std::function<void(const QString& message)>;
    using OnSessionEnded = std::function<void(bool recognizerBusy)>;
    using OnWords = std::function<void(const QString& words, bool isFinal)>;
    virtual ~VoiceCapture() = default;
    // Completes once the listen request was made, not when the run ends.
    virtual QCoro::Task<void> start(OnError onError, OnSessionEnded onSessionEnded, OnWords onWords) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

class VoiceSpeaker {
  public:
    virtual ~VoiceSpeaker() = default;
    virtual QCoro::Task<void> speak(QString text) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

class VoiceReplyRepository {
  public:
    virtual ~VoiceReplyRepository() = default;
    // A non-empty plain text for speaking; throws a core::Failure.
    virtual QCoro::Task<QString> replyTo(QString prompt) = 0;
};

class AskVoice {
  public:
    explicit AskVoice(std::shared_ptr<VoiceReplyRepository> repo) : _repo(std::move(repo)) {}
    virtual ~AskVoice() = default;
    virtual QCoro::Task<QString> ask(QString prompt);

  private:
    std::shared_ptr<VoiceReplyRepository> _repo;
};

}  // namespace tovik::voice_mode
