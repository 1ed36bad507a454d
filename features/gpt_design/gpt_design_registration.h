#pragma once
// Puts the room-redesign layer into the service locator and the page at /design-gpt.
#include <QString>

namespace tovik::gpt_design {

// Repeated calls are harmless.
void registerGptDesignDependencies();
void registerGptDesignRoutes();
// "<site>/assets/img": the site from TOVIK_DESIGN_SITE, else the main API's origin.
QString inspirationAssetBase();

}  // namespace tovik::gpt_design
