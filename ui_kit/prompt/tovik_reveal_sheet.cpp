/*
 * Builds a scrolling column of choices from two lists, the shortcut cards in one row and the
 * filter rows beneath, and hands the one picked to a single callback, wrapped as a shortcut or a
 * filter selection. The constructor builds all of it once; later only the size hint and the theme
 * event do any work. Faces and rows look up their colours as they paint, so they hold no theme
 * state. The sheet asks for its content's height up to a share of the screen and of the window it
 * sits in, and scrolls past that.
 */
#include "ui_kit/prompt/tovik_reveal_sheet.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace tovik::ui {

namespace {

// The shortcut's icon and label, centred.
class ShortcutFace : public QWidget {
  public:
    // A 24 px icon, an 8 px gap and a 16 px label line make 48. paintEvent starts the label at 32,
    // which is the same 24 + 8, so these numbers change together.
    explicit ShortcutFace(TovikPromptShortcut s) : _s(std::move(s)) { setMinimumHeight(24 + 8 + 16); }
    QSize sizeHint() const override { return {80, 24 + 8 + 16}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = core::ThemeScope::of(this).scheme;
        // Centred across the width: at 80 px wide the icon starts at (80 - 24) / 2 = 28.
        TovikIcon::svg(_s.iconAsset).paint(p, QRectF((width() - 24) / 2.0, 0, 24, 24), 24, s.onSurface);
        const AppTextStyle style = asPublicSans(AppTheme::textStylesOf(this).text12, {.fontWeight = 500});
        paintSingleLine(p, QRectF(0, 32, width(), height() - 32), _s.label, style, s.onSurface,
                        Qt::AlignHCenter | Qt::AlignTop);
    }

  private:
    TovikPromptShortcut _s;
};

// One filter: accent disc with its icon, label and description, chevron.
class FilterRow : public QWidget {
  public:
    FilterRow(TovikPromptFilter f, std::function<void()> onTap) : _f(std::move(f)), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("reveal-filter-row"));
        setAccessibleName(_f.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The 36 px disc with 10 px above and below it, 56 in all; paintEvent places the disc at y
        // = 10 to match.
        setFixedHeight(10 + 36 + 10);
        // The filter is a child of the row and goes with it, so capturing the row here cannot
        // outlive it.
        installEventFilter(new TapFilter(this, [this] {
            if (_onTap) _onTap();
        }));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        const auto& s = core::ThemeScope::of(this).scheme;
        // Half a pixel in on each side, so that the 1 px border, centred on its path, stays whole
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(paint::scaleAlpha(s.outlineVariant, 0.65), 1));
        p.setBrush(s.surface);
        p.drawRoundedRect(r, 16, 16);
        // One wash serves both press and keyboard focus; without it a person tabbing through the
        // rows would not see where they are.
        if (_pressed || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(paint::scaleAlpha(s.onSurface, 0.08));
            p.drawRoundedRect(r, 16, 16);
        }
        // A filter without an accent takes the text colour, for the icon and, thinned, for the
        // disc behind it.
        const QColor accent = _f.accentColor.value_or(s.onSurface);
        const QRectF disc(12, 10, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(paint::scaleAlpha(accent, 0.14));
        p.drawEllipse(disc);
        TovikIcon::svg(_f.iconAsset)
            .paint(p, QRectF(disc.center() - QPointF(9, 9), QSizeF(18, 18)), 18, accent);
        const AppTextStyles& styles = AppTheme::textStylesOf(this);
        const AppTextStyle label = asPublicSans(styles.text14, {.fontWeight = 500});
        const AppTextStyle desc = asPublicSans(styles.text12, {.fontWeight = 300});
        // The text starts after margin, disc and gap, at 60, and ends 4 px before the chevron. In
        // a row 360 wide it runs from 60 to 324, so 264 px are left for it.
        const double x = 12 + 36 + 12, right = width() - 12 - 20 - 4;
        // A missing and an empty description count alike: no second line, and the label alone is
        // centred. With a 20 px label and a 16 px description the text starts at 10 in the 56 px
        // row, without the description at 18.
        const bool hasDesc = _f.description && !_f.description->isEmpty();
        const double lh = label.lineHeight(), dh = hasDesc ? desc.lineHeight() : 0;
        const double top = (height() - lh - dh) / 2;
        paintSingleLine(p, QRectF(x, top, right - x, lh), _f.label, label, s.onSurface,
                        Qt::AlignLeft | Qt::AlignVCenter);
        if (hasDesc)
            paintSingleLine(p, QRectF(x, top + lh, right - x, dh), *_f.description, desc, s.onSurfaceVariant,
                            Qt::AlignLeft | Qt::AlignVCenter);
        TovikIcon::material(MaterialIcons::chevronRight)
            .paint(p, QRectF(width() - 12 - 20, (height() - 20) / 2.0, 20, 20), 20, s.onSurfaceVariant);
    }
    void mousePressEvent(QMouseEvent* e) override {
        _pressed = e->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        _pressed = false;
        update();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Other keys, and these two when there is no callback, go to the base class, so that a
        // parent can still act on them.
        if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return) && _onTap)
            _onTap();
        else
            QWidget::keyPressEvent(e);
    }

  private:
    TovikPromptFilter _f;
    std::function<void()> _onTap;
    bool _pressed = false;
};

}  // namespace

