#pragma once
// The eased selected look of items that are made again with their row.
#include "features/library/presentation/widgets/common/eased_progress.h"

#include <QHash>
#include <QString>

namespace tovik::library {

// The selected look of items that are made again with their row (the templates, the detail
// strip's thumbnails): each key eases toward selected or not, and a new item reads the look the
// old one showed, so a rebuild in the middle of a change does not jump.
class SelectionLooks : public QObject {
    Q_OBJECT
  public:
    SelectionLooks(QWidget* owner, int ms);
    // `key` becomes the selected one (the empty key: none); animated unless `animate` is false.
    void select(const QString& key, bool animate = true);
    const QString& selected() const { return _selected; }
    double value(const QString& key) const;
    bool isRunning() const;

  signals:
    void changed();

  private:
    EasedProgress* progressOf(const QString& key);
    QWidget* _owner;
    int _ms;
    QString _selected;
    QHash<QString, EasedProgress*> _progress;
};

}  // namespace tovik::library
