// The library's state holder over a scripted repository and answer engine: batches of 30, the
// refresh counts, template and prompt choices, generation with its refusals and failures, and
// deleting and downloading.
#include "core/errors/exceptions.h"
#include "features/library/presentation/blocs/library_cubit.h"
#include "platform/async/completer.h"
#include "platform/async/stream_controller.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace library_cubit_test {

using namespace tovik;
using namespace tovik::library;
using prompt_bar::AnswerPromptTool;

namespace {

// Ids, prompts and addresses carry the index from zero: creations(40) ends with id "39", prompt
// "p39" and address "u39". An id therefore also tells the position in the list, which the deletion
// test relies on.
QList<LibraryCreationEntity> creations(int n) {
    QList<LibraryCreationEntity> out;
    for (int i = 0; i < n; ++i) out.append({QString::number(i), QStringLiteral("p%1").arg(i), QStringLiteral("u%1").arg(i)});
    return out;
}

// A repository in memory whose answers the tests switch between calls. The throwing methods are
// coroutines, so their exception is kept in the task and reaches the cubit where it awaits, as a
// real network error would.
class FakeRepo final : public LibraryRepo {
  public:
    QList<LibraryCreationEntity> list;
    int fetches = 0;
    bool fetchThrows = false;
    // Three outcomes in one field: true is a deletion, false a refusal by the service, and no
    // value an exception.
    std::optional<bool> deleteAnswer = true;  // none: throws
    bool downloadThrows = false;
    QStringList downloads;
    QCoro::Task<QList<LibraryTemplateEntity>> getTemplates() override { co_return builtInTemplates(); }
    QCoro::Task<QList<LibraryCreationEntity>> fetchCreations(QString) override {
        // Counted before the throw, so a failed fetch counts as well and a count of zero proves
        // that nothing was asked.
        ++fetches;
        if (fetchThrows) throw core::NetworkException(QStringLiteral("offline"));
        QList<LibraryCreationEntity> copy = list;
        co_return copy;
    }
    QCoro::Task<bool> deleteCreation(QString, QString) override {
        if (!deleteAnswer) throw core::ServerException(QStringLiteral("down"));
        const bool answer = *deleteAnswer;
        co_return answer;
    }
    QCoro::Task<void> downloadImage(QString url) override {
        // Noted before the throw, so a failed download still leaves its address in the list.
        downloads << url;
        if (downloadThrows) throw std::runtime_error("Failed to download image.");
        co_return;
    }
};

// Answers every request with the scripted events, after the gate when there is one.
class FakeStream final : public answer::StreamAnswer {
  public:
    // The base gets no collaborator, because the override of call() below answers from the
    // scripted fields alone.
    FakeStream() : StreamAnswer(nullptr) {}
    QList<answer::AnswerStreamEvent> events{answer::AnswerCompleted{}};
    std::exception_ptr failure;
    QList<answer::AnswerRequest> requests;
    std::shared_ptr<Completer<Nothing>> gate;
    // The request is recorded first, whatever follows. Then a set failure wins over the gate, and
    // without a gate the events come at once. The fields are read on each call, so a test can
    // change them between two submissions.
    Stream<answer::AnswerStreamEvent> call(answer::AnswerRequest request, core::RequestCancel = {}) override {
        requests.append(request);
        if (failure) return Stream<answer::AnswerStreamEvent>::error(failure);
        if (!gate) return Stream<answer::AnswerStreamEvent>::fromIterable(events);
        // Held back until the gate opens.
        auto controller = std::make_shared<StreamController<answer::AnswerStreamEvent>>();
        (void)[](std::shared_ptr<Completer<Nothing>> g, QList<answer::AnswerStreamEvent> e,
                 std::shared_ptr<StreamController<answer::AnswerStreamEvent>> c) -> QCoro::Task<void> {
            co_await g->future();
            for (const auto& x : e) c->add(x);
            c->close();
        }(gate, events, controller);
        return controller->stream();
    }
};

// The repository, the stream and the user stand before the cubit because its initialiser uses
// them. The user is handed over as a function that reads the field at each call, so a test turns
// into a guest, or signs in again, by assigning `user` without building a new cubit.
struct Library : ::testing::Test {
    std::shared_ptr<FakeRepo> repo = std::make_shared<FakeRepo>();
    std::shared_ptr<FakeStream> stream = std::make_shared<FakeStream>();
    QString user = QStringLiteral("u1");
    std::shared_ptr<LibraryCubit> cubit = std::make_shared<LibraryCubit>(repo, stream, [this] { return user; });
    prompt_bar::AnswerPrompt prompt(const QString& q, AnswerPromptTool tool = AnswerPromptTool::createImage) {
        prompt_bar::AnswerPrompt p;
        p.query = q;
        p.tool = tool;
        return p;
    }
};

TEST_F(Library, BatchesOfThirtyAndTheRefreshCounts) {
    repo->list = creations(75);
    test::runSync(cubit->loadInitial());
    EXPECT_EQ(cubit->state().templates.size(), 7);
    EXPECT_EQ(cubit->state().visibleCreations.size(), 30);
    cubit->loadNextBatch();
    EXPECT_EQ(cubit->state().visibleCreations.size(), 60);
    // The last batch is a partial one: 75 creations show as 30, 60 and then 75. One more call at
    // the end changes nothing.
    cubit->loadNextBatch();
    EXPECT_EQ(cubit->state().visibleCreations.size(), 75);
    EXPECT_FALSE(cubit->state().hasMoreCreations());
    cubit->loadNextBatch();
    EXPECT_EQ(cubit->state().visibleCreations.size(), 75);

    // A refresh keeps as many creations visible as before, but at least one batch of 30 and at
    // most what was fetched. With 45 visible and 100 fetched 45 stay, 10 visible grow to 30, and
    // 30 visible with 12 fetched shrink to 12.
    const struct {
        int visible, fetched, shown;
    } refreshes[] = {{45, 100, 45}, {10, 100, 30}, {30, 12, 12}, {30, 0, 0}};
    for (const auto& r : refreshes) {
        // An empty refresh first takes the visible count down to zero, so a row does not inherit
        // the count of the one before. The next refresh shows up to 30 and loadNextBatch adds the
        // rest, which only the row of 45 needs.
        repo->list = {};
        test::runSync(cubit->refresh());
        repo->list = creations(r.visible);
        test::runSync(cubit->refresh());
        cubit->loadNextBatch();
        ASSERT_EQ(cubit->state().visibleCreations.size(), r.visible);
        repo->list = creations(r.fetched);
        test::runSync(cubit->refresh());
        EXPECT_EQ(cubit->state().allCreations.size(), r.fetched);
        EXPECT_EQ(cubit->state().visibleCreations.size(), r.shown) << r.visible << " visible, " << r.fetched << " fetched";
    }
    // The last row fetched nothing, so zero is the count from before the failure. Unlike a failed
    // first load, a failed refresh leaves no error message.
    repo->fetchThrows = true;
    test::runSync(cubit->refresh());
    EXPECT_EQ(cubit->state().allCreations.size(), 0) << "a failed refresh changes nothing";
    EXPECT_FALSE(cubit->state().errorMessage);
}

TEST_F(Library, GuestsAndAFailedFirstLoad) {
    // An empty user id is a guest: the templates still load, while loading, refreshing and
    // deleting return before the repository is asked for creations and leave no busy flag behind.
    user.clear();
    test::runSync(cubit->loadInitial());
    EXPECT_EQ(repo->fetches, 0);
    EXPECT_EQ(cubit->state().templates.size(), 7);
    test::runSync(cubit->refresh());
    test::runSync(cubit->deleteCreation(QStringLiteral("1")));
    EXPECT_EQ(repo->fetches, 0);
    EXPECT_FALSE(cubit->state().isActionLoading);

    // The same cubit now sees a signed-in user. The failed fetch shows a general message instead
    // of the exception's "offline", and the templates stay usable.
    user = QStringLiteral("u1");
    repo->fetchThrows = true;
    test::runSync(cubit->loadInitial());
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Failed to load library items."));
    EXPECT_EQ(cubit->state().templates.size(), 7);
    EXPECT_FALSE(cubit->state().isLoading);
}

TEST_F(Library, TemplatesToolsAndTyping) {
    const LibraryTemplateEntity food = builtInTemplates()[2];
    cubit->selectTemplate(food);
    EXPECT_EQ(cubit->state().promptText, food.prompt);
    EXPECT_EQ(cubit->state().selectedTool, AnswerPromptTool::createImage);
    // Reporting the template's own text back keeps the selection. The first differing text drops
    // it, and after that equal text alone does not restore it.
    cubit->updatePrompt(food.prompt);
    EXPECT_TRUE(cubit->state().selectedTemplate);
    cubit->updatePrompt(food.prompt + QLatin1Char('!'));
    EXPECT_FALSE(cubit->state().selectedTemplate);
    cubit->updatePrompt(food.prompt);
    EXPECT_FALSE(cubit->state().selectedTemplate) << "typing it back does not select it again";

    cubit->setAttachment(prompt_bar::AnswerAttachment{QStringLiteral("/tmp/a.png")});
    // The attachment survives the change to editing, which needs a picture, and is dropped with
    // the change to search.
    cubit->setTool(AnswerPromptTool::editImage);
    EXPECT_TRUE(cubit->state().selectedAttachment);
    cubit->setTool(AnswerPromptTool::search);
    EXPECT_FALSE(cubit->state().selectedAttachment);
}

TEST_F(Library, SubmittingChecksToolAndPicture) {
    // Three refusals before the answer engine is reached: blank text, a tool that makes no
    // picture, and an edit without a picture. The request list must still be empty after all of
    // them.
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("   "))));
    EXPECT_TRUE(stream->requests.isEmpty());
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("a cat"), AnswerPromptTool::search)));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Please select Create/Edit an Image option"));
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("a cat"), AnswerPromptTool::editImage)));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Please select an Image"));
    EXPECT_TRUE(stream->requests.isEmpty());

    // The prompt built below has no attachment of its own, so the path in the sent request can
    // only come from the cubit's state. Success then clears the picture and puts the tool back to
    // search.
    cubit->setAttachment(prompt_bar::AnswerAttachment{QStringLiteral("/tmp/a.png")});
    int completed = 0;
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("  a cat  "), AnswerPromptTool::editImage), [&] { ++completed; }));
    ASSERT_EQ(stream->requests.size(), 1);
    const answer::AnswerRequest& sent = stream->requests[0];
    EXPECT_EQ(sent.prompt.query, QStringLiteral("a cat"));
    EXPECT_EQ(sent.prompt.tool, AnswerPromptTool::editImage);
    EXPECT_EQ(sent.prompt.attachment->path, QStringLiteral("/tmp/a.png")) << "the state's picture is sent";
    EXPECT_TRUE(sent.chatId.isEmpty());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(cubit->state().isGeneratingImage);
    EXPECT_FALSE(cubit->state().selectedAttachment);
    EXPECT_EQ(cubit->state().selectedTool, AnswerPromptTool::search);
}

