/*
 * Shows one inspiration picture in a zoom view, with a close button laid over its corner. A hidden
 * picture widget does the loading and, when it has finished, hands the zoom view either the image
 * or an error text. show() pushes the viewer as a modal route, and the button pops that route.
 */
#include "features/gpt_design/presentation/inspiration/gpt_design_inspiration_viewer.h"

#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_design/presentation/widgets/design_look.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QGridLayout>
#include <QPointer>

namespace tovik::gpt_design {

GptDesignInspirationViewer::GptDesignInspirationViewer(const InspirationItemEntity& item, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("design-inspiration-viewer"));
    auto* stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    ui::TovikZoomView::Options zo;
    zo.maxScale = 4;
    auto* zoom = new ui::TovikZoomView(zo);
    stack->addWidget(zoom, 0, 0);
    // Used only to load: it stays hidden, and as a child of the viewer it is deleted with it.
    auto* loader = new assistant_kit::PictureView(std::nullopt, item.imageUrl,
                                                  assistant_kit::PictureView::Fit::contain, 1600);
    loader->hide();
    loader->setParent(this);
    // The load may end after the zoom view is gone; the guarded pointer is then null and the
    // callback returns.
    QPointer<ui::TovikZoomView> z(zoom);
    loader->onLoaded([z, loader] {
        if (!z) return;
        if (loader->failed())
            z->setError(QStringLiteral("The picture could not be loaded"));
        else
            z->setImage(loader->image());
    });
    auto* close = assistant_kit::roundButton(glyph::close, QStringLiteral("Close"), {}, false, 40);
    assistant_kit::setRoundButtonColors(close, QColor(0, 0, 0, 138), QColor(Qt::white));
    QObject::connect(close, &QPushButton::clicked, this, [this] { ui::popRoute(this); });
    // In the zoom view's own grid cell: added later, the button lies above the picture.
    stack->addWidget(close, 0, 0, Qt::AlignTop | Qt::AlignRight);
}

void GptDesignInspirationViewer::show(QWidget* context, const InspirationItemEntity& item) {
    ui::ModalRoute::Options o;
    o.barrierColor = QColor(0, 0, 0, 222);
    o.sideInset = 16;
    o.verticalInset = 12;
    ui::ModalRoute::push(context, new GptDesignInspirationViewer(item), o);
}

}  // namespace tovik::gpt_design
