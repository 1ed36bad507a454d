#pragma once
// One choice of a question step: a grid tile (its picture, label and subtitle, a check badge when
// chosen), or a wide row with a ring (the makeup step).
#include "features/gpt_face/domain/face_entities.h"

#include <QWidget>

#include <functional>

namespace tovik::gpt_face {

QWidget* makeGptFaceOptionCard(const FaceOptionItemEntity& item, bool selected, std::function<void()> onTap,
                               bool listStyle, bool dense, QWidget* context);

}  // namespace tovik::gpt_face
