#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

class QNetworkReply;

// An image of an answer: from a data URL or from the web (http and https only, never following
// a redirect to another host), both capped in bytes and pixels and decoded off the UI thread.
// While it loads it shows the loading box, and on any failure the error box.
namespace tovik::markdown {

namespace image_limits {
inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
inline constexpr int kMaxSide = 8192;
inline constexpr qint64 kMaxPixels = 40'000'000;
}  // namespace image_limits

bool isDataUrl(const QString& text);
// The decoded content of an image data URL (empty for another type, a malformed URL or one over
// the byte cap), from a cache of 32 entries and 32 MiB kept in least-recently-used order.
QByteArray dataUrlBytes(const QString& url);
int dataUrlCacheSize();
qint64 dataUrlCacheBytes();

// Decodes image bytes within the pixel caps; nullopt when they are not an image or too large.
std::optional<QImage> decodeCappedImage(const QByteArray& bytes);

class MdImageView : public QWidget {
    Q_OBJECT
  public:
    // iconFamily: the icon font of the loading and error placeholders.
    MdImageView(QString url, std::optional<double> width, std::optional<double> height,
                QString iconFamily = QString(), QWidget* parent = nullptr);
    ~MdImageView() override;
    enum class Status { loading, ready, failed };
    Status status() const { return _status; }
    // The loading or error box's size, empty without one.
    QSize placeholderSize() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    void statusChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _load();
    void _decode(QByteArray bytes);
    void _finish(std::optional<QImage> image);
    QSizeF _boxFor(double maxWidth) const;

    QString _url;
    std::optional<double> _width, _height;
    QString _iconFamily;
    Status _status = Status::loading;
    QImage _image;
    QWidget* _placeholder = nullptr;
    QNetworkReply* _reply = nullptr;
};

}  // namespace tovik::markdown
