#pragma once
// The application's listener of links the system opens for it (the "myapp" scheme and the Google
// redirect scheme). The entry point feeds it from the host's deep-link hand-over; listeners get the
// links that arrive while they listen, in order.

#include "platform/async/stream.h"

#include <QString>
#include <QUrl>

namespace tovik {

class AppLinks {
  public:
    static AppLinks& instance();

    // A broadcast stream of every link that arrives from now on.
    Stream<QUrl> uriLinkStream() const;
    // Called by the entry point for each link the host hands over.
    void deliver(const QString& link);

  private:
    AppLinks();
    struct Private;
    std::shared_ptr<Private> _d;
};

}  // namespace tovik
