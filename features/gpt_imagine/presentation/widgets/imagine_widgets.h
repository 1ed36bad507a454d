#pragma once
// The image-to-video screen's pieces: a creation or sample tile, the showcase carousel, the
// creations section with its masonry grid and their loading placeholders.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QScrollArea;
class QLabel;

namespace tovik::ui {
class TovikMasonryGrid;
class TovikToolbarButton;
}

namespace tovik::gpt_imagine {

// Material glyphs of this screen.
namespace glyph {
inline constexpr char32_t play = 0xe037, pause = 0xe034, replay = 0xe042, movieFilter = 0xe43a, volumeOff = 0xe04f,
                          volumeUp = 0xe050, fullscreen = 0xe5d0, fullscreenExit = 0xe5d1, copy = 0xe14d,
                          quote = 0xe244, chevronLeft = 0xe5cb, chevronRight = 0xe5cc, error = 0xe000,
                          photo = 0xe410, movie = 0xe02c, share = 0xe80d;
}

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
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void load();
    ImagineTileOptions _o;
    QImage _picture;
    bool _loadStarted = false, _failed = false;
    QWidget* _loader = nullptr;
    LifetimeGuard _lifetime;
};

class ImagineShowcaseSection : public QWidget {
    Q_OBJECT
  public:
    ImagineShowcaseSection(QList<ImagineShowcaseItemEntity> items, bool loading,
                           std::function<void(const ImagineShowcaseItemEntity&)> onOpen, QWidget* parent = nullptr);
    bool canScrollBack() const { return _canBack; }
    bool canScrollForward() const { return _canForward; }
    void scrollBy(int direction);  // +1 forward, -1 back: 380 px, clamped, animated
    QScrollArea* carousel() const { return _carousel; }

  protected:
    void showEvent(QShowEvent*) override;

  private:
    void updateScrollButtons();
    QScrollArea* _carousel = nullptr;
    ui::TovikToolbarButton* _back = nullptr;
    ui::TovikToolbarButton* _forward = nullptr;
    bool _canBack = false, _canForward = false;
};

struct ImagineCreationsOptions {
    QList<ImagineCreationEntity> creations;
    bool loading = false;
    bool generating = false;
    QSet<QString> polled;
    int columns = 2;
    std::function<void()> onCreate;
    std::function<void(const ImagineCreationEntity&)> onTap;
};

class ImagineCreationsSection : public QWidget {
    Q_OBJECT
  public:
    explicit ImagineCreationsSection(ImagineCreationsOptions options, QWidget* parent = nullptr);
    ui::TovikMasonryGrid* grid() const { return _grid; }
    void setColumns(int columns);

  private:
    ImagineCreationsOptions _o;
    ui::TovikMasonryGrid* _grid = nullptr;
};

// The address a tile loads for a creation: a web address, or the local file of the entry of a
// running request; anything else shows the placeholder.
std::pair<QString, bool> creationPicture(const ImagineCreationEntity& c);

}  // namespace tovik::gpt_imagine
