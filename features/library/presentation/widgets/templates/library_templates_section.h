#pragma once
// The templates to start a picture from: the heading, its line and a horizontal row of cards. A
// tap on an enabled card hands its template on; the row's horizontal scroll area is named
// "library-templates-scroll" and the placeholder shows while `loading`.
#include "features/library/domain/library_entities.h"

#include <QWidget>

#include <functional>

namespace tovik::library {

class SelectionLooks;

// The compact row: square cards whose borders ease through `looks` (none: drawn at once).
class LibraryTemplatesSection : public QWidget {
    Q_OBJECT
  public:
    LibraryTemplatesSection(const QList<LibraryTemplateEntity>& templates, const QString& selectedId,
                            bool loading, bool enabled,
                            std::function<void(const LibraryTemplateEntity&)> onTap,
                            SelectionLooks* looks = nullptr, QWidget* parent = nullptr);
};

// The desktop row: wider cards that lift under the pointer.
class LibraryDesktopTemplatesRow : public QWidget {
    Q_OBJECT
  public:
    LibraryDesktopTemplatesRow(const QList<LibraryTemplateEntity>& templates, const QString& selectedId,
                               bool loading, bool enabled,
                               std::function<void(const LibraryTemplateEntity&)> onTap,
                               QWidget* parent = nullptr);
};

}  // namespace tovik::library
