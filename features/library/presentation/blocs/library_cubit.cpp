/*
 * Holds the library page's state: templates, creations, the prompt being written and the messages
 * to show. allCreations has everything fetched and visibleCreations the leading part on screen,
 * which grows by kBatchSize. Methods copy the state, change the copy and emit it; after a co_await
 * they check the lifetime token and take a fresh copy, as other methods may have emitted
 * meanwhile. Listings and deletions can overlap, so a listing takes a ticket from
 * _deletedDuringListing before it fetches and applies the deletions noted since.
 */
#include "features/library/presentation/blocs/library_cubit.h"

#include "core/errors/exceptions.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tovik::library {
namespace {

using prompt_bar::AnswerPromptTool;

// Works on its own copy, so the caller's list is untouched; an unknown id gives the list back
// unchanged.
QList<LibraryCreationEntity> without(QList<LibraryCreationEntity> list, const QString& id) {
    list.removeIf([&](const LibraryCreationEntity& c) { return c.creationId == id; });
    return list;
}

}  // namespace

LibraryCubit::LibraryCubit(std::shared_ptr<LibraryRepo> repo, std::shared_ptr<answer::StreamAnswer> streamAnswer,
                           std::function<QString()> userId)
    : Cubit(LibraryState{}), _repo(std::move(repo)), _streamAnswer(std::move(streamAnswer)), _userId(std::move(userId)) {}

LibraryCubit::~LibraryCubit() {
    // A suspended coroutine may resume after the cubit is gone; the ended token makes it return
    // before it touches members.
    _lifetime.end();
}

QCoro::Task<void> LibraryCubit::close() {
    // Ended before the holder closes, so that a call resuming later does not emit into it.
    _lifetime.end();
    closeHolder();
    co_return;
}

QCoro::Task<void> LibraryCubit::loadInitial() {
    {
        LibraryState s = state();
        s.isLoading = true;
        emitState(std::move(s));
    }
    // Token and repo live in the coroutine's frame, so they stay usable even if the cubit is
    // destroyed during a wait.
    const auto alive = _lifetime.token();
    auto repo = _repo;
    const QString user = userId();
    // Set only while a ticket is open, which tells the error path whether there is one to close.
    std::optional<Deletions::Ticket> listing;
    try {
        QCoro::Task<QList<LibraryTemplateEntity>> templating = repo->getTemplates();
        QList<LibraryTemplateEntity> templates = co_await templating;
        QList<LibraryCreationEntity> creations;
        if (!user.isEmpty()) {
            if (!alive) co_return;
            // Taken before the request goes out. A ticket taken after it could miss a deletion
            // confirmed during the fetch, and the older reply would bring the picture back.
            listing = _deletedDuringListing.started();
            QCoro::Task<QList<LibraryCreationEntity>> fetching = repo->fetchCreations(user);
            creations = co_await fetching;
            if (!alive) co_return;
            // The exchange empties `listing` before landed() runs, so the ticket cannot be closed
            // a second time after an exception.
            applyListingChanges(creations,
                                _deletedDuringListing.landed(*std::exchange(listing, std::nullopt)),
                                &LibraryCreationEntity::creationId);
        }
        if (!alive) co_return;
        LibraryState s = state();
        s.isLoading = false;
        s.templates = std::move(templates);
        // Must precede the move below, which gives the list away. mid() stops at the end, so a
        // list shorter than a batch is shown whole.
        s.visibleCreations = creations.mid(0, kBatchSize);
        s.allCreations = std::move(creations);
        emitState(std::move(s));
        co_return;
    } catch (...) {
    }
    if (!alive) co_return;
    // The listing failed with its ticket open; it is closed here and the noted changes are
    // dropped.
    if (listing) (void)_deletedDuringListing.landed(*listing);
    // The first result was lost with the try block, so templates are asked for again and can
    // appear beside the error. If that fails too, the list is empty; creations shown before stay.
    QList<LibraryTemplateEntity> templates;
    try {
        QCoro::Task<QList<LibraryTemplateEntity>> templating = repo->getTemplates();
        templates = co_await templating;
    } catch (...) {
    }
    if (!alive) co_return;
    LibraryState s = state();
    s.isLoading = false;
    s.templates = std::move(templates);
    s.errorMessage = QStringLiteral("Failed to load library items.");
    emitState(std::move(s));
}

