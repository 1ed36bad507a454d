#pragma once

#include "platform/async/lifetime_guard.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

class QNetworkAccessManager;

namespace tovik::ui {

enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

// Where an image of `source` size lands in `box` for a fit and an alignment.
QRectF fittedRect(const QSizeF& source, const QRectF& box, BoxFit fit, Qt::Alignment alignment);

// The cached source of network images: a disk cache under the cache folder, a memory cache of
// decoded images, and decoding (off the UI thread) at the width the view needs.
class NetworkImageProvider {
  public:
    // Caps of one picture: its bytes, the pixels its header may announce, the decoder's memory.
    static constexpr qint64 kMaxImageBytes = 25LL * 1024 * 1024;
    static constexpr qint64 kMaxImagePixels = 40LL * 1000 * 1000;
    static constexpr int kMaxDecodeMegabytes = 256;
    static NetworkImageProvider& instance();
    // Throws std::runtime_error with the reason when the image cannot be fetched or decoded, and
    // for any address that is not http or https.
    QCoro::Task<QImage> load(QUrl url, int decodeWidth);
    QNetworkAccessManager& network();
    void clearMemory();
    // Forgets every picture, on disk and in memory; a load under way at that moment still hands
    // its picture to its view but keeps none of it. A signed-in session's end does this: a drive
    // file's thumbnail, a generated picture or a selfie is that person's, not the computer's.
    void clearAll();

  private:
    NetworkImageProvider();
    struct Private;
    std::shared_ptr<Private> d;
};

// A remote image: shimmer while loading, one retry with a fallback address, an error view.
class TovikNetworkImage : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString src;
        QString fallbackSrc;
        std::optional<double> height;
        std::optional<double> width;
        BoxFit fit = BoxFit::cover;
        double radius = 0;
        std::optional<CornerRadii> borderRadius;
        bool clip = true;
        Qt::Alignment alignment = Qt::AlignCenter;
        QString errorAsset;
        char32_t errorIcon = MaterialIcons::brokenImageOutlined;
        bool useShimmer = true;
        bool autoCacheWidth = true;
        std::optional<int> cacheWidth;
        std::function<QWidget*(QWidget* context, const QString& src)> placeholderBuilder;
        std::function<QWidget*(QWidget* context, const QString& src, const QString& error)> errorBuilder;
        std::function<void()> onError;
    };
    explicit TovikNetworkImage(Options options, QWidget* parent = nullptr);

    enum class Phase { idle, loading, loaded, failed };
    Phase phase() const { return _phase; }
    const QImage& image() const { return _image; }
    QWidget* placeholder() const { return _overlay; }
    // The decode width for a device pixel ratio (0: no limit).
    static int decodeWidthFor(const Options& options, qreal devicePixelRatio);

    QSize sizeHint() const override;

  protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    QCoro::Task<void> start();
    void fail(const QString& error);
    void setOverlay(QWidget* widget);
    void notifyError();
    CornerRadii corners() const;

    Options _options;
    Phase _phase = Phase::idle;
    QImage _image;
    QWidget* _overlay = nullptr;
    LifetimeGuard _lifetime;

  public:
    ~TovikNetworkImage() override { _lifetime.end(); }
};

// An image source painted over the whole box with smooth filtering.
class TovikSoftenedImage : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::optional<int> cacheWidth;
        BoxFit fit = BoxFit::cover;
        std::optional<CornerRadii> borderRadius;
        std::optional<QColor> backgroundColor;
    };
    TovikSoftenedImage(QImage image, Options options, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QImage _image;
    Options _options;
};

// A vector icon or illustration from the assets, tinted in one colour unless it keeps its own.
class TovikSvgWidget : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::optional<double> height;
        std::optional<double> width;
        std::optional<QColor> color;
        BoxFit fit = BoxFit::contain;
        Qt::Alignment alignment = Qt::AlignCenter;
        bool keepOriginalColors = false;
    };
    TovikSvgWidget(QString assetPath, Options options, QWidget* parent = nullptr);
    // color, else the icon colour set on an ancestor ("tovikIconColor"), else onSurface.
    QColor effectiveColor() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString _path;
    Options _options;
};

// A small looping Lottie animation; an empty box when the asset cannot be read. It plays only
// while shown.
class TovikLottie : public QWidget {
    Q_OBJECT
  public:
    TovikLottie(QString assetPath, QSize size = QSize(100, 100), QWidget* parent = nullptr);
    ~TovikLottie() override;
    bool isLoaded() const { return _animation != nullptr; }
    bool isPlaying() const { return _timer.isActive(); }
    static TovikLottie* videoLoader(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    struct Animation;
    std::unique_ptr<Animation> _animation;
    QTimer _timer;
    size_t _frame = 0;
    QImage _buffer;
};

}  // namespace tovik::ui
