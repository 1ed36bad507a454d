/*
 * Turns a feed's audio into partial and final texts with pocketsphinx. The recogniser loads the
 * model on a pool thread, then gives the decoder to a worker that lives on its own thread. For
 * each listen it posts the start of an utterance to the worker and connects the feed, whose
 * samples are queued there; the worker's signals come back to the recogniser's thread and on to
 * the handlers. A session number travels with every call and report, so whatever is still queued
 * from an earlier listen is ignored. Initialisation must succeed before listening.
 */
#include "core/speech/pocketsphinx_recognizer.h"

#include "core/speech/sphinx_worker_p.h"
#include "platform/async/pool_task.h"
#include "platform/dynlib/lazy_library.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QtEndian>
#include <cmath>
#include <stdexcept>

#include <pocketsphinx.h>
#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::core {

namespace {
constexpr int kPocketsphinxRecognizerRate = 16000;

// pocketsphinx, sphinxbase and the numeric libraries under them (LAPACK, BLAS, gfortran) open with
// the first dictation, not with every start.
dynlib::LazyLibrary& libpocketsphinx() {
    static dynlib::LazyLibrary library("libpocketsphinx.so.3");
    return library;
}
}  // namespace
#define SPHINX(fn) TOVIK_DYNLIB_FN(libpocketsphinx(), fn)

// ---- the worker ----

