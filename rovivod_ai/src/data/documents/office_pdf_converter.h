// The older binary Office formats (.doc, .xls, .ppt) have no thumbnail of their own and no text we
// read ourselves; LibreOffice without a display turns them into a PDF, whose first page the
// thumbnailer draws. LibreOffice runs as a program of its own under the process keeper: in a
// private folder with a profile of its own (macros off, links never updated, every fetch sent to a
// closed loopback proxy), without our display or session bus, and ended with everything it started
// once the deadline passes.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

namespace tovik::rovivod_ai::office_pdf {

// The extensions (lower case, with the dot) that go through LibreOffice.
bool converts(const QString& extension);

struct Converted {
    std::optional<QByteArray> pdf;  // none: no converter, or it wrote no PDF
    bool timedOut = false;
};

// Blocking: call off the UI thread. The converter is "soffice" on the PATH.
Converted toPdf(const QByteArray& bytes, const QString& extension, QDeadlineTimer deadline);

}  // namespace tovik::rovivod_ai::office_pdf
