#pragma once
// The library's pieces shared by both layouts: a creation's card, the templates row, the
// creations heading, and the full-window detail view with its strip of thumbnails.
#include "features/library/domain/library_entities.h"
#include "platform/async/lifetime_guard.h"

#include <QCoroTask>
#include <QEasingCurve>
#include <QHash>
#include <QWidget>

#include <functional>

class QScrollArea;
class QLabel;
class QVariantAnimation;

namespace tovik::ui {
class TovikZoomView;
class TovikMasonryGrid;
}

namespace tovik::library {

class SelectionLooks;

// Card heights by position among the creations: compact 220 / 190 / 170, desktop grid
// 280 / 220 / 200 / 250; desktop grid columns 4 above 1200 px, else 3.
int compactCardHeight(int index);
int desktopCardHeight(int index);
int desktopGridColumns(int windowWidth);
// Where the strip scrolls to put thumbnail `index` about 100 px from its left edge.
int stripOffsetFor(int index, int maxOffset);

class LibraryCreationCard : public QWidget {
    Q_OBJECT
  public:
    LibraryCreationCard(const LibraryCreationEntity& creation, int height, std::function<void()> onTap,
                        QWidget* parent = nullptr);
};

// The compact cards' borders ease through `looks` (none: drawn at once); the row's horizontal
// scroll area is named "library-templates-scroll".
QWidget* makeTemplatesRow(const QList<LibraryTemplateEntity>& templates, const QString& selectedId, bool loading,
                          bool enabled, bool desktop, std::function<void(const LibraryTemplateEntity&)> onTap,
                          QWidget* parent = nullptr, SelectionLooks* looks = nullptr);
QWidget* makeCreationsHeader(int count, bool large, std::function<void()> onSeeAll, QWidget* parent = nullptr);
// The sweeping box of a picture being generated (width 0: as wide as its column).
QWidget* makePlaceholderCard(int width, int height, int radius, QWidget* parent = nullptr);
// Placeholders while the first load runs: the templates row, the creations grid (six cells in two
// columns compact, twelve in the grid's columns on the desktop) and the desktop's recent row.
QWidget* makeTemplatesShimmer(bool desktop, QWidget* parent = nullptr);
ui::TovikMasonryGrid* makeCreationsShimmer(int columns, bool desktop, QWidget* parent = nullptr);
QWidget* makeRecentShimmer(QWidget* parent = nullptr);

// Eases between 0 (off) and 1 (on) toward a flag: hovering, a selection. The animation belongs
// to the owner and ends at its target when the owner is hidden, so nothing runs unseen.
class EasedProgress : public QObject {
    Q_OBJECT
  public:
    explicit EasedProgress(QWidget* owner, int ms = 180, QEasingCurve curve = QEasingCurve::OutCubic);
    double value() const { return _value; }
    bool isRunning() const;
    void setOn(bool on);
    void jumpTo(bool on);
    // Hover wording of setOn.
    void setHovered(bool hovered) { setOn(hovered); }

  signals:
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QVariantAnimation* _animation;
    double _value = 0;
    double _target = 0;
};
// The pointer over a widget: 180 ms, ease-out.
using HoverProgress = EasedProgress;

// The selected look of items that are made again with their row (the templates, the detail
// strip's thumbnails): each key eases toward selected or not, and a new item reads the look the
// old one showed, so a rebuild in the middle of a change does not jump.
class SelectionLooks : public QObject {
    Q_OBJECT
  public:
    SelectionLooks(QWidget* owner, int ms);
    // `key` becomes the selected one (the empty key: none); animated unless `animate` is false.
    void select(const QString& key, bool animate = true);
    const QString& selected() const { return _selected; }
    double value(const QString& key) const;
    bool isRunning() const;

  signals:
    void changed();

