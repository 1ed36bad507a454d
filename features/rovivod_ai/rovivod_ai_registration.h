// The desktop agent as a feature of the application: its module (registered once) and the page of
// "/rovivod-ai".
#pragma once

namespace tovik::rovivod_ai {

void registerRovivodAiFeature();

}  // namespace tovik::rovivod_ai
