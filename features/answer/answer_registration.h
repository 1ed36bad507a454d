#pragma once
// Puts the answer engine into the service locator: its data source, repository, guest session, use
// cases, read-aloud service and the factory of the page-scoped answer state machine. Safe to run
// more than once: a second run registers nothing (it only adds FetchAnswerChat when missing).
// Needs a registered core::IApiClient; takes core::FileDownloadService and the history's
// AnswerHistoryHooks when they are registered.
namespace tovik::answer {

void registerHomeDependencies();

// Fills the video card's maker: run by the media module as it loads (the card is in it).
void installAnswerVideoCards();

}  // namespace tovik::answer
