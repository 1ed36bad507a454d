// A thumbnail of a local image file (an attachment), decoded off the UI thread and drawn to
// cover its tile with rounded corners; SVG files are rendered. Until the image is ready the
// placeholder shows, and when it cannot be read the failure view.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace tovik::rovivod_ai::chat {

class LocalImageTile : public QWidget {
    Q_OBJECT
  public:
    enum class Phase { loading, loaded, failed };
    struct Options {
        QString path;
        bool svg = false;
        QSize size;
        double radius = 0;
        QColor border;  // invalid: none
        double borderWidth = 1;
    };
    // `placeholder` and `failure` become children; either may be null.
    LocalImageTile(Options options, QWidget* placeholder, QWidget* failure, QWidget* parent = nullptr);
    ~LocalImageTile() override;
    Phase phase() const { return _phase; }
    QSize sizeHint() const override { return _options.size; }

  signals:
    void finished();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void done(const QImage& image);
    Options _options;
    QPointer<QWidget> _placeholder;
    QPointer<QWidget> _failure;
    QImage _image;
    Phase _phase = Phase::loading;
};

}  // namespace tovik::rovivod_ai::chat
