/*
 * Builds a horizontally scrolling strip of sample tiles under a heading, with two arrow buttons
 * that move it. The constructor settles on one of three states: shimmer boxes while loading, the
 * heading alone for an empty list, or the full carousel. Only the last creates the scroll area and
 * arrows, so the other methods treat a null carousel as nothing to do. The hidden scroll bar holds
 * the position: arrows animate its value, and its signals lead back to the code that enables or
 * disables the arrows.
 */
#include "features/gpt_imagine/presentation/widgets/imagine_showcase_section.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "features/answer/public/video_state.h"
#include "features/gpt_imagine/presentation/widgets/imagine_glyphs.h"
#include "features/gpt_imagine/presentation/widgets/imagine_section_label.h"
#include "features/gpt_imagine/presentation/widgets/imagine_tile.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tovik::gpt_imagine {

ImagineShowcaseSection::ImagineShowcaseSection(QList<ImagineShowcaseItemEntity> items, bool loading,
                                               std::function<void(const ImagineShowcaseItemEntity&)> onOpen,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("imagine-showcase"));
    auto* column = ui::vbox(this, 12);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->addWidget(imagineSectionLabel(QStringLiteral("Showcase"), 18, 700, this));
    auto* featured = imagineSectionLabel(QStringLiteral("Featured"), 11, 600, this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // The alpha of 40 is on a 0 to 255 scale, so the badge background is the primary colour at
    // about 16 % under text in the full colour.
    featured->setStyleSheet(
        QStringLiteral("QLabel{background:rgba(%1,%2,%3,40);color:%4;border-radius:9px;padding:2px 8px;}")
            .arg(scheme.primary.red())
            .arg(scheme.primary.green())
            .arg(scheme.primary.blue())
            .arg(scheme.primary.name()));
    header->addWidget(featured);
    header->addStretch(1);
    column->addLayout(header);
    if (loading) {
        // The row starts without a parent; setLayout below hands it and its shimmer boxes to the
        // holder.
        auto* row = ui::hbox(nullptr, 14, QMargins(16, 0, 16, 0));
        for (int i = 0; i < 4; ++i) row->addWidget(new shimmer::AppShimmer({170, 238, 16}));
        row->addStretch(1);
        auto* holder = new QWidget(this);
        holder->setFixedHeight(250);
        holder->setLayout(row);
        column->addWidget(holder);
        return;
    }
    if (items.isEmpty()) return;
    _back = new ui::TovikToolbarButton(
        ui::TovikIcon::material(glyph::chevronLeft).withSize(14), [this] { scrollBy(-1); },
        QStringLiteral("Previous"), this);
    _forward = new ui::TovikToolbarButton(
        ui::TovikIcon::material(glyph::chevronRight).withSize(14), [this] { scrollBy(1); },
        QStringLiteral("Next"), this);
    for (auto* b : {_back, _forward}) {
        b->setFixedSize(32, 32);
        header->addWidget(b);
    }
    _carousel = new QScrollArea(this);
    _carousel->setObjectName(QStringLiteral("imagine-carousel"));
    _carousel->setFrameShape(QFrame::NoFrame);
    _carousel->setFixedHeight(250);
    _carousel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _carousel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _carousel->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = ui::hbox(strip, 14, QMargins(16, 0, 48, 0));
    for (const ImagineShowcaseItemEntity& item : items) {
        ImagineTileOptions o;
        // A poster that is not a web address becomes an empty source, which the tile shows as the
        // movie icon without trying to load.
        o.imageSource = answer::isWebAddress(item.posterUrl) ? item.posterUrl : QString();
        o.title = item.label;
        o.playMark = true;
        // Captured by value, because the item list and the callback parameter are gone once the
        // constructor returns.
        o.onTap = [onOpen, item] {
            if (onOpen) onOpen(item);
        };
        auto* tile = new ImagineTile(o, strip);
        tile->setFixedSize(170, 250);
        row->addWidget(tile);
    }
    // Set only after the row is filled: a scroll area that does not resize its widget takes the
    // size from the layout's hint here. Five tiles give 16 + 5 * 170 + 4 * 14 + 48 = 970 px.
    _carousel->setWidget(strip);
    column->addWidget(_carousel);
    connect(_carousel->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { updateScrollButtons(); });
    // The range changes when the viewport is resized, which can make an arrow useful or useless
    // without any scrolling.
    connect(_carousel->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { updateScrollButtons(); });
    updateScrollButtons();
}

void ImagineShowcaseSection::showEvent(QShowEvent*) {
    // Deferred to the next event loop pass so that the scroll range can settle after the show;
    // with this as context, the call is dropped if the section is destroyed first.
    QTimer::singleShot(0, this, [this] { updateScrollButtons(); });
}

void ImagineShowcaseSection::updateScrollButtons() {
    if (!_carousel) return;
    const QScrollBar* bar = _carousel->horizontalScrollBar();
    // A 10 px margin at both ends counts as having arrived. With a maximum of 600, value 0 allows
    // only forward, 380 allows both and 595 only back.
    const bool back = bar->value() > 10, forward = bar->value() < bar->maximum() - 10;
    // Both flags start false while new buttons start enabled, so the check on the button itself
    // lets the first call through to disable them.
    if (back == _canBack && forward == _canForward && _back->isEnabled() == back) return;
    _canBack = back;
    _canForward = forward;
    _back->setEnabled(back);
    _forward->setEnabled(forward);
}

void ImagineShowcaseSection::scrollBy(int direction) {
    if (!_carousel) return;
    QScrollBar* bar = _carousel->horizontalScrollBar();
    // A step is a little over two tiles with their gaps, 2 * (170 + 14) = 368. From 380 with a
    // maximum of 600, a forward step aims at 760 and is clamped to 600.
    const int target = std::clamp(bar->value() + direction * 380, 0, bar->maximum());
    // No start value is set, so the animation begins at the bar's current value, even in the
    // middle of an earlier scroll.
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace tovik::gpt_imagine
