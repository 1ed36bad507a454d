#pragma once
// Makes the application shell the frame of the shell route: the sidebar fed with the conversation
// history while the history is registered, else the sidebar alone; and registers the frame's
// chrome switch, which pages below the shell flip through the route table.
namespace tovik::sidebar {

void registerSidebarShell();

}  // namespace tovik::sidebar
