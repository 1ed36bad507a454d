#pragma once
// What every assistant repository holds the same way: its remote data source and the providers
// its request identity is read from at each call. The one place they differ is where "key" comes
// from, a template parameter.
#include "features/assistant_kit/domain/assistant_identity.h"

#include <memory>

namespace tovik::assistant_kit {

enum class StoredKey {
    asGiven,      // the providers' own key, or none
    whenMissing,  // the stored client address unless the providers bring a key (tests do)
    onChange,     // as whenMissing at first; each later change of providers goes back to the stored address
};

// Sets `p.key` to the stored client address where `rule` asks for it; `changed` after the first set.
void applyStoredKey(AssistantProviders& p, StoredKey rule, bool changed);

template <class Repo, class Source, StoredKey Rule = StoredKey::asGiven>
class AssistantRepoBase : public Repo {
  public:
    AssistantRepoBase(std::shared_ptr<Source> source, AssistantProviders providers)
        : _source(std::move(source)), _p(std::move(providers)) {
        applyStoredKey(_p, Rule, false);
    }
    // Replaces every provider.
    void updateProviders(AssistantProviders providers) override {
        _p = std::move(providers);
        applyStoredKey(_p, Rule, true);
    }

  protected:
    std::shared_ptr<Source> _source;
    AssistantProviders _p;
};

}  // namespace tovik::assistant_kit
