#pragma once
// A scripted face repository and selfie files made on the spot (seeded noise JPEGs of a chosen
// size, a tiny PNG that claims a huge picture), for the state holder's and the views' tests.
#include "features/gpt_face/presentation/gpt_face_cubit.h"
#include "platform/async/completer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

namespace tovik::gpt_face::fakes {

class FakeFaceRepo final : public GptFaceRepo {
  public:
    QStringList calls;
    QList<FaceHistoryItemEntity> history;
    bool historyThrows = false;
    FaceRedesignResultEntity look;
    bool lookThrows = false;
    std::shared_ptr<Completer<Nothing>> lookGate;
    QHash<QString, QByteArray> pictures;  // url -> bytes; others are not found
    std::optional<QString> savedPath = QStringLiteral("/tmp/look.jpg");
    std::optional<FaceLookInput> lastInput;
    QByteArray lastUploadBytes;

    QCoro::Task<FaceRedesignResultEntity> redesignFace(QString imagePath, FaceLookInput input) override {
        calls << QStringLiteral("look:") + imagePath.section(QLatin1Char('/'), -1);
        QFile f(imagePath);
        if (f.open(QIODevice::ReadOnly)) lastUploadBytes = f.readAll();
        lastInput = input;
        if (lookGate) {
            auto gate = lookGate;
            co_await gate->future();
        }
        if (lookThrows) throw std::runtime_error("offline");
        FaceRedesignResultEntity copy = look;
        co_return copy;
    }
    QCoro::Task<QList<FaceHistoryItemEntity>> fetchHistory() override {
        calls << QStringLiteral("history");
        if (historyThrows) throw std::runtime_error("offline");
        QList<FaceHistoryItemEntity> copy = history;
        co_return copy;
    }
    QCoro::Task<std::optional<QByteArray>> fetchPicture(QString url) override {
        calls << QStringLiteral("fetch:") + url;
        std::optional<QByteArray> out;
        if (pictures.contains(url)) out = pictures.value(url);
        co_return out;
    }
    QCoro::Task<std::optional<QString>> downloadImage(QByteArray bytes, QString prefix) override {
        calls << QStringLiteral("save:%1:%2").arg(prefix).arg(bytes.size());
        std::optional<QString> copy = savedPath;
        co_return copy;
    }
};

// A JPEG of seeded noise padded (in a comment-free way: more noise) to at least `minBytes`.
inline QByteArray noiseJpeg(int side, quint32 seed) {
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return out;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline FaceProductEntity product(const QString& title, std::optional<double> price = 10) {
    FaceProductEntity p;
    p.title = title;
    p.price = price;
    return p;
}

}  // namespace tovik::gpt_face::fakes
