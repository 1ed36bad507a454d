#pragma once
// The storage meter: how much of the allowance is used.
#include "features/gpt_drive/domain/drive_entities.h"

#include <QWidget>

namespace tovik::gpt_drive {

class GptDriveStorageBar : public QWidget {
    Q_OBJECT
  public:
    explicit GptDriveStorageBar(UsedStorageEntity used, QWidget* parent = nullptr);
    const UsedStorageEntity& used() const { return _used; }
    // The drawn share of the bar: 0, else at least 6 px of it.
    double drawnFraction() const;
    QSize sizeHint() const override { return {400, 86}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    UsedStorageEntity _used;
};

}  // namespace tovik::gpt_drive
