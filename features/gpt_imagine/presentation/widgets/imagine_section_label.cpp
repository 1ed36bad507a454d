/*
 * Builds the sized and weighted labels for section text; the plain text format makes Qt show
 * markup characters in a string literally.
 */
#include "features/gpt_imagine/presentation/widgets/imagine_section_label.h"

#include <QLabel>

namespace tovik::gpt_imagine {

QLabel* imagineSectionLabel(const QString& text, int px, int weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

}  // namespace tovik::gpt_imagine