ps_decoder_s* SphinxWorker::load(const QString& modelDir) {
    const QDir dir(modelDir);
    const QByteArray hmm = QFile::encodeName(dir.filePath(QStringLiteral("en-us")));
    const QByteArray lm = QFile::encodeName(dir.filePath(QStringLiteral("en-us.lm.bin")));
    const QByteArray dict = QFile::encodeName(dir.filePath(QStringLiteral("cmudict-en-us.dict")));
    // The files are checked first, so the library is not opened when the model is incomplete. A
    // null result makes initialisation answer false.
    if (!QFileInfo(QString::fromLocal8Bit(hmm)).isDir() || !QFileInfo::exists(QString::fromLocal8Bit(lm)) ||
        !QFileInfo::exists(QString::fromLocal8Bit(dict)) || !libpocketsphinx().available())
        return nullptr;
    cmd_ln_t* config =
        SPHINX(cmd_ln_init)(nullptr, SPHINX(ps_args)(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                            "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
    if (!config) return nullptr;
    ps_decoder_t* decoder = SPHINX(ps_init)(config);
    SPHINX(cmd_ln_free_r)(config);  // the decoder keeps its own reference
    return decoder;
}

SphinxWorker::~SphinxWorker() {
    if (_decoder) {
        // An utterance still open is ended before the decoder is freed.
        if (_inUtterance) SPHINX(ps_end_utt)(_decoder);
        SPHINX(ps_free)(_decoder);
    }
}

void SphinxWorker::begin(int session, int pauseMs, int listenMs) {
    if (_inUtterance) SPHINX(ps_end_utt)(_decoder);
    _session = session;
    _inUtterance = SPHINX(ps_start_utt)(_decoder) == 0;
    _heardSpeech = false;
    _samples = 0;
    // Zero counts as the last speech, so silence from the very start also runs into the pause
    // limit.
    _lastSpeechAt = 0;
    // Limits are counted in samples, not clock time: 3000 ms is 48000 samples. The 64-bit cast
    // keeps the product from overflowing an int, which would happen from about 134 seconds.
    _pauseSamples = qint64(pauseMs) * kPocketsphinxRecognizerRate / 1000;
    _limitSamples = qint64(listenMs) * kPocketsphinxRecognizerRate / 1000;
    _lastPartial.clear();
    // A failed start still reports an end, otherwise the listen would wait for a result that
    // cannot come; the recogniser turns it into a speech timeout error.
    if (!_inUtterance) Q_EMIT finished(session, QString(), false);
}

QString SphinxWorker::hypothesis() {
    int32 score = 0;
    const char* hyp = SPHINX(ps_get_hyp)(_decoder, &score);
    return hyp ? QString::fromUtf8(hyp).trimmed() : QString();
}

void SphinxWorker::feed(int session, const QByteArray& pcm) {
    if (session != _session || !_inUtterance) return;
    const qsizetype count = pcm.size() / 2;
    if (count == 0) return;
    std::vector<int16> samples(static_cast<size_t>(count));
    double energy = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qint16 s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        samples[static_cast<size_t>(i)] = s;
        energy += double(s) * double(s);
    }
    const double rms = std::sqrt(energy / double(count)) / 32768.0;
    // Decibels relative to full scale: an rms of 0.1 gives -20. Pure silence is given as minus
    // infinity, as zero has no logarithm.
    Q_EMIT level(session, rms > 0 ? 20 * std::log10(rms) : -std::numeric_limits<double>::infinity());

    SPHINX(ps_process_raw)(_decoder, samples.data(), size_t(count), FALSE, FALSE);
    _samples += count;
    if (SPHINX(ps_get_in_speech)(_decoder)) {
        _heardSpeech = true;
        // Speech is placed at the end of its chunk, so the pause is measured in whole chunks: with
        // 1600-sample chunks and a 3000 ms pause, the 30th chunk without speech ends the
        // utterance.
        _lastSpeechAt = _samples;
    }
    const QString hyp = hypothesis();
    // The decoder is asked after every chunk, but only a changed text is reported.
    if (!hyp.isEmpty() && hyp != _lastPartial) {
        _lastPartial = hyp;
        Q_EMIT partial(session, hyp);
    }
    const bool paused = _samples - _lastSpeechAt >= _pauseSamples;
    if (paused || _samples >= _limitSamples) finish();
}

void SphinxWorker::end(int session) {
    if (session == _session && _inUtterance) finish();
}

void SphinxWorker::cancel(int session) {
    // Ends the utterance without reporting. The session test keeps a late cancel from ending a
    // newer utterance.
    if (session != _session || !_inUtterance) return;
    SPHINX(ps_end_utt)(_decoder);
    _inUtterance = false;
}

void SphinxWorker::finish() {
    SPHINX(ps_end_utt)(_decoder);
    _inUtterance = false;
    // Read after the utterance has ended, so this is the decoder's final text. Chunks still queued
    // are then turned away by the cleared flag.
    Q_EMIT finished(_session, hypothesis(), _heardSpeech);
}

// ---- the recogniser ----

QString PocketSphinxRecognizer::installedModelDir() {
    const QByteArray fromEnv = qgetenv("TOVIK_POCKETSPHINX_MODEL");
    // The environment variable replaces the built-in folder. Either one must itself contain an
    // en-us folder, since the loader appends that name.
    if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
    return QStringLiteral(TOVIK_POCKETSPHINX_MODELDIR "/en-us");
}

PocketSphinxRecognizer::PocketSphinxRecognizer(AudioFeedFactory feeds, QString modelDir)
    : _feeds(std::move(feeds)), _modelDir(modelDir.isEmpty() ? installedModelDir() : std::move(modelDir)) {
    _thread.setObjectName(QStringLiteral("pocketsphinx"));
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    endSession();
    // The worker goes with its thread (finished -> deleteLater).
    _thread.quit();
    // Blocks until the thread has ended, because a QThread must not be destroyed while it runs.
    _thread.wait();
}

QCoro::Task<bool> PocketSphinxRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
    _onError = std::move(onError);
    _onStatus = std::move(onStatus);
    if (_ready) co_return true;
    if (!_feeds.available || !_feeds.available()) co_return false;
    // The recogniser may be destroyed while the model loads. After the await only locals are
    // touched until this pointer has been checked, and a decoder nobody will own is freed.
    QPointer<PocketSphinxRecognizer> self(this);
    const QString modelDir = _modelDir;
    // Loading the model reads tens of megabytes: off the UI thread.
    // Named, not a temporary inside co_await: g++ 12 may destroy such temporaries twice.
    auto loading =
        onPool(*QThreadPool::globalInstance(), [modelDir] { return SphinxWorker::load(modelDir); });
    ps_decoder_t* decoder = co_await loading;
    if (!self) {
        if (decoder) SPHINX(ps_free)(decoder);
        co_return false;
    }
    if (!decoder) co_return false;
    if (_ready) {  // a second initialisation finished first
        SPHINX(ps_free)(decoder);
        co_return true;
    }
    _worker = new SphinxWorker(decoder);
    _worker->moveToThread(&_thread);
    connect(&_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_worker, &SphinxWorker::partial, this, &PocketSphinxRecognizer::onPartial);
    connect(_worker, &SphinxWorker::level, this, &PocketSphinxRecognizer::onLevel);
    connect(_worker, &SphinxWorker::finished, this, &PocketSphinxRecognizer::onFinished);
    _thread.start();
    _ready = true;
    co_return true;
}

