#pragma once
// The wrapper of every account page: it pushes the page's service scope (with its AuthBloc) on
// creation and drops it when the page goes. Sign-in and sign-up pages also listen for the end of
// a submission: a failure shows a snack bar, a success hands the guest's chat over and goes on.

#include "features/auth/presentation/pages/auth_pages.h"
#include "features/auth/public/auth_history_hooks.h"
#include "platform/async/stream_subscription.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

#include <memory>

namespace tovik::auth {

class AuthBloc;

class AuthScope : public QWidget {
    Q_OBJECT
  public:
    explicit AuthScope(AuthPageKind kind, QWidget* parent = nullptr);
    ~AuthScope() override;

    const QString& scopeName() const { return _scopeName; }
    const std::shared_ptr<AuthBloc>& bloc() const { return _bloc; }
    AuthPageFrame* frame() const { return _frame; }

  private:
    QString _scopeName;
    std::shared_ptr<AuthBloc> _bloc;
    AuthPageFrame* _frame;
    StreamSubscription _listener;
    bool _listens;
};

}  // namespace tovik::auth
