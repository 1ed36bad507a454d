// The desktop agent's services and its route page: RovivodAiBloc over the agent service, the local
// tools, grants and file index, and the page of "/rovivod-ai".
#pragma once

namespace tovik::rovivod_ai {

void registerRovivodAiDependencies();

}  // namespace tovik::rovivod_ai
