/*
 * Passes a share or copy request to the service and turns its outcome, thrown or not, into an
 * emitted state. Copying finishes within the call, while a share suspends and may outlive the
 * cubit, so it checks that the cubit is still there before it emits.
 */
#include "core/services/share_link_cubit.h"

namespace tovik::core {

ShareLinkCubit::ShareLinkCubit(std::shared_ptr<ShareLinkService> service, QString title, QString link)
    : Cubit(ShareLinkIdle{}),
      _service(std::move(service)),
      _title(std::move(title)),
      _link(std::move(link)) {}

ShareLinkCubit::~ShareLinkCubit() {
    // Lets a share() that is still suspended see, through its token, that the cubit is gone.
    _lifetime.end();
}

QCoro::Task<void> ShareLinkCubit::share(ShareLinkTarget target) {
    const auto alive = _lifetime.token();
    // Local copies, because `this` may be destroyed during the wait; afterwards no member may be
    // touched until `alive` has been tested.
    auto service = _service;
    const QString link = _link, title = _title;
    bool failed = false;
    try {
        QCoro::Task<void> sharing = [&]() {
            switch (target) {
                case ShareLinkTarget::whatsApp:
                    return service->shareToWhatsApp(link);
                case ShareLinkTarget::twitter:
                    return service->shareToTwitter(title, link);
                case ShareLinkTarget::facebook:
                    return service->shareToFacebook(link);
                case ShareLinkTarget::linkedIn:
                    break;
            }
            return service->shareToLinkedIn(link);
        }();
        co_await sharing;
    } catch (...) {
        failed = true;
    }
    // The dialog may have closed while the share was in flight.
    if (!alive || isClosed()) co_return;
    // A page that cannot be opened is no failure here: the service then offers the share menu, and
    // only an exception gets this far.
    if (failed)
        emitState(ShareLinkFailure{QStringLiteral("Could not open the share target")});
    else
        emitState(ShareLinkIdle{});
}

void ShareLinkCubit::copy() {
    try {
        _service->copy(_link);
    } catch (...) {
        if (!isClosed()) emitState(ShareLinkFailure{QStringLiteral("Could not copy the link")});
        return;
    }
    if (!isClosed()) emitState(ShareLinkCopied{});
}

}  // namespace tovik::core
