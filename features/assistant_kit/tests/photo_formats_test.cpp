// Photos in the formats a person drops, made by the usual tools (ImageMagick, cwebp, heif-enc)
// from one picture: every one reads through QImageReader with its size known before decoding,
// the bytes name their kind, and a broken or oversized HEIC ends in no picture rather than a crash.
#include "features/assistant_kit/data/photo_files.h"
#include "features/assistant_kit/domain/picture_kind.h"
#include "features/assistant_kit/presentation/photo/heif_images.h"
#include "features/assistant_kit/presentation/photo/photo_decoding.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tovik::assistant_kit;

namespace {

struct PhotoFormats : ::testing::Test {
    QTemporaryDir dir;
    QString source;

    void SetUp() override {
        installHeifImageFormat();
        // Red on the left, blue on the right: a lossy encoder keeps that much.
        QImage picture(96, 64, QImage::Format_RGB32);
        QPainter p(&picture);
        p.fillRect(0, 0, 48, 64, Qt::red);
        p.fillRect(48, 0, 48, 64, Qt::blue);
        p.end();
        source = dir.filePath(QStringLiteral("source.png"));
        ASSERT_TRUE(picture.save(source));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs a converting tool; the fixtures come from the tools people's photos come from.
    void make(const QString& tool, const QStringList& args) {
        const QString program = QStandardPaths::findExecutable(tool);
        ASSERT_FALSE(program.isEmpty())
            << tool.toStdString() << " is missing (scripts/install-deps installs it)";
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(program, args);
        ASSERT_TRUE(run.waitForFinished(60000)) << tool.toStdString();
        ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    }
    QByteArray bytesOf(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PhotoFormats, EachToolsPhotoReadsWithItsSizeAndKind) {
    make(QStringLiteral("convert"),
         {source, QStringLiteral("-quality"), QStringLiteral("90"), path("photo.jpg")});
    make(QStringLiteral("cwebp"),
         {QStringLiteral("-quiet"), source, QStringLiteral("-o"), path("photo.webp")});
    make(QStringLiteral("heif-enc"),
         {QStringLiteral("-q"), QStringLiteral("90"), source, QStringLiteral("-o"), path("photo.heic")});
    ASSERT_TRUE(QFile::copy(path("photo.heic"), path("named-wrong.jpg")));
    const struct {
        const char* file;
        QByteArray format;
        const char* suffix;
    } cases[] = {
        {"photo.jpg", "jpeg", "jpg"},
        {"photo.webp", "webp", "webp"},
        {"photo.heic", "heic", "heic"},
        {"named-wrong.jpg", "heic", "heic"},  // the content decides, not the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(QImageReader::imageFormat(path(QString::fromLatin1(c.file))), c.format);
        QImageReader reader(path(QString::fromLatin1(c.file)));
        EXPECT_EQ(reader.size(), QSize(96, 64));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(96, 64));
        const QColor left = image.pixelColor(12, 32), right = image.pixelColor(84, 32);
        EXPECT_GT(left.red(), 200);
        EXPECT_LT(left.blue(), 60);
        EXPECT_GT(right.blue(), 200);
        EXPECT_LT(right.red(), 60);
        EXPECT_EQ(pictureKindOf(bytesOf(path(QString::fromLatin1(c.file)))).suffix,
                  QString::fromLatin1(c.suffix));
    }
    // A scaled read, as the canvas and the thumbnails ask for.
    QImageReader scaled(path("photo.heic"));
    scaled.setScaledSize(QSize(24, 16));
    EXPECT_EQ(scaled.read().size(), QSize(24, 16));
}

TEST_F(PhotoFormats, ABrokenOrOversizedHeicGivesNoPicture) {
    // A flat picture of 2048 x 2048 (12 MiB decoded) encodes quickly.
    QImage big(2048, 2048, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(path("big.png")));
    make(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("30"), path("big.png"),
                                      QStringLiteral("-o"), path("big.heic")});
    QImageReader limited(path("big.heic"));
    limited.setAllocationLimit(4);                 // MiB
    EXPECT_EQ(limited.size(), QSize(2048, 2048));  // known from the header, nothing decoded
    EXPECT_TRUE(limited.read().isNull());
    QImageReader plenty(path("big.heic"));
    plenty.setAllocationLimit(64);
    EXPECT_EQ(plenty.read().size(), QSize(2048, 2048));

    make(QStringLiteral("heif-enc"), {source, QStringLiteral("-o"), path("photo.heic")});
    const QByteArray whole = bytesOf(path("photo.heic"));
    for (const qsizetype keep : {qsizetype(12), whole.size() / 2, whole.size() - 8}) {
        SCOPED_TRACE(keep);
        QFile cut(path("cut.heic"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(whole.left(keep));
        cut.close();
        QImageReader reader(path("cut.heic"));
        EXPECT_TRUE(reader.read().isNull());
    }
}

}  // namespace
