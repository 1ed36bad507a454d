#pragma once
// The sign-in link opener of the connectors. Its link dialog is a web view and lives in the web
// views' module (platform/webengine/web_module.h); the maker below is filled as the module loads.

#include "features/rovivod_ai/domain/connector_sign_in.h"

#include <functional>

class QWidget;

namespace tovik::rovivod_ai {

using LinkOpenerMaker = std::function<ConnectorLinkOpener(std::function<QWidget*()> context)>;
LinkOpenerMaker& mergeLinkOpenerMaker();

// Outside the agent's browser: the system's browser or the link dialog over `context`. The module
// loads at the first sign-in; without it every sign-in ends as canceled.
ConnectorLinkOpener mergeLinkOpener(std::function<QWidget*()> context);

}  // namespace tovik::rovivod_ai