void LibraryCubit::loadNextBatch() {
    if (state().isLoadingMore || !state().hasMoreCreations()) return;
    LibraryState s = state();
    s.isLoadingMore = true;
    emitState(s);
    // The number shown is the offset of the next batch. If a batch were 20 and 50 were loaded with
    // 20 shown, this adds 20, and the next call the last 10.
    s.visibleCreations += s.allCreations.mid(s.visibleCreations.size(), kBatchSize);
    s.isLoadingMore = false;
    emitState(std::move(s));
}

// Failures of the fetch do not leave this method, so a failed refresh after a finished image does
// not make submitPrompt report an error.
QCoro::Task<void> LibraryCubit::refresh() {
    const QString user = userId();
    if (user.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    auto repo = _repo;
    const auto listing = _deletedDuringListing.started();
    try {
        QCoro::Task<QList<LibraryCreationEntity>> fetching = repo->fetchCreations(user);
        QList<LibraryCreationEntity> creations = co_await fetching;
        if (!alive) co_return;
        applyListingChanges(creations, _deletedDuringListing.landed(listing),
                            &LibraryCreationEntity::creationId);
        LibraryState s = state();
        // Keeps as many on screen as before, at least one batch and no more than exist. If a batch
        // were 20, then 40 shown and 35 fetched gives 35, while 5 shown and 35 fetched gives 20.
        const qsizetype count = std::min<qsizetype>(std::max<qsizetype>(s.visibleCreations.size(), kBatchSize),
                                                    creations.size());
        s.visibleCreations = creations.mid(0, count);
        s.allCreations = std::move(creations);
        emitState(std::move(s));
    } catch (...) {
        // A failed refresh keeps what is shown, silently.
        if (alive) (void)_deletedDuringListing.landed(listing);
    }
}

void LibraryCubit::selectTemplate(const LibraryTemplateEntity& t) {
    // The prompt was cleared when generation began, and a choice made now is ignored.
    if (state().isGeneratingImage) return;
    LibraryState s = state();
    s.selectedTemplate = t;
    s.promptText = t.prompt;
    s.selectedTool = AnswerPromptTool::createImage;
    emitState(std::move(s));
}

void LibraryCubit::setTool(AnswerPromptTool tool) {
    LibraryState s = state();
    s.selectedTool = tool;
    // Search carries no attachment; switching between the other tools keeps it.
    if (tool == AnswerPromptTool::search) s.selectedAttachment.reset();
    emitState(std::move(s));
}

void LibraryCubit::setAttachment(const std::optional<prompt_bar::AnswerAttachment>& attachment) {
    LibraryState s = state();
    s.selectedAttachment = attachment;
    emitState(std::move(s));
}

void LibraryCubit::updatePrompt(const QString& text) {
    LibraryState s = state();
    // selectTemplate puts the template's own prompt in the field, so the same text coming back
    // keeps the selection and the first real edit drops it.
    if (s.selectedTemplate && text != s.selectedTemplate->prompt) s.selectedTemplate.reset();
    s.promptText = text;
    emitState(std::move(s));
}

QCoro::Task<void> LibraryCubit::submitPrompt(prompt_bar::AnswerPrompt prompt,
                                             std::function<void()> onCompleted) {
    const QString query = text::trim(prompt.query);
    if (query.isEmpty() || state().isGeneratingImage) co_return;
    // Search in the prompt counts as "nothing chosen", so the tool in the state decides. If that
    // is search too, the check below refuses the request.
    const AnswerPromptTool tool = prompt.tool == AnswerPromptTool::search ? state().selectedTool : prompt.tool;
    const std::optional<prompt_bar::AnswerAttachment> attachment =
        prompt.attachment ? prompt.attachment : state().selectedAttachment;
    // Both refusals come before the state is cleared, so the text, template and attachment remain
    // for another try.
    if (tool != AnswerPromptTool::createImage && tool != AnswerPromptTool::editImage) {
        LibraryState s = state();
        s.errorMessage = QStringLiteral("Please select Create/Edit an Image option");
        emitState(std::move(s));
        co_return;
    }
    if (tool == AnswerPromptTool::editImage && !attachment) {
        LibraryState s = state();
        s.errorMessage = QStringLiteral("Please select an Image");
        emitState(std::move(s));
        co_return;
    }
    prompt_bar::AnswerPrompt request = prompt;
    request.query = query;
    request.tool = tool;
    request.attachment = attachment;
    {
        // The flag blocks a second submit and template choices until the end. Tool and attachment
        // were copied into the request above, since they are reset here.
        LibraryState s = state();
        s.isGeneratingImage = true;
        s.promptText.clear();
        s.selectedTemplate.reset();
        s.selectedTool = AnswerPromptTool::search;
        s.selectedAttachment.reset();
        emitState(std::move(s));
    }
    const auto alive = _lifetime.token();
    auto stream = _streamAnswer;
    std::optional<QString> refusal;
    bool refused = false;
    std::exception_ptr error;
    try {
        answer::AnswerRequest ask{request, QString(), QString()};  // a new conversation
        // collect() waits for the whole answer; from its events only a block is used, and the last
        // one's message wins.
        QCoro::Task<QList<answer::AnswerStreamEvent>> reading = stream->call(std::move(ask)).collect();
        const QList<answer::AnswerStreamEvent> events = co_await reading;
        for (const answer::AnswerStreamEvent& e : events)
            if (const auto* blocked = std::get_if<answer::AnswerBlocked>(&e)) {
                refused = true;
                refusal = blocked->message;
            }
        if (alive) {
            // Refreshes while the flag is still set, so the new listing is in place before
            // generation is reported as finished.
            QCoro::Task<void> refreshing = refresh();
            co_await refreshing;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!alive) co_return;
    LibraryState s = state();
    s.isGeneratingImage = false;
    if (error) {
        QString message = QStringLiteral("Failed to generate image. Please try again.");
        // Rethrown to sort it by type: a core::Failure with a message that is not blank replaces
        // the general text, and anything else keeps it.
        try {
            std::rethrow_exception(error);
        } catch (const core::Failure& f) {
            if (!text::trim(f.message()).isEmpty()) message = text::trim(f.message());
        } catch (...) {
        }
        s.errorMessage = message;
        emitState(std::move(s));
        co_return;
    }
    // A block without a message shows no error; the reset also removes an older one.
    if (refused && refusal && !refusal->isEmpty())
        s.errorMessage = refusal;
    else
        s.errorMessage.reset();
    emitState(std::move(s));
    // Runs last, after the final state is out, and not for a blocked request. Nothing of the cubit
    // is used afterwards, so the callback may close the page.
    if (!refused && onCompleted) onCompleted();
}

QCoro::Task<void> LibraryCubit::deleteCreation(QString imageId) {
    const QString user = userId();
    if (user.isEmpty()) co_return;
    {
        LibraryState s = state();
        s.isActionLoading = true;
        emitState(std::move(s));
    }
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Three outcomes: empty when the call threw, false when the service did not confirm, true when
    // the picture is gone. The first two get different messages.
    std::optional<bool> deleted;
    try {
        QCoro::Task<bool> deleting = repo->deleteCreation(imageId, user);
        deleted = co_await deleting;
    } catch (...) {
    }
    if (!alive) co_return;
    LibraryState s = state();
    s.isActionLoading = false;
    if (!deleted) {
        s.errorMessage = QStringLiteral("Error deleting image.");
    } else if (!*deleted) {
        s.errorMessage = QStringLiteral("Could not delete image.");
    } else {
        _deletedDuringListing.note(imageId, std::nullopt);
        // Removed from both lists so that visibleCreations stays the leading part of allCreations;
        // loadNextBatch relies on that when it uses the visible count as an offset.
        s.allCreations = without(s.allCreations, imageId);
        s.visibleCreations = without(s.visibleCreations, imageId);
        s.successMessage = QStringLiteral("Image deleted successfully.");
    }
    emitState(std::move(s));
}

QCoro::Task<void> LibraryCubit::downloadImage(QString imageUrl) {
    if (imageUrl.isEmpty()) co_return;
    {
        LibraryState s = state();
        s.isActionLoading = true;
        emitState(std::move(s));
    }
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // Becomes true only once the wait ends without an exception, so refused addresses, failed
    // downloads and failed writes share one message.
    bool ok = false;
    try {
        QCoro::Task<void> saving = repo->downloadImage(imageUrl);
        co_await saving;
        ok = true;
    } catch (...) {
    }
    if (!alive) co_return;
    LibraryState s = state();
    s.isActionLoading = false;
    if (ok)
        s.successMessage = QStringLiteral("Image saved to downloads.");
    else
        s.errorMessage = QStringLiteral("Failed to download image.");
    emitState(std::move(s));
}

// Messages travel along in each copied state, so until they are cleared here or replaced, later
// emits carry them again.
void LibraryCubit::clearMessages() {
    LibraryState s = state();
    s.errorMessage.reset();
    s.successMessage.reset();
    emitState(std::move(s));
}

}  // namespace tovik::library
