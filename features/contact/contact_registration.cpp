/*
 * Ties the contact page's services to the life of one widget: creating the widget pushes a scope,
 * and destroying it drops that scope by name.
 */
#include "features/contact/contact_registration.h"

#include "features/contact/contact_scope.h"
#include "features/contact/presentation/contact_cubit.h"
#include "features/contact/presentation/contact_page.h"
#include "platform/locator/service_locator.h"

#include <QVBoxLayout>

namespace tovik::contact {
namespace {

class ContactScopeWidget : public QWidget {
  public:
    // The scope is registered in the initialiser list because the body already asks the locator
    // for the cubit.
    explicit ContactScopeWidget(bool embedded) : _scope(registerContactScope()) {
        setObjectName(QStringLiteral("contact-scope"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(makeContactPage(locator().get<ContactCubit>(), embedded));
    }
    ~ContactScopeWidget() override { unregisterContactScope(_scope); }

  private:
    QString _scope;
};

}  // namespace

QWidget* makeContactScope(bool embedded) {
    return new ContactScopeWidget(embedded);
}

}  // namespace tovik::contact
