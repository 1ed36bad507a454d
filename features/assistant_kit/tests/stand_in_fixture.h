#pragma once
// What an assistant's tests against the stand-in start from: the stand-in (not yet listening;
// each fixture registers the routes it needs) and a folder of its own for the files they write.
#include "testing/backend/backend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tovik::assistant_kit {

struct StandInFixture : ::testing::Test {
    backend::Backend server;
    QTemporaryDir dir;
};

}  // namespace tovik::assistant_kit