QCoro::Task<void> PocketSphinxRecognizer::listen(SpeechListenOptions options, ResultHandler onResult,
                                                 LevelHandler onLevel) {
    if (!_ready) throw std::logic_error("the recogniser is not initialised");
    endSession();
    std::unique_ptr<AudioFeed> feed = _feeds.make ? _feeds.make() : nullptr;
    if (!feed) throw std::runtime_error("no audio input");
    const int session = ++_session;
    _onResult = std::move(onResult);
    _onLevel = std::move(onLevel);
    SphinxWorker* worker = _worker;
    const int pauseMs = int(options.pauseFor.count());
    const int listenMs = int(options.listenFor.count());
    // Posted before the feed starts, so the worker opens the utterance ahead of the first samples.
    QMetaObject::invokeMethod(
        worker, [worker, session, pauseMs, listenMs] { worker->begin(session, pauseMs, listenMs); });
    // With the worker as context the lambda runs on its thread, queued in order, so the feed's end
    // arrives after its last samples.
    connect(feed.get(), &AudioFeed::samples, worker,
            [worker, session](const QByteArray& pcm) { worker->feed(session, pcm); });
    connect(feed.get(), &AudioFeed::ended, worker, [worker, session] { worker->end(session); });
    connect(feed.get(), &AudioFeed::failed, this,
            [this, session](const QString& code) { onFeedFailed(session, code); });
    if (!feed->start()) {
        // The utterance was already requested, so it is withdrawn here; the feed itself is still a
        // local and goes when the exception leaves.
        QMetaObject::invokeMethod(worker, [worker, session] { worker->cancel(session); });
        ++_session;
        throw std::runtime_error("the audio input could not start");
    }
    _feed = std::move(feed);
    _listening = true;
    if (_onStatus) _onStatus(QStringLiteral("listening"));
    co_return;
}

void PocketSphinxRecognizer::endSession() {
    if (_feed) {
        _feed->disconnect();
        _feed->stop();
        _feed.reset();
    }
    if (_worker) {
        SphinxWorker* worker = _worker;
        const int session = _session;
        // Queued ahead of the begin that a following listen posts, so the old utterance closes
        // first. If the worker has already finished, it does nothing.
        QMetaObject::invokeMethod(worker, [worker, session] { worker->cancel(session); });
    }
    // From here on, reports the worker has already queued carry an old number and are dropped.
    ++_session;
}

QCoro::Task<void> PocketSphinxRecognizer::stop() {
    // Remembered so that the handlers hear of the stop only if a listen was running. The utterance
    // is cancelled, so no final result follows.
    const bool was = _listening;
    endSession();
    _listening = false;
    if (was && _onStatus) {
        _onStatus(QStringLiteral("notListening"));
        _onStatus(QStringLiteral("done"));
    }
    co_return;
}

void PocketSphinxRecognizer::onPartial(int session, const QString& text) {
    // Reports are queued between threads and may arrive after their session has ended.
    if (session != _session || !_onResult) return;
    _onResult(SpeechRecognitionResult{text, false});
}

void PocketSphinxRecognizer::onLevel(int session, double decibels) {
    if (session != _session || !_onLevel) return;
    _onLevel(decibels);
}

void PocketSphinxRecognizer::onFinished(int session, const QString& text, bool heardSpeech) {
    if (session != _session) return;
    // Stops the feed before the handlers hear of the end.
    endSession();
    _listening = false;
    if (!text.isEmpty()) {
        if (_onResult) _onResult(SpeechRecognitionResult{text, true});
    } else if (_onError) {
        // With no text, the error tells speech that matched nothing from no speech at all.
        _onError(SpeechRecognitionError{
            heardSpeech ? QStringLiteral("error_no_match") : QStringLiteral("error_speech_timeout"), false});
    }
    if (_onStatus) {
        _onStatus(QStringLiteral("notListening"));
        _onStatus(QStringLiteral("done"));
    }
}

void PocketSphinxRecognizer::onFeedFailed(int session, const QString& code) {
    if (session != _session) return;
    endSession();
    _listening = false;
    if (_onError) _onError(SpeechRecognitionError{code, true});
    if (_onStatus) _onStatus(QStringLiteral("notListening"));
}

}  // namespace tovik::core

#undef SPHINX
