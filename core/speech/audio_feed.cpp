#include "core/speech/audio_feed.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>
#include <cmath>

namespace tovik::core {

namespace {
constexpr int kRate = 16000;
constexpr qsizetype kChunkBytes = 3200;  // 100 ms
}  // namespace

AudioFeedFactory AudioFeedFactory::microphone() {
    return {[] { return MicrophoneFeed::available(); },
            []() -> std::unique_ptr<AudioFeed> { return std::make_unique<MicrophoneFeed>(); }};
}

AudioFeedFactory AudioFeedFactory::wavFile(QString path) {
    return {[path] { return QFile::exists(path); },
            [path]() -> std::unique_ptr<AudioFeed> { return std::make_unique<WavFileFeed>(path); }};
}

MicrophoneFeed::MicrophoneFeed(QObject* parent) : AudioFeed(parent) {}

MicrophoneFeed::~MicrophoneFeed() {
    stop();
}

bool MicrophoneFeed::available() {
    return !QMediaDevices::audioInputs().isEmpty() && !QMediaDevices::defaultAudioInput().isNull();
}

bool MicrophoneFeed::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return false;
    QAudioFormat wanted;
    wanted.setSampleRate(kRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    const QAudioFormat format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    _channels = std::max(1, format.channelCount());
    _rate = std::max(1, format.sampleRate());
    _format = format.sampleFormat();
    if (_format == QAudioFormat::Unknown) return false;
    _position = 0;
    _source = std::make_unique<QAudioSource>(device, format);
    connect(_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && _source && _source->error() != QAudio::NoError)
            Q_EMIT failed(QStringLiteral("error_audio_error"));
    });
    _device = _source->start();
    if (!_device) {
        _source.reset();
        return false;
    }
    connect(_device, &QIODevice::readyRead, this, &MicrophoneFeed::read);
    return true;
}

void MicrophoneFeed::stop() {
    if (!_source) return;
    if (_device) disconnect(_device, nullptr, this, nullptr);
    _source->disconnect(this);
    _source->stop();
    _source.reset();
    _device = nullptr;
}

void MicrophoneFeed::read() {
    if (!_device) return;
    const QByteArray raw = _device->readAll();
    if (raw.isEmpty()) return;
    if (_format == QAudioFormat::Int16 && _channels == 1 && _rate == kRate) {
        Q_EMIT samples(raw);
        return;
    }
    // Mix down to mono floats, then resample linearly to 16 kHz.
    const int bytesPerSample = _format == QAudioFormat::UInt8 ? 1 : _format == QAudioFormat::Int16 ? 2 : 4;
    const qsizetype frames = raw.size() / (bytesPerSample * _channels);
    std::vector<float> mono(static_cast<size_t>(frames));
    const char* p = raw.constData();
    for (qsizetype f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < _channels; ++c, p += bytesPerSample) {
            switch (_format) {
                case QAudioFormat::UInt8:
                    sum += (static_cast<quint8>(*p) - 128) / 128.0f;
                    break;
                case QAudioFormat::Int16:
                    sum += qFromLittleEndian<qint16>(p) / 32768.0f;
                    break;
                case QAudioFormat::Int32:
                    sum += qFromLittleEndian<qint32>(p) / 2147483648.0f;
                    break;
                default:
                    sum += qFromLittleEndian<float>(p);
                    break;
            }
        }
        mono[static_cast<size_t>(f)] = sum / _channels;
    }
    const double step = double(_rate) / kRate;
    QByteArray out;
    while (_position < double(frames)) {
        const auto i = static_cast<qsizetype>(_position);
        const double t = _position - double(i);
        const float a = i == 0 ? _last : mono[static_cast<size_t>(i - 1)];
        const float b = mono[static_cast<size_t>(i)];
        const double v = std::clamp(a + (b - a) * t, -1.0, 1.0);
        const qint16 s = qToLittleEndian(static_cast<qint16>(std::lround(v * 32767)));
        out.append(reinterpret_cast<const char*>(&s), 2);
        _position += step;
    }
    _position -= double(frames);
    if (frames > 0) _last = mono.back();
    if (!out.isEmpty()) Q_EMIT samples(out);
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
            return formatOk ? data.mid(body, length & ~qsizetype(1)) : QByteArray();
        }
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
