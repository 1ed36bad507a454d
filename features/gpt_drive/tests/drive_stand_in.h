/*
 * Wires the drive's data source to a test server, with one HTTP engine shared by its API client
 * and its download client, for fixtures to build a repository on. The server's address is read
 * during the call, so its port must be open by then.
 */
#pragma once
// The drive's data source talking to a loopback stand-in that already listens.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/gpt_drive/data/gpt_drive_remote_data_source.h"
#include "testing/backend/backend.h"

#include <memory>

namespace tovik::gpt_drive {

inline std::shared_ptr<GptDriveRemoteDataSourceImpl> driveSourceOn(backend::Backend& server) {
    core::HttpEngineOptions o;
    o.baseUrl = server.baseUrl();
    auto engine = std::make_shared<core::HttpEngine>(o);
    return std::make_shared<GptDriveRemoteDataSourceImpl>(std::make_shared<core::ApiClient>(engine, nullptr),
                                                          std::make_shared<core::DownloadClient>(engine),
                                                          server.baseUrl());
}

}  // namespace tovik::gpt_drive
