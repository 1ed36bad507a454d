#include "host/deep_link_plugin.h"

namespace tovik::host {

DeepLinkPlugin::DeepLinkPlugin(QObject* parent) : QObject(parent) {}

void DeepLinkPlugin::handleLink(const QString& link) {
    if (!handler_) {
        pending_.append(link);
        return;
    }
    deliver(link);
}

void DeepLinkPlugin::setHandler(Handler handler) {
    handler_ = std::move(handler);
    // The handler may itself replace or drop the handler; take the list first so each link goes out once.
    while (handler_ && !pending_.isEmpty()) deliver(pending_.takeFirst());
}

void DeepLinkPlugin::deliver(const QString& link) {
    const Handler handler = handler_;  // a copy survives the handler replacing itself
    handler(link);
    emit linkDelivered(link);
}

}  // namespace tovik::host
