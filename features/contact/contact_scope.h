#pragma once
// The contact page's short-lived services.
#include <QString>

namespace tovik::contact {

// Pushes "contact-<microseconds>" with the repository, use case and state holder; the caller
// drops it by the returned name.
QString registerContactScope();
void unregisterContactScope(const QString& name);

}  // namespace tovik::contact
