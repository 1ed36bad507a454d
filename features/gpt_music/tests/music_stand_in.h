#pragma once
// The real music repository over core's clients, pointed at a stand-in on this machine.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/gpt_music/data/gpt_music_repo_impl.h"

namespace tovik::gpt_music::fakes {

inline std::shared_ptr<GptMusicRepoImpl> repoAt(const QUrl& base, assistant_kit::AssistantProviders providers) {
    core::HttpEngineOptions o;
    o.baseUrl = base;
    auto engine = std::make_shared<core::HttpEngine>(o);
    auto source = std::make_shared<GptMusicRemoteDataSourceImpl>(std::make_shared<core::ApiClient>(engine, nullptr),
                                                                 std::make_shared<core::DownloadClient>(engine));
    return std::make_shared<GptMusicRepoImpl>(source, std::move(providers));
}

}  // namespace tovik::gpt_music::fakes
