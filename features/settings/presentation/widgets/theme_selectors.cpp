#include "features/settings/presentation/widgets/theme_selectors.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_tokens.h"
#include "platform/async/stream.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <array>

namespace tovik::settings {
namespace {
namespace theme_selectors {

using core::AppThemeType;

constexpr std::array<AppThemeType, 4> kOrder = {AppThemeType::system, AppThemeType::blueHaze,
                                                AppThemeType::dark, AppThemeType::light};

std::shared_ptr<core::ThemeCubit> themeCubit() {
    if (!locator().isRegistered<core::ThemeCubit>()) return nullptr;
    return locator().get<core::ThemeCubit>();
}

AppThemeType currentType() {
    auto cubit = themeCubit();
    return cubit ? cubit->state().type : AppThemeType::system;
}

// The choice applies at once; when the store cannot keep it (a full disk), the person is told
// that it lasts only until the application closes, rather than finding the old theme next time.
// The window carries the notice: the choice rebuilds the page the selector stands on.
void choose(AppThemeType type, QWidget* from) {
    if (auto cubit = themeCubit()) {
        [](std::shared_ptr<core::ThemeCubit> c, AppThemeType t, QPointer<QWidget> context) -> QCoro::Task<void> {
            try {
                QCoro::Task<void> setting = c->setTheme(t);
                co_await setting;
            } catch (const std::exception& e) {
                qWarning("Saving the theme failed: %s", e.what());
                if (context)
                    ui::TovikSnackBar::showError(
                        context, QStringLiteral("The theme could not be saved: it applies only until Tovik closes."));
            }
        }(cubit, type, QPointer<QWidget>(from ? from->window() : nullptr));
    }
}

// Either selector: a row of four choices that redraws its marks when the holder's type changes.
class ThemeRow : public QWidget {
  public:
    void follow() {
        if (auto cubit = themeCubit()) {
            QPointer<ThemeRow> self(this);
            _subscription = cubit->stream().listen([self](const core::ThemeState& s) {
                if (self && s.type != self->_type) self->setType(s.type);
            });
        }
        setType(currentType());
    }
    ~ThemeRow() override { _subscription.cancel(); }
    virtual void setType(AppThemeType type) {
        _type = type;
        for (auto* b : findChildren<QAbstractButton*>()) b->update();
    }
    AppThemeType type() const { return _type; }

  private:
    AppThemeType _type = AppThemeType::system;
    StreamSubscription _subscription;
};

class ThemeCircle : public QAbstractButton {
  public:
    ThemeCircle(ThemeRow* row, AppThemeType type, char32_t glyph) : _row(row), _type(type), _glyph(glyph) {
        setObjectName(QStringLiteral("settings-theme-circle-") + core::idOf(type));
        setAccessibleName(core::labelOf(type));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(56 + 8 + 18);
        setMinimumWidth(56);
        connect(this, &QAbstractButton::clicked, this, [this, type] { choose(type, this); });
    }
    bool isSelected() const { return _row->type() == _type; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        const QRectF circle(width() / 2.0 - 28, 0.8, 56 - 1.6, 56 - 1.6);
        const bool selected = isSelected();
        p.setPen(QPen(selected ? s.onSurface : core::tokens::color::swatchRing, selected ? 1.6 : 1.0));
        p.setBrush(s.surface);
        p.drawEllipse(circle);
        ui::TovikIcon::material(_glyph).paint(p, QRectF(circle.center() - QPointF(11, 11), QSizeF(22, 22)),
                                              22, s.onSurface);
        p.setPen(s.onSurface);
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(QRectF(0, 64, width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                   p.fontMetrics().elidedText(core::labelOf(_type), Qt::ElideRight, width()));
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
        }
    }

