#include "features/rovivod_ai/widgets/merge_link_opener.h"

#include "platform/webengine/web_module.h"

#include <memory>

namespace tovik::rovivod_ai {

LinkOpenerMaker& mergeLinkOpenerMaker() {
    static LinkOpenerMaker maker;
    return maker;
}

ConnectorLinkOpener mergeLinkOpener(std::function<QWidget*()> context) {
    // Made at the first sign-in, so that opening the page does not load the web views.
    auto opener = std::make_shared<ConnectorLinkOpener>();
    return [context = std::move(context), opener](QString url, QString connectorId) -> QCoro::Task<QString> {
        if (!*opener) {
            if (!webengine::loadWebModule() || !mergeLinkOpenerMaker()) throwSignInCanceled();
            *opener = mergeLinkOpenerMaker()(context);
        }
        // A copy: the call's frame holds it while it waits.
        const ConnectorLinkOpener open = *opener;
        co_return co_await open(std::move(url), std::move(connectorId));
    };
}

}  // namespace tovik::rovivod_ai
