#pragma once
// Puts the conversation history into the service locator (repository, use cases, the one
// ChatHistoryCubit, and the answer screen's share and delete hooks) and its search page into the
// route table. Does nothing when the repository is already registered.
namespace tovik::chat_history {

void registerChatHistoryDependencies();

}  // namespace tovik::chat_history