TEST_F(Library, AGenerationRefreshesOnceAndARefusalSaysWhy) {
    repo->list = creations(5);
    test::runSync(cubit->loadInitial());
    repo->list = creations(6);
    stream->gate = std::make_shared<Completer<Nothing>>();
    int completed = 0;
    // The task starts at once and stops at the closed gate, so the busy flag can be checked before
    // the answer arrives. It is kept in `running` and awaited later, since its callback refers to
    // the local counter.
    auto running = cubit->submitPrompt(prompt(QStringLiteral("a fox")), [&] { ++completed; });
    EXPECT_TRUE(cubit->state().isGeneratingImage);
    cubit->selectTemplate(builtInTemplates()[0]);
    EXPECT_FALSE(cubit->state().selectedTemplate) << "ignored while generating";
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("another"))));
    EXPECT_EQ(stream->requests.size(), 1) << "one generation at a time";
    // Opening the gate delivers the completion. The sixth creation was put into the repository
    // before the submission, so seeing six proves that the list was fetched again.
    stream->gate->complete(Nothing{});
    test::runSync(std::move(running));
    EXPECT_EQ(cubit->state().visibleCreations.size(), 6);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(cubit->state().errorMessage);

    stream->gate.reset();
    // A refusal is followed by a normal completion, so the end of the stream alone does not mean
    // success: the reason must stay as the error and the callback must not run.
    stream->events = {answer::AnswerBlocked{QStringLiteral("This request was refused.")}, answer::AnswerCompleted{}};
    const int fetches = repo->fetches;
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("forbidden")), [&] { ++completed; }));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("This request was refused."));
    EXPECT_EQ(completed, 1) << "no history reload after a refusal";
    EXPECT_EQ(repo->fetches, fetches + 1) << "the list is still refreshed";

    // A failure made for the user shows its own text, trimmed to "Quota reached". Another
    // exception, such as "boom" below, gives the general message and its text stays hidden.
    stream->failure = std::make_exception_ptr(core::ServerFailure(QStringLiteral("  Quota reached  ")));
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("x")), [&] { ++completed; }));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Quota reached"));
    stream->failure = std::make_exception_ptr(std::runtime_error("boom"));
    test::runSync(cubit->submitPrompt(prompt(QStringLiteral("x"))));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Failed to generate image. Please try again."));
    EXPECT_EQ(repo->fetches, fetches + 1) << "no refresh after a failure";
    EXPECT_EQ(completed, 1);
}

