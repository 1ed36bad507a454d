/*
 * Captures the default audio input and emits it as 16 kHz mono 16-bit samples. Start asks the
 * device for that format and falls back to the preferred one, remembering its layout for the
 * reader. Each time data is ready, the reader either passes the bytes straight on or mixes the
 * channels and resamples, carrying its position and last frame over to the next buffer so that the
 * joins stay smooth.
 */
#include "core/speech/microphone_feed.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QtEndian>
#include <cmath>

namespace tovik::core {

namespace {
constexpr int kRate = 16000;
}  // namespace

void installMicrophoneFeed() {
    microphoneFeedMaker() = {
        [] { return MicrophoneFeed::available(); },
        []() -> std::unique_ptr<AudioFeed> { return std::make_unique<MicrophoneFeed>(); }};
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
    // At least 1 for both: the frame count and the mix divide by the channels, and a rate of 0
    // would give a step that never advances the resampling loop.
    _channels = std::max(1, format.channelCount());
    _rate = std::max(1, format.sampleRate());
    _format = format.sampleFormat();
    if (_format == QAudioFormat::Unknown) return false;
    _position = 0;
    _source = std::make_unique<QAudioSource>(device, format);
    connect(_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // A unique_ptr is already null while it deletes its object, so a state change raised
        // during that deletion finds no source to query.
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
    // The handlers are cut before the source stops, so a deliberate stop cannot be reported as a
    // failure. The device belongs to the source and is gone after the reset, hence the cleared
    // pointer.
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
                    // Unsigned samples are centred on 128: 0 becomes -1, 128 becomes 0.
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
        // Interpolates between the frame before `i` and frame `i`, one input frame late, so it
        // never needs a frame that has not arrived. For `i` = 0 the earlier frame is the last one
        // of the previous buffer.
        const float a = i == 0 ? _last : mono[static_cast<size_t>(i - 1)];
        const float b = mono[static_cast<size_t>(i)];
        const double v = std::clamp(a + (b - a) * t, -1.0, 1.0);
        const qint16 s = qToLittleEndian(static_cast<qint16>(std::lround(v * 32767)));
        out.append(reinterpret_cast<const char*>(&s), 2);
        _position += step;
    }
    // Keeps the overshoot for the next buffer: 100 frames at 44100 Hz with a step of 2.75625 give
    // 37 samples, and the position ends at 101.98, so the next buffer starts at 1.98.
    _position -= double(frames);
    if (frames > 0) _last = mono.back();
    if (!out.isEmpty()) Q_EMIT samples(out);
}

}  // namespace tovik::core
