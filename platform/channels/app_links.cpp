/*
 * Parses each delivered link strictly and sends it out on one process-wide broadcast stream; text
 * that is no valid URL, the empty one included, is dropped silently.
 */
#include "platform/channels/app_links.h"

#include "platform/async/stream_controller.h"

namespace tovik {

struct AppLinks::Private {
    StreamController<QUrl> controller = StreamController<QUrl>::broadcast();
};

AppLinks::AppLinks() : _d(std::make_shared<Private>()) {}

AppLinks& AppLinks::instance() {
    static AppLinks links;
    return links;
}

Stream<QUrl> AppLinks::uriLinkStream() const {
    return _d->controller.stream();
}

void AppLinks::deliver(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid()) _d->controller.add(url);
}

}  // namespace tovik
