#pragma once
// A creation or sample tile: its picture (a web address or a local file), a title and subtitle
// over a darkening gradient, a rendering veil or a play mark.
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace tovik::gpt_imagine {

struct ImagineTileOptions {
    QString imageSource;  // a web address, or (for an entry of a running request) a local path
    bool sourceIsLocal = false;
    std::function<void()> onTap;
    QString title;
    QString subtitle;
    bool rendering = false;
    bool playMark = false;
    double radius = 16;
};

class ImagineTile : public QWidget {
    Q_OBJECT
  public:
    explicit ImagineTile(ImagineTileOptions options, QWidget* parent = nullptr);
    const ImagineTileOptions& options() const { return _o; }
    bool hasPicture() const { return !_picture.isNull(); }

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void load();
    ImagineTileOptions _o;
    QImage _picture;
    bool _loadStarted = false, _failed = false;
    QWidget* _loader = nullptr;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_imagine
