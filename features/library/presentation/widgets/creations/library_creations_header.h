#pragma once
// The heading over the creations: "Your creations" with their count and a line under it; on the
// desktop overview a "See all" link when there are any.
#include <QWidget>

#include <functional>

namespace tovik::library {

class LibraryCreationsHeader : public QWidget {
    Q_OBJECT
  public:
    LibraryCreationsHeader(int count, bool large, std::function<void()> onSeeAll, QWidget* parent = nullptr);
};

}  // namespace tovik::library
