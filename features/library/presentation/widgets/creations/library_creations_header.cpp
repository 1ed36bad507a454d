/*
 * Lays out the heading over the creations: the title, count pill and a line of text on the left,
 * and the "See all" label with its arrow button on the right. The constructor decides everything
 * once from the count, the size flag and the callback, so another count needs a new header.
 */
#include "features/library/presentation/widgets/creations/library_creations_header.h"

#include "core/theme/theme_scope.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovik::library {
namespace {

constexpr char32_t kArrowForward = 0xe5c8;

}  // namespace

LibraryCreationsHeader::LibraryCreationsHeader(int count, bool large, std::function<void()> onSeeAll,
                                               QWidget* parent)
    : QWidget(parent) {
    QWidget* w = this;
    w->setObjectName(QStringLiteral("library-creations-header"));
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(large ? 32 : 16, 0, large ? 32 : 16, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label(QStringLiteral("Your creations"), large ? 20 : 17, 700, scheme.onSurface, w));
    // No pill is shown for zero creations.
    if (count > 0) {
        titleRow->addWidget(countBadge(count, w));
    }
    // Takes the spare width of the title row, so the pill stays next to the title.
    titleRow->addStretch();
    texts->addLayout(titleRow);
    texts->addWidget(label(QStringLiteral("All your generated images in one place."), 13, 400,
                           scheme.onSurfaceVariant, w));
    row->addLayout(texts, 1);
    // Both are required: a caller that passes an empty callback gets no link, and neither does an
    // empty library.
    if (onSeeAll && count > 0) {
        auto* link = new ui::TovikToolbarButton(ui::TovikIcon::material(kArrowForward), onSeeAll,
                                                QStringLiteral("See all"), w);
        // The name goes on the button, since that is the widget holding the callback.
        link->setObjectName(QStringLiteral("library-see-all"));
        auto* text = label(QStringLiteral("See all"), 14, 600, scheme.primary, w);
        row->addWidget(text, 0, Qt::AlignVCenter);
        row->addWidget(link, 0, Qt::AlignVCenter);
    }
}

}  // namespace tovik::library
