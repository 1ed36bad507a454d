#pragma once

#include "core/speech/audio_feed.h"
#include "core/speech/speech_recognizer.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <memory>

namespace tovik::core {

class SphinxWorker;

// The offline recogniser: pocketsphinx with the en-us model, fed 16 kHz audio. Decoding runs on
// a thread of its own; every report comes back on the UI thread. An utterance ends after
// `pauseFor` of silence following speech, after `pauseFor` without any speech, when the feed
// ends, or at `listenFor`.
class PocketSphinxRecognizer final : public QObject, public SpeechRecognizer {
    Q_OBJECT
  public:
    // `modelDir` holds en-us/, en-us.lm.bin and cmudict-en-us.dict; empty means the installed model.
    explicit PocketSphinxRecognizer(AudioFeedFactory feeds = AudioFeedFactory::microphone(),
                                    QString modelDir = {});
    ~PocketSphinxRecognizer() override;

    QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
    QCoro::Task<void> listen(SpeechListenOptions options, ResultHandler onResult,
                             LevelHandler onLevel) override;
    QCoro::Task<void> stop() override;
    bool isListening() const override { return _listening; }

    static QString installedModelDir();

  private:
    void onPartial(int session, const QString& text);
    void onLevel(int session, double decibels);
    void onFinished(int session, const QString& text, bool heardSpeech);
    void onFeedFailed(int session, const QString& code);
    void endSession();

    AudioFeedFactory _feeds;
    QString _modelDir;
    QThread _thread;
    SphinxWorker* _worker = nullptr;  // lives on _thread
    bool _ready = false;
    bool _listening = false;
    int _session = 0;
    std::unique_ptr<AudioFeed> _feed;
    ErrorHandler _onError;
    StatusHandler _onStatus;
    ResultHandler _onResult;
    LevelHandler _onLevel;
};

}  // namespace tovik::core
