/*
 * Models the share-link dialog as one of three states and the cubit that moves between them.
 * Starting a share emits nothing; the state changes when it ends.
 */
#pragma once

#include "core/services/share_link_service.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <variant>

namespace tovik::core {

struct ShareLinkIdle {
    // std::variant compares its alternatives with their own operator==, so each state needs one
    // for two ShareLinkState values to be comparable.
    bool operator==(const ShareLinkIdle&) const = default;
};
struct ShareLinkCopied {
    bool operator==(const ShareLinkCopied&) const = default;
};
struct ShareLinkFailure {
    // Part of the comparison: two failures with different messages are different states.
    QString message;
    bool operator==(const ShareLinkFailure&) const = default;
};
using ShareLinkState = std::variant<ShareLinkIdle, ShareLinkCopied, ShareLinkFailure>;

// Drives the share-link dialog; reports failures through its state.
class ShareLinkCubit : public Cubit<ShareLinkState> {
  public:
    ShareLinkCubit(std::shared_ptr<ShareLinkService> service, QString title, QString link);
    ~ShareLinkCubit() override;
    QCoro::Task<void> share(ShareLinkTarget target);
    void copy();

  private:
    std::shared_ptr<ShareLinkService> _service;
    QString _title, _link;
    // Ended in the destructor; share() holds a token of it across its wait.
    LifetimeGuard _lifetime;
};

}  // namespace tovik::core
