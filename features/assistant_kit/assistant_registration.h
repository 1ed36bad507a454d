#pragma once
// How an assistant on the session's providers registers its data source, repository and state
// holder: each once (a test's own stays), and a later call, a page opened after another sign-in,
// only hands the registered repository the session's new providers.
#include "features/assistant_kit/domain/assistant_identity.h"
#include "platform/locator/service_locator.h"

#include <memory>
#include <utility>

namespace tovik::assistant_kit {

// The data source and the repository are lazy singletons, `makeRepo(source, providers)` making the
// repository over the registered source; `makeHolder()` makes a state holder for each page.
template <class Source, class Repo, class Holder, class MakeSource, class MakeRepo, class MakeHolder>
void registerAssistant(AssistantProviders providers, MakeSource makeSource, MakeRepo makeRepo,
                       MakeHolder makeHolder) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<Source>()) l.registerLazySingleton<Source>(std::move(makeSource));
    if (l.isRegistered<Repo>()) {
        l.get<Repo>()->updateProviders(std::move(providers));
    } else {
        l.registerLazySingleton<Repo>([providers = std::move(providers), makeRepo = std::move(makeRepo)] {
            return makeRepo(locator().get<Source>(), providers);
        });
    }
    if (!l.isRegistered<Holder>()) l.registerFactory<Holder>(std::move(makeHolder));
}

}  // namespace tovik::assistant_kit
