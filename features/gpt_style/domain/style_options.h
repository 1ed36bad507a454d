#pragma once
// The wizard's fixed choices: personas, goals and clothing types per audience, the kids' lists,
// relationships, body shapes and the size selectors.
#include "features/gpt_style/domain/style_entities.h"

#include <QMap>
#include <QStringList>

namespace tovik::gpt_style::options {

const QList<StyleOptionItemEntity>& personas();
// The women's lists for "women"; every other adult audience uses the men's.
const QList<StyleOptionItemEntity>& goals(const QString& gender);
const QList<StyleOptionItemEntity>& clothingTypes(const QString& gender);
const QList<StyleOptionItemEntity>& kidsCategories();
const QList<StyleOptionItemEntity>& kidsExcited();
const QList<StyleOptionItemEntity>& relationships();
const QList<StyleOptionItemEntity>& bodyShapes();

struct SizeSelector {
    QString title;
    QStringList options;
    QString name;  // the setSizes name, also the state field it fills
    QMap<QString, QString> labels;
};
// men, women, or kids for any other audience.
const QList<SizeSelector>& sizeSelectors(const QString& gender);

// The clothing values that belong to the audience's own list (what is sent for it).
QStringList clothingOfAudience(const QString& gender, const QStringList& chosen);

}  // namespace tovik::gpt_style::options
