#pragma once
// The user's creations: a heading with their count, then a masonry grid of tiles (a leading
// placeholder while a request runs), the empty state, or the loading placeholder.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <utility>

namespace tovik::ui {
class TovikMasonryGrid;
}

namespace tovik::gpt_imagine {

struct ImagineCreationsOptions {
    QList<ImagineCreationEntity> creations;
    bool loading = false;
    bool generating = false;
    QSet<QString> polled;
    int columns = 2;
    std::function<void()> onCreate;
    std::function<void(const ImagineCreationEntity&)> onTap;
};

class ImagineCreationsSection : public QWidget {
    Q_OBJECT
  public:
    explicit ImagineCreationsSection(ImagineCreationsOptions options, QWidget* parent = nullptr);
    ui::TovikMasonryGrid* grid() const { return _grid; }
    void setColumns(int columns);

  private:
    ImagineCreationsOptions _o;
    ui::TovikMasonryGrid* _grid = nullptr;
};

// The address a tile loads for a creation: a web address, or the local file of the entry of a
// running request; anything else shows the placeholder.
std::pair<QString, bool> creationPicture(const ImagineCreationEntity& c);

}  // namespace tovik::gpt_imagine
