/*
 * Registers one object as Qt's handler per scheme, so openUrl calls its slot until the destructor
 * unregisters it.
 */
#include "testing/helpers/launch_recorder.h"

#include <QDesktopServices>

namespace tovik::test {

LaunchRecorder::LaunchRecorder(QStringList schemes) : _schemes(std::move(schemes)) {
    // Qt looks the slot up by this string at run time, so rename both together.
    for (const QString& s : _schemes) QDesktopServices::setUrlHandler(s, this, "open");
}

LaunchRecorder::~LaunchRecorder() {
    for (const QString& s : _schemes) QDesktopServices::unsetUrlHandler(s);
}

void LaunchRecorder::open(const QUrl& url) {
    opened.append(url);
}

}  // namespace tovik::test
