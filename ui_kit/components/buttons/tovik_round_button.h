#pragma once
// The labelled round button joined the round-button family; this name stays for its callers.
#include "ui_kit/public/tovik_round_buttons.h"  // IWYU pragma: export
