#include "platform/webengine/preview_scheme.h"

#include <QWebEngineUrlScheme>

namespace tovik::webengine {

void registerPreviewScheme() {
    static bool done = false;
    if (done) return;
    done = true;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    // One origin per host (page id), so pages cannot read each other; a secure context like
    // https, so page scripts get the same APIs. Deliberately not a local scheme: local schemes
    // are the ones that may reach file: URLs.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace tovik::webengine
