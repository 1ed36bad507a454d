/*
 * Supplies audio from two sources behind one factory type: the microphone, whose maker sits in a
 * shared slot filled as the media module installs, and a WAV file. Making a factory opens nothing;
 * the work waits until its functions run. The file feed reads and checks the whole file on start,
 * then emits it in chunks from a timer, so samples arrive only after start has returned.
 */
#include "core/speech/audio_feed.h"

#include "platform/dynlib/media_module.h"

#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace tovik::core {

namespace {
constexpr int kRate = 16000;
constexpr qsizetype kChunkBytes = 3200;  // 100 ms
}  // namespace

AudioFeedFactory& microphoneFeedMaker() {
    static AudioFeedFactory maker;
    return maker;
}

AudioFeedFactory AudioFeedFactory::microphone() {
    return {[] {
                // The load comes first because installing the module is what fills the slot; the
                // next test covers a slot still empty.
                return dynlib::loadMediaModule() && microphoneFeedMaker().available &&
                       microphoneFeedMaker().available();
            },
            []() -> std::unique_ptr<AudioFeed> {
                return dynlib::loadMediaModule() && microphoneFeedMaker().make ? microphoneFeedMaker().make()
                                                                               : nullptr;
            }};
}

AudioFeedFactory AudioFeedFactory::wavFile(QString path) {
    return {[path] { return QFile::exists(path); },
            [path]() -> std::unique_ptr<AudioFeed> { return std::make_unique<WavFileFeed>(path); }};
}

WavFileFeed::WavFileFeed(QString path, QObject* parent) : AudioFeed(parent), _path(std::move(path)) {}

QByteArray WavFileFeed::readPcm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") return {};
    qsizetype at = 12;
    bool formatOk = false;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = data.size() - body;
        const qsizetype length = std::min<qsizetype>(qsizetype(size), available);
        if (id == "fmt " && length >= 16) {
            const char* f = data.constData() + body;
            const quint16 tag = qFromLittleEndian<quint16>(f);
            const quint16 channels = qFromLittleEndian<quint16>(f + 2);
            const quint32 rate = qFromLittleEndian<quint32>(f + 4);
            const quint16 bits = qFromLittleEndian<quint16>(f + 14);
            formatOk = (tag == 1 || tag == 0xFFFE) && channels == 1 && rate == kRate && bits == 16;
        } else if (id == "data") {
            // The format must be known by now, so a data chunk ahead of fmt yields nothing. An odd
            // last byte is dropped to keep samples whole.
            return formatOk ? data.mid(body, length & ~qsizetype(1)) : QByteArray();
        }
        // Chunks are padded to an even length: a fmt chunk at 12 with 16 bytes puts the next
        // header at 36, one with 17 bytes at 38.
        at = body + length + (length & 1);
    }
    return {};
}

bool WavFileFeed::start() {
    _pcm = readPcm(_path);
    if (_pcm.isEmpty()) return false;
    _offset = 0;
    _timer = new QTimer(this);
    _timer->setInterval(0);
    connect(_timer, &QTimer::timeout, this, [this] {
        if (_offset >= _pcm.size()) {
            _timer->stop();
            Q_EMIT ended();
            return;
        }
        // 8000 bytes go out as 3200, 3200 and 1600; the fourth tick finds nothing left and emits
        // ended.
        const QByteArray chunk = _pcm.mid(_offset, kChunkBytes);
        _offset += chunk.size();
        Q_EMIT samples(chunk);
    });
    _timer->start();
    return true;
}

void WavFileFeed::stop() {
    if (_timer) _timer->stop();
}

}  // namespace tovik::core