  private:
    ThemeRow* _row;
    AppThemeType _type;
    char32_t _glyph;
};

struct CardItem {
    AppThemeType type;
    const char* title;
    const char* subtitle;
};
constexpr CardItem kCards[] = {{AppThemeType::system, "System", "Follows your device setting"},
                               {AppThemeType::blueHaze, "Blue Haze", "A calm blue accent"},
                               {AppThemeType::dark, "Dark", "A refined dark theme"},
                               {AppThemeType::light, "Light", "A clean and bright theme"}};

// A small window drawn in a theme's colours stands in for a screenshot of it. It is drawn at the
// size of a wide window's card and scaled to the one it has, so that a narrow card shows the
// same window smaller rather than its bars running into each other.
void paintPreview(QPainter& p, const QRectF& target, const core::ColorScheme& c) {
    const QRectF r(0, 0, 160, 100);
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / r.width(), target.height() / r.height());
    QPainterPath clip;
    clip.addRoundedRect(r, 8, 8);
    p.setClipPath(clip, Qt::IntersectClip);
    p.fillRect(r, c.background.isValid() ? c.background : c.surface);
    const QRectF side(r.left(), r.top(), r.width() * 0.28, r.height());
    p.fillRect(side, c.surfaceContainer.isValid() ? c.surfaceContainer : c.surface);
    p.setPen(Qt::NoPen);
    p.setBrush(paint::scaleAlpha(c.onSurface, 0.25));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(side.left() + 6, side.top() + 10 + i * 12, side.width() - 12, 5), 2, 2);
    const QRectF main(side.right() + 8, r.top() + 12, r.right() - side.right() - 16, r.height() - 24);
    p.setBrush(paint::scaleAlpha(c.onSurface, 0.7));
    p.drawRoundedRect(QRectF(main.left(), main.top(), main.width() * 0.6, 7), 3, 3);
    p.setBrush(paint::scaleAlpha(c.onSurface, 0.2));
    p.drawRoundedRect(QRectF(main.left(), main.top() + 14, main.width(), 5), 2, 2);
    p.drawRoundedRect(QRectF(main.left(), main.top() + 24, main.width() * 0.8, 5), 2, 2);
    p.setBrush(c.primary);
    p.drawRoundedRect(QRectF(main.left(), main.bottom() - 14, main.width(), 14), 7, 7);
    p.restore();
}

// A card's texts at its width: the title wraps at spaces onto a second line rather than cutting
// a word (narrow windows give each card some 80 pixels), the subtitle takes two lines; what still
// does not fit ends in an ellipsis, and the card's tooltip then tells it whole.
struct CardText {
    QStringList title;
    QStringList subtitle;
    bool cut = false;
};

QFont cardFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QStringList fitLines(const QString& text, const QFont& font, double width, int maxLines, bool& cut) {
    ui::FittedLines fitted = ui::fitTextLines(text, font, width, maxLines);
    cut = cut || fitted.elided;
    return fitted.lines;
}

constexpr double kTitleLine = 20;
constexpr double kSubtitleBlock = 36;  // two lines of 12-pixel text at a line height of 1.35

class ThemePreviewCard : public QAbstractButton {
  public:
    ThemePreviewCard(ThemeRow* row, const CardItem& item) : _row(row), _item(item) {
        setObjectName(QStringLiteral("settings-theme-card-") + core::idOf(item.type));
        setAccessibleName(QString::fromUtf8(item.title));
        setAccessibleDescription(QString::fromUtf8(item.subtitle));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The cards share whatever width the page has; none holds a minimum of its own.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        const AppThemeType type = item.type;
        connect(this, &QAbstractButton::clicked, this, [this, type] { choose(type, this); });
        _motion.setDuration(180);
        _motion.setEasingCurve(QEasingCurve::InOutQuad);
        _motion.setStartValue(0.0);
        _motion.setEndValue(1.0);
        connect(&_motion, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    bool isSelected() const { return _row->type() == _item.type; }
    bool isHovered() const { return _hovered; }
    void selectionChanged() { _motion.start(); }

    bool hasHeightForWidth() const override { return true; }
    // Every card of the row takes as many title lines as the longest title needs at this width,
    // so that the four stay one height.
    int heightForWidth(int w) const override {
        const double inner = textWidth(w);
        return int(1 + 12 + inner / 1.6 + 12 + titleLinesAt(w) * kTitleLine + 4 + kSubtitleBlock + 12 + 5);
    }
    QSize sizeHint() const override { return QSize(180, heightForWidth(180)); }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(0)); }
    // What the card shows of its texts (for the page's tests and the tooltip).
    CardText shownText() const {
        CardText t;
        const double inner = textWidth(width());
        t.title = fitLines(QString::fromUtf8(_item.title), titleFont(), inner, 2, t.cut);
        t.subtitle = fitLines(QString::fromUtf8(_item.subtitle), subtitleFont(), inner, 2, t.cut);
        return t;
    }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QAbstractButton::resizeEvent(e);
        const CardText t = shownText();
        setProperty("shownTitle", t.title.join(u' '));
        setToolTip(t.cut ? QString::fromUtf8(_item.title) + u'\n' + QString::fromUtf8(_item.subtitle)
                         : QString());
    }
    void enterEvent(QEnterEvent*) override {
        _hovered = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        _hovered = false;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        const auto& s = ui::schemeOf(nullptr);
        paint::SmoothPainter p(this);
        const bool selected = isSelected();
        const QRectF box = QRectF(rect()).adjusted(3, 1, -3, -5);
        const QColor outline = s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground;
        if (selected || _hovered) {
            QColor shadow = selected ? paint::scaleAlpha(s.primary, 0.14)
                                     : paint::scaleAlpha(s.shadow.isValid() ? s.shadow : Qt::black, 0.04);
            for (int i = 3; i >= 1; --i) {
                p.setPen(Qt::NoPen);
                p.setBrush(paint::scaleAlpha(shadow, 0.4));
                p.drawRoundedRect(box.translated(0, selected ? 3 : 2).adjusted(-i, -i, i, i), 16 + i, 16 + i);
            }
        }
        p.setPen(selected ? QPen(s.primary, 2)
                          : QPen(_hovered ? outline : paint::scaleAlpha(outline, 0.5), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(box, 16, 16);
        const QRectF inner = box.adjusted(12, 12, -12, -12);
        const QRectF image(inner.left(), inner.top(), inner.width(), inner.width() / 1.6);
        const core::ColorScheme light = core::AppThemes::lightTheme()->scheme;
        const core::ColorScheme dark = core::AppThemes::darkTheme()->scheme;
        if (_item.type == AppThemeType::system) {
            paintPreview(p, image, light);
            p.save();
            p.setClipRect(QRectF(image.center().x(), image.top(), image.width() / 2, image.height()));
            paintPreview(p, image, dark);
            p.restore();
        } else {
            paintPreview(p, image,
                         core::AppThemes::getThemeData(_item.type, core::Brightness::light)->scheme);
        }
        // The mark in the image's corner.
        const QRectF mark(image.right() - 6 - 20, image.top() + 6, 20, 20);
        if (selected) {
            p.setPen(QPen(s.primary, 2));
            p.setBrush(s.primary);
            p.drawEllipse(mark.adjusted(1, 1, -1, -1));
            ui::TovikIcon::material(0xe5ca).paint(
                p, QRectF(mark.center() - QPointF(6.5, 6.5), QSizeF(13, 13)), 13, s.onPrimary);
        } else {
            p.setPen(QPen(outline, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(mark.adjusted(0.75, 0.75, -0.75, -0.75));
        }
        const CardText text = shownText();
        p.setFont(titleFont());
        p.setPen(s.onSurface);
        double y = image.bottom() + 12;
        for (const QString& line : text.title) {
            p.drawText(QRectF(inner.left(), y, inner.width(), kTitleLine),
                       Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += kTitleLine;
        }
        y = image.bottom() + 12 + titleLinesAt(width()) * kTitleLine + 4;
        p.setFont(subtitleFont());
        p.setPen(s.onSurfaceVariant);
        for (const QString& line : text.subtitle) {
            p.drawText(QRectF(inner.left(), y, inner.width(), kSubtitleBlock / 2),
                       Qt::AlignHCenter | Qt::AlignTop, line);
            y += kSubtitleBlock / 2;
        }
        if (hasFocus()) {
            p.setPen(QPen(s.primary, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 18, 18);
        }
    }

  private:
    // The painted box keeps a few pixels around it for the shadow; the texts sit 12 inside it.
    static double textWidth(int w) { return std::max(0.0, w - 6.0 - 24.0); }
    QFont titleFont() const { return cardFont(font(), 14, QFont::DemiBold); }
    QFont subtitleFont() const { return cardFont(font(), 12, QFont::Normal); }
    int titleLinesAt(int w) const {
        int lines = 1;
        for (const CardItem& other : kCards) {
            bool cut = false;
            lines = std::max(
                lines,
                int(fitLines(QString::fromUtf8(other.title), titleFont(), textWidth(w), 2, cut).size()));
        }
        return lines;
    }

    ThemeRow* _row;
    CardItem _item;
    bool _hovered = false;
    QVariantAnimation _motion;
};

// The four cards in one row while each gets a width its texts read at (from the smallest window,
// 800 pixels, up); a narrower page, where the window manager lets the window go under its minimum,
// puts them in two rows of two rather than four slivers whose titles end in an ellipsis.
class ThemeCardGrid : public ThemeRow {
  public:
    static constexpr int kGap = 12;
    static constexpr int kReadable = 100;  // "Blue Haze" whole, the subtitles in two lines
    ThemeCardGrid() {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(ThemePreviewCard* card) {
        card->setParent(this);
        _cards.append(card);
    }
    static int columnsAt(int w) { return (w - 3 * kGap) / 4 >= kReadable ? 4 : 2; }
    static int cardWidthAt(int w) {
        const int columns = columnsAt(w);
        return std::max(0, (w - (columns - 1) * kGap) / columns);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        if (_cards.isEmpty()) return 0;
        const int rows = (int(_cards.size()) + columnsAt(w) - 1) / columnsAt(w);
        return rows * _cards.first()->heightForWidth(cardWidthAt(w)) + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return {4 * 180 + 3 * kGap, heightForWidth(4 * 180 + 3 * kGap)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(0)}; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int columns = columnsAt(width()), cardW = cardWidthAt(width());
        const int cardH = _cards.isEmpty() ? 0 : _cards.first()->heightForWidth(cardW);
        for (int i = 0; i < _cards.size(); ++i)
            _cards[i]->setGeometry((i % columns) * (cardW + kGap), (i / columns) * (cardH + kGap), cardW,
                                   cardH);
    }

  private:
    QList<ThemePreviewCard*> _cards;
};

}  // namespace theme_selectors
}  // namespace

QWidget* makeSettingsThemeSegment() {
    auto* row = new theme_selectors::ThemeRow;
    row->setObjectName(QStringLiteral("settings-theme-segment"));
    auto* l = ui::hbox(row, 0, QMargins(0, 0, 0, 6));
    for (core::AppThemeType type : theme_selectors::kOrder) {
        const char32_t glyph = type == core::AppThemeType::system  ? 0xe429  // tune
                               : type == core::AppThemeType::light ? 0xe518  // light_mode
                               : type == core::AppThemeType::dark  ? 0xe51c  // dark_mode
                                                                   : 0xe430;  // wb_sunny
        l->addWidget(new theme_selectors::ThemeCircle(row, type, glyph), 1);
    }
    row->follow();
    return row;
}

QWidget* makeDesktopThemeSelector() {
    auto* grid = new theme_selectors::ThemeCardGrid;
    grid->setObjectName(QStringLiteral("settings-theme-selector"));
    for (const theme_selectors::CardItem& item : theme_selectors::kCards)
        grid->add(new theme_selectors::ThemePreviewCard(grid, item));
    grid->follow();
    return grid;
}

}  // namespace tovik::settings