TovikRevealSheet::TovikRevealSheet(QList<TovikPromptFilter> filters, QList<TovikPromptShortcut> shortcuts,
                                   std::function<void(const TovikRevealSelection&)> onSelected,
                                   QWidget* parent)
    : QScrollArea(parent), _onSelected(std::move(onSelected)) {
    setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the rows stretch with the sheet and no sideways
    // scrolling is needed.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = ui::vbox(body, 0, QMargins(16, 4, 16, 12));
    if (!shortcuts.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (const auto& s : shortcuts) {
            // In the colours of the theme in effect as it paints: a sheet open through a switch to a
            // dark theme kept light tiles under its light labels.
            const auto decorationOf = [](const core::ColorScheme& scheme) {
                BoxDecoration deco;
                deco.color = scheme.surfaceContainerLow;
                deco.radii = CornerRadii::all(18);
                deco.borderColor = scheme.outlineVariant;
                return deco;
            };
            // The handler captures a copy of the shortcut: the loop variable refers into the
            // constructor's argument, which is gone by the time of a tap.
            auto* card = new TovikCard(new ShortcutFace(s),
                                       {.onTap = [this, s] { _onSelected(TovikRevealShortcutSelection{s}); },
                                        .margin = QMargins(),
                                        .padding = QMargins(8, 16, 8, 16),
                                        .pressedScale = 0.97,
                                        .decorationOf = decorationOf});
            card->setAccessibleName(s.label);
            // Equal stretch gives the cards equal shares. Three cards in a sheet 360 wide share
            // 360 - 32 - 20 = 308 px, about 102 each.
            row->addWidget(card, 1, Qt::AlignTop);
        }
        column->addLayout(row);
        column->addSpacing(16);
    }
    for (int i = 0; i < filters.size(); ++i) {
        const TovikPromptFilter f = filters[i];
        // The gap goes before each row but the first, so none trails after the last one.
        if (i > 0) column->addSpacing(8);
        column->addWidget(new FilterRow(f, [this, f] { _onSelected(TovikRevealFilterSelection{f}); }));
    }
    // Takes the spare height when the viewport is taller than the content, which keeps the rows at
    // the top at their own heights.
    column->addStretch(1);
    setWidget(body);
    body->setAutoFillBackground(false);  // setWidget turns it on; the sheet's surface shows through
}

QSize TovikRevealSheet::sizeHint() const {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // At most 72% of the usable screen height: 1000 px give 720. Without a screen the content's
    // height stands in, which leaves it uncapped.
    const int cap = screen ? int(screen->availableGeometry().height() * 0.72) : content.height();
    int capHost = cap;
    // A lower host window lowers the cap: one 600 px high gives 432 where the screen allowed 720.
    // When the sheet is a window itself this is skipped, or its own height would limit the size it
    // asks for.
    if (const QWidget* host = window())
        if (host != this) capHost = std::min(cap, int(host->height() * 0.72));
    // A cap of 0, from a host that has no height yet, is ignored; otherwise the sheet would ask
    // for no height at all.
    return {content.width(), std::min(content.height(), capHost > 0 ? capHost : content.height())};
}

bool TovikRevealSheet::event(QEvent* e) {
    // Updating the body repaints the cards and rows lying on it too, and each then reads the new
    // scheme.
    if (e->type() == core::ThemeScope::themeChangedEvent()) widget()->update();
    return QScrollArea::event(e);
}

}  // namespace tovik::ui
