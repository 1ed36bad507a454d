#pragma once
// The features' start-up hooks, in the order their feature.txt ranks them: a source that
// cmake/TovikFeature.cmake writes from those files defines these (tovik_write_feature_startup).

#include <vector>

namespace tovik::app {

// One of core's feature registrars: traced as "registrar:<name>"; a null run registers nothing.
struct FeatureRegistrarHook {
    const char* name;
    void (*run)();
};

// Before core's own services.
void registerFeatureServices();
// Core's feature registrars, after its own services.
std::vector<FeatureRegistrarHook> featureRegistrars();
// The features' pages, while the route table is built and before the shell's frame.
void registerFeatureRoutes();

}  // namespace tovik::app
