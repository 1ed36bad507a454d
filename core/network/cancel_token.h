#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace tovik::core {

// One cancellation shared by every request given it. Cancelling runs the registered
// callbacks once; a callback registered after cancelling runs at once.
class CancelToken : public std::enable_shared_from_this<CancelToken> {
  public:
    using Callback = std::function<void(const QString& reason)>;

    void cancel(const QString& reason = {});
    bool isCancelled() const { return _cancelled; }
    const QString& reason() const { return _reason; }

    int onCancel(Callback cb);
    void removeCallback(int id) { _callbacks.erase(id); }

  private:
    bool _cancelled = false;
    QString _reason;
    int _next = 0;
    std::map<int, Callback> _callbacks;
};

}  // namespace tovik::core
