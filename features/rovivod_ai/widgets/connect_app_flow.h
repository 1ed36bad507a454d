// The page's answer to a reply's connect button: the sign-in at the address the agent sent (or at
// a link the plugin service hands out for the app), then the callback's check and the sync.
#pragma once

#include "features/rovivod_ai/domain/connector_sign_in.h"
#include "rovivod_ai/src/domain/entities/message_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

// The words of a failed connect of the app named `name`: the message of an API error, "No cached
// response found" for a cache error, else the error's text; "Could not connect <name>." for none.
QString connectErrorText(const std::exception_ptr& error, const QString& name);

// True when `callback` ends a finished sign-in of `app`: a "myapp" address, with the status
// "success" when its host is "merge"; the plugin service (when there is one and the app has an
// id) must then list the app as linked.
QCoro::Task<bool> finishConnectCallback(AgentConnectApp app, QString callback, ConnectAppPlugins plugins);

// Bitbucket Server never (it has its own form). True when the app ended up connected; a cancel
// ends quietly, other failures show on `page`. `plugins` may be empty (no link of its own, no sync).
std::function<QCoro::Task<bool>(AgentConnectApp)> connectAppFlow(ConnectorLinkOpener open,
                                                                 ConnectAppPlugins plugins,
                                                                 QPointer<QWidget> page);

}  // namespace tovik::rovivod_ai
