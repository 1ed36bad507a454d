#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::rovivod_ai {

// The first page of an Office Open XML document (.docx, .xlsx, .pptx) as a picture: the thumbnail
// the saving program kept in the package (docProps/thumbnail.*), else the first page's text drawn
// on a blank page. Blocking; drawing text needs the GUI application.
namespace office_preview {

// The package's own thumbnail, decoded; none when it has none that Qt reads.
std::optional<QImage> embeddedThumbnail(const QByteArray& package);

// The text of the first page: the first paragraphs of a document, the first rows of the first
// sheet, the paragraphs of the first slide. None when the package lacks the part.
std::optional<QStringList> firstPageText(const QByteArray& package, const QString& extension);

// The lines drawn on a white page (portrait, or landscape for slides), cut where the page ends.
QImage drawnPage(const QStringList& lines, bool landscape);

}  // namespace office_preview

}  // namespace tovik::rovivod_ai
