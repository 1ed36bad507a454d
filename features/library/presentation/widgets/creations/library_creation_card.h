#pragma once
// A creation in the library's grid: its picture in a pressable card of a given height.
#include "features/library/domain/library_entities.h"

#include <QWidget>

#include <functional>

namespace tovik::library {

class LibraryCreationCard : public QWidget {
    Q_OBJECT
  public:
    LibraryCreationCard(const LibraryCreationEntity& creation, int height, std::function<void()> onTap,
                        QWidget* parent = nullptr);
};

}  // namespace tovik::library
