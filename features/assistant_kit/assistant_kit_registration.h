#pragma once
// What the assistants share that the application sets up once at start: the HEIC/HEIF reader
// for every QImageReader.
namespace tovik::assistant_kit {

void registerAssistantKit();

}  // namespace tovik::assistant_kit
