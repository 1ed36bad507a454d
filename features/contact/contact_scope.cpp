/*
 * Gives each contact page its own named set of lazily created services. Resolving the cubit pulls
 * in the use case, which pulls in the repository and the API client.
 */
#include "features/contact/contact_scope.h"

#include "core/network/api_client.h"
#include "features/contact/data/contact_repository_impl.h"
#include "features/contact/presentation/contact_cubit.h"
#include "platform/locator/service_locator.h"

#include <chrono>

namespace tovik::contact {

QString registerContactScope() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const QString name = QStringLiteral("contact-%1").arg(micros);
    QString unique = name;
    // Two pages opened in the same microsecond would share a name, so a suffix is counted up:
    // "contact-17", then "contact-17-1", then "contact-17-2".
    for (int n = 1; locator().hasScope(unique); ++n) unique = name + QStringLiteral("-%1").arg(n);
    locator().pushScope(unique, [](ServiceLocator& l) {
        l.registerLazySingleton<ContactRepository>(
            [] { return std::make_shared<ContactRepositoryImpl>(locator().get<core::IApiClient>()); });
        l.registerLazySingleton<SubmitContactLead>(
            [] { return std::make_shared<SubmitContactLead>(locator().get<ContactRepository>()); });
        // The last argument closes the cubit when its registration is disposed of.
        l.registerLazySingleton<ContactCubit>(
            [] { return std::make_shared<ContactCubit>(locator().get<SubmitContactLead>()); }, {},
            [](ContactCubit& cubit) { cubit.close(); });
    });
    return unique;
}

void unregisterContactScope(const QString& name) {
    // Dropping a name that is already gone does nothing.
    if (locator().hasScope(name)) locator().dropScope(name);
}

}  // namespace tovik::contact
