/*
 * Shows a creation's picture at a fixed height inside a pressable card. The network image is set
 * up first, with brokenPicture() as its fallback, then wrapped in a TovikCard that carries the
 * tap, and a layout without margins makes the card fill this widget.
 */
#include "features/library/presentation/widgets/creations/library_creation_card.h"

#include "features/library/presentation/widgets/common/library_pieces.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QVBoxLayout>

namespace tovik::library {

LibraryCreationCard::LibraryCreationCard(const LibraryCreationEntity& creation, int height,
                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("library-creation-card"));
    setFixedHeight(height);
    ui::TovikNetworkImage::Options o;
    // A creation without an address passes an empty string on.
    o.src = creation.imageUrl.value_or(QString());
    o.height = height;
    o.radius = 16;
    // The builder keeps its own copy of the prompt, so it does not depend on the creation
    // reference outliving the constructor.
    const std::optional<QString> prompt = creation.requestPrompt;
    o.errorBuilder = [prompt](QWidget* p, const QString&, const QString&) {
        return brokenPicture(p, prompt);
    };
    auto* image = new ui::TovikNetworkImage(o);
    ui::TovikCard::Options c;
    c.onTap = std::move(onTap);
    c.margin = QMargins();
    c.padding = QMargins();
    c.pressedScale = 0.98;
    auto* card = new ui::TovikCard(image, c, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(card);
}

}  // namespace tovik::library
