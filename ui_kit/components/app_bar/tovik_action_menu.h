#pragma once

#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

namespace tovik::ui {

struct TovikActionMenuItem {
    QVariant value;
    QString label;
    std::optional<QString> subtitle;
    std::optional<QString> iconAsset;  // wins over `icon`
    TovikIcon icon;
    std::optional<QColor> color;  // icon colour
    bool destructive = false;
    bool dividerAfter = false;

    bool hasSubtitle() const { return subtitle && !subtitle->isEmpty(); }
    double rowHeight() const { return hasSubtitle() ? 52 : 42; }
};

class TovikActionMenuPopup;

// The popup menu behind a "more" trigger (three vertical dots by default). Choosing an entry
// closes the menu and hands its value to onSelected; dismissing calls nothing.
class TovikActionMenu : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Position { under, over };
    struct Options {
        QList<TovikActionMenuItem> items;
        std::function<void(const QVariant&)> onSelected;
        QWidget* child = nullptr;          // a custom trigger
        std::optional<QString> iconAsset;  // none: "assets/svgs/dots_three_vertical.svg"
        TovikIcon icon;                    // a glyph trigger in place of the asset
        std::optional<QColor> iconColor;   // none: onSurfaceVariant
        int quarterTurns = 0;
        QString tooltip;
        double buttonSize = 28;
        std::optional<double> iconSize;  // none: 18 above 28, else 16
        std::optional<QMargins> padding;
        double minWidth = 155;
        double radius = 16;
        double elevation = 4;
        std::optional<QColor> color;  // none: surface
        QPointF offset{0, 4};
        Position position = Position::under;
    };
    explicit TovikActionMenu(Options options, QWidget* parent = nullptr);
    ~TovikActionMenu() override;

    double resolvedIconSize() const;
    const Options& options() const { return _options; }
    // Opens the menu (what a press does); the popup is null when it is closed.
    void open();
    TovikActionMenuPopup* popup() const { return _popup; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    Options _options;
    QPointer<TovikActionMenuPopup> _popup;
};

// The open menu: one row per item, a 1 px divider after items that ask for one.
class TovikActionMenuPopup : public QWidget {
    Q_OBJECT
  public:
    TovikActionMenuPopup(const TovikActionMenu::Options& options, QWidget* context,
                         std::function<void(const QVariant&)> choose);
    QRectF rowRect(int index) const;
    int rowAt(const QPointF& point) const;
    void choose(int index);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    static constexpr int kShadow = 8;  // room for the soft shadow around the card
    TovikActionMenu::Options _options;
    QPointer<QWidget> _context;
    std::function<void(const QVariant&)> _choose;
    int _hover = -1;
};

}  // namespace tovik::ui
