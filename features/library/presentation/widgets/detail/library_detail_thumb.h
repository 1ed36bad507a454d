/*
 * Shows one creation as a small picture that can be tapped, with a border showing how far it is
 * selected. The selection state is not held here: the thumbs share one SelectionLooks, each reads
 * its own value from it by key, and its changed signal repaints them.
 */
#pragma once
// A thumbnail of the detail view's strip.
#include "core/theme/theme_scope.h"
#include "features/library/domain/library_entities.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "features/library/presentation/widgets/common/selection_looks.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/src/widgets/round_panel.h"

#include <QWidget>

#include <functional>

namespace tovik::library {

// A 64 px thumbnail of the strip; its border eases between the plain and the current look.
class LibraryDetailThumb : public QWidget {
  public:
    LibraryDetailThumb(const LibraryCreationEntity& c, SelectionLooks* looks, QString key,
                       std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _looks(looks), _key(std::move(key)) {
        setFixedSize(64, 64);
        // Tested before the move, which leaves onTap unspecified. Without a callback no tap filter
        // is installed.
        if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
        setCursor(Qt::PointingHandCursor);
        ui::TovikNetworkImage::Options o;
        o.src = c.imageUrl.value_or(QString());
        o.width = 60;
        o.height = 60;
        o.radius = 9;
        o.errorBuilder = [](QWidget* p, const QString&, const QString&) { return new QWidget(p); };
        auto* image = new ui::TovikNetworkImage(o, this);
        // Inset by 2 px on each side (2 + 60 + 2 = 64). The child is painted over its parent, so
        // this rim is where the border stays visible.
        image->setGeometry(2, 2, 60, 60);
        connect(looks, &SelectionLooks::changed, this, qOverload<>(&QWidget::update));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paintEasedBorder(this, _looks->value(_key), core::ThemeScope::of(this).scheme.primary, 10);
    }

  private:
    // Not owned; it must outlive this widget's painting.
    SelectionLooks* _looks;
    QString _key;
};

}  // namespace tovik::library
