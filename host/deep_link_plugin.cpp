#include "host/deep_link_plugin.h"

namespace tovik::host {

DeepLinkPlugin::DeepLinkPlugin(QObject* parent) : QObject(parent) {}

void DeepLinkPlugin::handleLink(const QString& link) {
    if (!_handler) {
        _pending.append(link);
        return;
    }
    deliver(link);
}

void DeepLinkPlugin::setHandler(Handler handler) {
    _handler = std::move(handler);
    // The handler may itself replace or drop the handler; take the list first so each link goes out once.
    while (_handler && !_pending.isEmpty()) deliver(_pending.takeFirst());
}

void DeepLinkPlugin::deliver(const QString& link) {
    const Handler handler = _handler;  // a copy survives the handler replacing itself
    handler(link);
    emit linkDelivered(link);
}

}  // namespace tovik::host
