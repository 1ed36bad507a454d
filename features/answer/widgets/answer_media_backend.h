#pragma once
// Whether Qt Multimedia has a backend to play with. Its first media object ends the process
// when the backend it picks (QT_MEDIA_BACKEND, else GStreamer, else the first one installed)
// cannot be loaded, so a card asks this first and shows the video as unavailable instead.
namespace tovik::answer {

// Looks once per run: the chosen backend's plugin is installed and its library loads.
bool mediaBackendLoads();

}  // namespace tovik::answer
