#pragma once
// One recommended product: picture, title, description, price, "See Details" and its "N/M" badge;
// a tap opens the product's shop page.
#include <QWidget>

namespace tovik::gpt_face {

struct FaceProductEntity;

QWidget* makeGptFaceProductCard(const FaceProductEntity& p, int index, int count, QWidget* context);

}  // namespace tovik::gpt_face