TEST_F(Library, ClosingDuringAGenerationDropsItsEnd) {
    stream->gate = std::make_shared<Completer<Nothing>>();
    int completed = 0;
    auto running = cubit->submitPrompt(prompt(QStringLiteral("a fox")), [&] { ++completed; });
    // Closed while the request still waits. The gate is opened afterwards so that the submission
    // can finish, and it must end without calling back.
    test::runSync(cubit->close());
    stream->gate->complete(Nothing{});
    test::runSync(std::move(running));
    EXPECT_EQ(completed, 0);
}

TEST_F(Library, DeletingAndDownloading) {
    repo->list = creations(40);
    test::runSync(cubit->loadInitial());
    // Id "35" lies behind the first 30, so the deletion has to work on the whole list and not just
    // on the visible part.
    test::runSync(cubit->deleteCreation(QStringLiteral("35")));
    EXPECT_EQ(cubit->state().allCreations.size(), 39) << "beyond the visible part too";
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("Image deleted successfully."));
    // The fake answers true for whatever id it gets. Success follows that answer, and an id that
    // is not in the list removes nothing.
    test::runSync(cubit->deleteCreation(QStringLiteral("nope")));
    EXPECT_EQ(cubit->state().allCreations.size(), 39);
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("Image deleted successfully."));
    cubit->clearMessages();
    // A refusal and an exception give different messages, and in both cases the creation stays
    // listed: the count is still 39 at the end.
    repo->deleteAnswer = false;
    test::runSync(cubit->deleteCreation(QStringLiteral("1")));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Could not delete image."));
    repo->deleteAnswer.reset();
    test::runSync(cubit->deleteCreation(QStringLiteral("1")));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Error deleting image."));
    EXPECT_EQ(cubit->state().allCreations.size(), 39);

    // An empty address ends before the repository, so no download is recorded.
    test::runSync(cubit->downloadImage(QString()));
    EXPECT_TRUE(repo->downloads.isEmpty());
    test::runSync(cubit->downloadImage(QStringLiteral("https://x.test/a.png")));
    EXPECT_EQ(cubit->state().successMessage, QStringLiteral("Image saved to downloads."));
    repo->downloadThrows = true;
    test::runSync(cubit->downloadImage(QStringLiteral("https://x.test/a.png")));
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Failed to download image."));
    EXPECT_FALSE(cubit->state().isActionLoading);
}

}  // namespace

}  // namespace library_cubit_test
