#pragma once
// How an assistant on the session's providers registers its data source, repository and state
// holder: each once (a test's own stays), and a later call, a page opened after another sign-in,
// only hands the registered repository the session's new providers.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <memory>
#include <utility>

namespace tovik::assistant_kit {

// The data source (SourceImpl over the API and download clients) and the repository (RepoImpl over
// the source and the providers) are lazy singletons registered as Source and Repo; `makeHolder()`
// makes a state holder for each page.
template <class Source, class SourceImpl, class Repo, class RepoImpl, class Holder, class MakeHolder>
void registerAssistant(AssistantProviders providers, MakeHolder makeHolder) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<Source>())
        l.registerLazySingleton<Source>([] {
            return std::make_shared<SourceImpl>(locator().get<core::IApiClient>(),
                                                locator().get<core::IDownloadClient>());
        });
    if (l.isRegistered<Repo>()) {
        l.get<Repo>()->updateProviders(std::move(providers));
    } else {
        l.registerLazySingleton<Repo>([providers = std::move(providers)] {
            return std::make_shared<RepoImpl>(locator().get<Source>(), providers);
        });
    }
    if (!l.isRegistered<Holder>()) l.registerFactory<Holder>(std::move(makeHolder));
}

// An assistant's page route: `registerServices()` runs again before each page (a page opened after
// another sign-in takes that session's providers), then `makePage` takes a new state holder.
template <class Holder, class Register, class MakePage>
void registerAssistantRoute(const QString& path, Register registerServices, MakePage makePage) {
    routes::registerRoutePage(path, [registerServices, makePage](const RouteState&) -> QWidget* {
        registerServices();
        return makePage(locator().get<Holder>());
    });
}
// The same where the new holder first runs `open` (the member that loads its lists).
template <class Holder, class Register, class MakePage, class Open>
void registerAssistantRoute(const QString& path, Register registerServices, MakePage makePage, Open open) {
    registerAssistantRoute<Holder>(path, registerServices, [makePage, open](std::shared_ptr<Holder> holder) {
        (void)(holder.get()->*open)();
        return makePage(std::move(holder));
    });
}

}  // namespace tovik::assistant_kit
