/*
 * Declares a QObject around one decoder handle. A session is begun, fed with sample bytes and then
 * ended or cancelled, and the answers come back as signals that carry the session number, so a
 * receiver can tell late reports from current ones.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Declared here so that includers of this header do not need the decoder's own headers.
struct ps_decoder_s;

namespace tovik::core {

// The decoder on its own thread: one utterance per session; reports carry the session.
class SphinxWorker : public QObject {
    Q_OBJECT
  public:
    explicit SphinxWorker(ps_decoder_s* decoder) : _decoder(decoder) {}
    ~SphinxWorker() override;

    static ps_decoder_s* load(const QString& modelDir);

    void begin(int session, int pauseMs, int listenMs);
    void feed(int session, const QByteArray& pcm);
    void end(int session);
    void cancel(int session);

  Q_SIGNALS:
    void partial(int session, const QString& text);
    void level(int session, double decibels);
    void finished(int session, const QString& text, bool heardSpeech);

  private:
    void finish();
    QString hypothesis();

    ps_decoder_s* _decoder;
    int _session = 0;
    bool _inUtterance = false;
    bool _heardSpeech = false;
    qint64 _samples = 0;
    qint64 _lastSpeechAt = 0;
    qint64 _pauseSamples = 0;
    qint64 _limitSamples = 0;
    QString _lastPartial;
};

}  // namespace tovik::core
