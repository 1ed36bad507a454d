#pragma once
// The real music repository over core's clients, pointed at a stand-in on this machine.
#include "features/gpt_music/data/gpt_music_repo_impl.h"
#include "testing/helpers/loopback_clients.h"

namespace tovik::gpt_music::fakes {

inline std::shared_ptr<GptMusicRepoImpl> repoAt(const QUrl& base, assistant_kit::AssistantProviders providers) {
    const test::LoopbackClients clients = test::loopbackClients(base);
    auto source = std::make_shared<GptMusicRemoteDataSourceImpl>(clients.api, clients.downloads);
    return std::make_shared<GptMusicRepoImpl>(source, std::move(providers));
}

}  // namespace tovik::gpt_music::fakes
