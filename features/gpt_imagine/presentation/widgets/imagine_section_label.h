#pragma once
// The headings and badges of the image-to-video sections.
#include <QString>

class QLabel;
class QWidget;

namespace tovik::gpt_imagine {

// A plain-text label of `px` pixels and `weight`, in the palette's text colour.
QLabel* imagineSectionLabel(const QString& text, int px, int weight, QWidget* parent);

}  // namespace tovik::gpt_imagine