  private:
    EasedProgress* progressOf(const QString& key);
    QWidget* _owner;
    int _ms;
    QString _selected;
    QHash<QString, EasedProgress*> _progress;
};

// CSS's ease-in and ease-out curves.
QEasingCurve easeInCurve();
QEasingCurve easeOutCurve();

// One feature of the desktop hero: a tinted icon tile, a bold title and a text. Hovering lifts
// it by 2.5 px, tints it with the feature's colour at 5 %, strengthens the tile's border and
// adds a glow.
class LibraryFeatureCard : public QWidget {
    Q_OBJECT
  public:
    LibraryFeatureCard(char32_t glyph, QString title, QString text, QColor color, QWidget* parent = nullptr);
    double lift() const { return 2.5 * _hover->value(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {120, heightForWidth(120)}; }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    QFont titleFont() const;
    QFont textFont() const;
    char32_t _glyph;
    QString _title, _text;
    QColor _color;
    HoverProgress* _hover;
};

// The hero's card of the four features: one row from 850 px of width, two rows of two from 500,
// else one column; thin dividers between them.
class LibraryFeaturesRow : public QWidget {
    Q_OBJECT
  public:
    explicit LibraryFeaturesRow(QWidget* parent = nullptr);
    static int columnsFor(int width) { return width >= 850 ? 4 : width >= 500 ? 2 : 1; }
    int columns() const { return _columns; }

  protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void arrange(int columns);
    QList<LibraryFeatureCard*> _cards;
    int _columns = 0;
};

// A desktop template card that can be picked: hovering lifts it by 3 px, borders its picture in
// the primary colour at 60 % and colours its title (selected and disabled cards have no hover).
class DesktopTemplateHover : public QWidget {
    Q_OBJECT
  public:
    DesktopTemplateHover(QWidget* card, QWidget* frame, QLabel* title, bool hoverable, QWidget* parent = nullptr);
    double lift() const { return 3 * _hover->value(); }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    void place();
    QWidget* _card;
    QWidget* _frame;
    QLabel* _title;
    HoverProgress* _hover;
    bool _hoverable;
    bool _shownHovered = false;
};

// A creation in the desktop overview's row, 190 x 180. Hovering lifts it by 3 px, borders it in
// the primary colour and lays the prompt (at most two lines, white) over a darkening gradient.
class LibraryDesktopThumbnail : public QWidget {
    Q_OBJECT
  public:
    LibraryDesktopThumbnail(const LibraryCreationEntity& creation, std::function<void()> onTap,
                            QWidget* parent = nullptr);
    double lift() const { return 3 * _hover->value(); }
    bool captionShown() const { return _hover->value() > 0; }
    const QString& caption() const { return _caption; }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    void place();
    QWidget* _image = nullptr;
    QWidget* _overlay = nullptr;
    QString _caption;
    std::function<void()> _onTap;
    HoverProgress* _hover;
};

class LibraryDetailView : public QWidget {
    Q_OBJECT
  public:
    using DeleteAction = std::function<QCoro::Task<void>(QString creationId)>;
    using DownloadAction = std::function<void(QString imageUrl)>;
    LibraryDetailView(QList<LibraryCreationEntity> creations, int initialIndex, DeleteAction onDelete,
                      DownloadAction onDownload, QWidget* parent = nullptr);
    ~LibraryDetailView() override;
    static LibraryDetailView* open(QWidget* context, QList<LibraryCreationEntity> creations, int initialIndex,
                                   DeleteAction onDelete, DownloadAction onDownload);

    int currentIndex() const { return _currentIndex; }
    void setCurrent(int index);
    QScrollArea* strip() const { return _strip; }
    // Eases the strip in 250 ms to put the current thumbnail about 100 px from its left edge.
    void scrollToCurrent();
    bool isStripScrolling() const;
    // How far the current thumbnail's border has turned to the current look (0..1).
    double thumbLook(int index) const;
    bool isSharing() const { return _isSharing; }
    QCoro::Task<void> shareImage();
    QCoro::Task<void> confirmDelete();
    void copyPrompt();
    // The rows of the "More options" sheet for the creation shown: Copy Prompt when it has a
    // prompt, Share Image when it has a picture address, Delete Image always.
    QStringList moreOptions() const;
    // Opens the sheet; the picked row's action runs once the sheet has closed.
    QCoro::Task<void> showMoreMenu();
    void download();
    // The whole window: the route clamps this to its area.
    QSize sizeHint() const override { return {100000, 100000}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void showCurrent();
    void setSharing(bool sharing);

    QList<LibraryCreationEntity> _creations;
    int _currentIndex = 0;
    DeleteAction _onDelete;
    DownloadAction _onDownload;
    QLabel* _title = nullptr;
    ui::TovikZoomView* _zoom = nullptr;
    QScrollArea* _strip = nullptr;
    QVariantAnimation* _stripScroll = nullptr;
    SelectionLooks* _thumbLooks = nullptr;
    QList<QWidget*> _thumbs;
    QWidget* _sharingOverlay = nullptr;
    bool _isSharing = false;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::library
