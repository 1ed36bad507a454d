#pragma once
// A creation in the desktop overview's recent row.
#include "features/library/domain/library_entities.h"
#include "features/library/presentation/widgets/common/eased_progress.h"

#include <QWidget>

#include <functional>

namespace tovik::library {

// A creation in the desktop overview's row, 190 x 180. Hovering lifts it by 3 px, borders it in
// the primary colour and lays the prompt (at most two lines, white) over a darkening gradient.
class LibraryDesktopThumbnail : public QWidget {
    Q_OBJECT
  public:
    LibraryDesktopThumbnail(const LibraryCreationEntity& creation, std::function<void()> onTap,
                            QWidget* parent = nullptr);
    double lift() const { return 3 * _hover->value(); }
    bool captionShown() const { return _hover->value() > 0; }
    const QString& caption() const { return _caption; }

  protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    void place();
    QWidget* _image = nullptr;
    QWidget* _overlay = nullptr;
    QString _caption;
    HoverProgress* _hover;
};

}  // namespace tovik::library
