#pragma once
// The chart cards (RAzaravevGraphCard, over Qt Charts) come with the media module, opened at the
// first chart (platform/dynlib/media_module.h), not at start.
#include <QWidget>

#include <functional>

namespace tovik::razaravev {

struct RAzaravevGraph;

using GraphCardMaker = std::function<QWidget*(const RAzaravevGraph&, QWidget*)>;
// Filled as the media module installs.
GraphCardMaker& graphCardMaker();

// The chart's card; an empty one of its height when the module cannot be opened.
QWidget* makeGraphCard(const RAzaravevGraph& graph, QWidget* parent);

}  // namespace tovik::razaravev
