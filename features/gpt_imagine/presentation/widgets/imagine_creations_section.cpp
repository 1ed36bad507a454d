/*
 * Shows the user's creations under a heading with a count. The constructor settles on one of three
 * bodies from its options: shimmer boxes while loading, an invitation to create when there is
 * nothing, or a masonry grid of tiles. The section does not follow later states; its owner builds
 * a new one when they change, and only the column count can be altered in place. Taps and the
 * create button are passed on through the callbacks in the options.
 */
#include "features/gpt_imagine/presentation/widgets/imagine_creations_section.h"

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
#include <QGridLayout>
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

// Returns the picture's source and whether it is a local file. A web address gives false, an
// existing file of an optimistic creation gives true, and anything else gives an empty source, so
// a finished creation never shows a local path.
std::pair<QString, bool> creationPicture(const ImagineCreationEntity& c) {
    const QString source = c.sourceImageUrl.value_or(QString());
    if (answer::isWebAddress(source)) return {source, false};
    // A local path is only ever the picture the user picked for a request still running.
    if (c.isOptimistic() && !source.isEmpty() && QFileInfo(source).isFile()) return {source, true};
    return {QString(), false};
}

ImagineCreationsSection::ImagineCreationsSection(ImagineCreationsOptions options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    setObjectName(QStringLiteral("imagine-creations"));
    auto* column = ui::vbox(this, 12, QMargins(16, 0, 16, 0));
    auto* header = new QHBoxLayout;
    header->addWidget(imagineSectionLabel(QStringLiteral("Your Creations"), 18, 700, this));
    if (!_o.creations.isEmpty()) {
        auto* badge = imagineSectionLabel(QString::number(_o.creations.size()), 11, 700, this);
        badge->setObjectName(QStringLiteral("imagine-count"));
        const auto& scheme = core::ThemeScope::of(this).scheme;
        badge->setStyleSheet(
            QStringLiteral("QLabel{background:%1;color:%2;border-radius:9px;padding:2px 8px;}")
                .arg(scheme.primary.name(), scheme.onPrimary.name()));
        header->addWidget(badge);
    }
    header->addStretch(1);
    column->addLayout(header);

    // True while a generation runs but its optimistic entry does not head the list yet. With one
    // finished creation the grid shows a shimmer and that tile; once the optimistic entry comes
    // first, its own tile takes the shimmer's place.
    const bool leading = _o.generating && (_o.creations.isEmpty() || !_o.creations.first().isOptimistic());
    if (_o.loading) {
        auto* grid = new QWidget(this);
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(12);
        for (int i = 0; i < 4; ++i) {
            auto* box = new shimmer::AppShimmer({0, 0, 16});
            box->setMinimumHeight(200);
            // Four boxes fill two rows of two, whatever the column count of the real grid.
            g->addWidget(box, i / 2, i % 2);
        }
        column->addWidget(grid);
        return;
    }
    // A first generation with an empty list skips this message and goes on to a grid holding just
    // the shimmer.
    if (_o.creations.isEmpty() && !leading) {
        ui::TovikEmptyWidget::Options e;
        e.title = QStringLiteral("No animations yet");
        e.message =
            QStringLiteral("Upload an image and write a prompt below to create your first AI-powered video.");
        e.icon = ui::TovikIcon::material(glyph::movieFilter);
        e.actionLabel = QStringLiteral("Create Animation");
        e.action = _o.onCreate;
        auto* empty = new ui::TovikEmptyWidget(e, this);
        empty->setObjectName(QStringLiteral("imagine-empty"));
        column->addWidget(empty, 0, Qt::AlignHCenter);
        return;
    }
    _grid = new ui::TovikMasonryGrid(_o.columns, 14, this);
    _grid->setObjectName(QStringLiteral("imagine-grid"));
    if (leading) _grid->addTile(new shimmer::AppShimmer({0, 220, 16}), 220);
    for (int n = 0; n < _o.creations.size(); ++n) {
        const ImagineCreationEntity& c = _o.creations[n];
        const auto [source, local] = creationPicture(c);
        ImagineTileOptions t;
        t.imageSource = source;
        t.sourceIsLocal = local;
        t.subtitle = c.requestPrompt.value_or(QString());
        // Without a job id, only an optimistic creation counts as rendering.
        t.rendering = c.isOptimistic() || (c.videoJobId && _o.polled.contains(*c.videoJobId));
        t.playMark = c.isReady();
        // The creation is captured by value, as c only refers to an element of the list. A missing
        // onTap makes the tap do nothing.
        t.onTap = [tap = _o.onTap, c] {
            if (tap) tap(c);
        };
        // Heights alternate to stagger the tiles: 200, 260, 200 and so on. n counts creations
        // only, so the leading shimmer does not shift the pattern.
        _grid->addTile(new ImagineTile(t), n % 2 ? 260 : 200);
    }
    column->addWidget(_grid);
}

void ImagineCreationsSection::setColumns(int columns) {
    // _grid stays null when the constructor returned early with the loading boxes or the empty
    // message, and then there is nothing to change.
    if (_grid) _grid->setColumnCount(columns);
}

}  // namespace tovik::gpt_imagine
