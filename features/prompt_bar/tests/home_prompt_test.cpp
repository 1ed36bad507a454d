// The home prompt bar: its catalogue rules, its state holder and the submit road.
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/prompt_bar/public/home_prompt_catalog.h"
#include "features/prompt_bar/public/home_prompt_cubit.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"

#include <gtest/gtest.h>
#include <QTextDocument>

namespace tovik::prompt_bar {
namespace {

using core::GptSwitch;

// Keeps the catalogue's order, so the comparisons below check the order of the offered actions as
// well as their presence.
QStringList ids(const QList<ui::TovikPromptFilter>& f) {
    QStringList out;
    for (const auto& x : f) out << x.id;
    return out;
}
QStringList ids(const QList<ui::TovikPromptShortcut>& f) {
    QStringList out;
    for (const auto& x : f) out << x.id;
    return out;
}

TEST(HomePromptCatalog, FiltersByPinnedToolsTemporaryChatAndSwitches) {
    const core::GptVisibilityConfig defaults;
    // Builds on a copy: `defaults` stays as it was and is used again further down.
    const auto on = defaults.with(GptSwitch::canvas, true).with(GptSwitch::cloudShopping, true);
    // No pinned set means no limit by tool. Canvas and cloud shopping are missing here because
    // their switches are off by default.
    EXPECT_EQ(ids(HomePromptCatalog::actionsFor(std::nullopt, true, false, defaults)),
              (QStringList{"image_to_video", "create_image", "edit_image", "deep_research"}));
    // Temporary chat removes image-to-video even though its switch is passed as true, and deep
    // research with it. The two tools switched on above now appear.
    EXPECT_EQ(ids(HomePromptCatalog::actionsFor(std::nullopt, true, true, on)),
              (QStringList{"create_image", "edit_image", "canvas", "cloud_shopping"}));
    // An empty set is not the same as no set: it pins nothing, so nothing is offered.
    EXPECT_TRUE(HomePromptCatalog::actionsFor(ToolSet{}, true, false, on).isEmpty());
    // With gpt_imagine off, image-to-video survives only when it is the single pinned tool,
    // because that exact set turns the switch on by itself.
    const auto noImagine = on.with(GptSwitch::gptImagine, false);
    const ToolSet video{AnswerPromptTool::imageToVideo};
    EXPECT_EQ(ids(HomePromptCatalog::actionsFor(
                  video, HomePromptCatalog::imageToVideoSwitch(video, noImagine), false, noImagine)),
              QStringList{"image_to_video"});
    // Two pinned tools no longer match the exact set, so the switch falls back to gpt_imagine,
    // which is off, and only create_image is left.
    const ToolSet two{AnswerPromptTool::imageToVideo, AnswerPromptTool::createImage};
    EXPECT_EQ(ids(HomePromptCatalog::actionsFor(two, HomePromptCatalog::imageToVideoSwitch(two, noImagine),
                                                false, noImagine)),
              QStringList{"create_image"});
    // Never the camera on the desktop; no files for image tools only.
    EXPECT_EQ(ids(HomePromptCatalog::shortcutsFor(std::nullopt, defaults)), (QStringList{"photos", "files"}));
    EXPECT_EQ(ids(HomePromptCatalog::shortcutsFor(two, defaults)), QStringList{"photos"});
    EXPECT_EQ(HomePromptCatalog::toolForFilterId("deep_research"), AnswerPromptTool::deepResearch);
    // An id that is not an action maps to search, and search in turn has no chip to show as
    // selected.
    EXPECT_EQ(HomePromptCatalog::toolForFilterId("photos"), AnswerPromptTool::search);
    EXPECT_FALSE(HomePromptCatalog::filterIdForTool(AnswerPromptTool::search));
}

TEST(HomePromptCubit, SubmitResetsOnlyWhenSomethingWasChosen) {
    HomePromptCubit cubit;
    EXPECT_FALSE(cubit.submit("   "));
    auto plain = cubit.submit("  hi ");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->query, "hi");
    // Nothing was chosen, so the counter stays at 0 and a bar on this cubit would keep its
    // composer.
    EXPECT_EQ(cubit.state().draftId, 0);
    cubit.selectTool(AnswerPromptTool::deepResearch);
    cubit.attach({"/tmp/a.png", AnswerAttachmentKind::image});
    cubit.attach({"", AnswerAttachmentKind::image});  // ignored
    const auto chosen = cubit.submit("q");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->tool, AnswerPromptTool::deepResearch);
    EXPECT_EQ(chosen->attachment, (AnswerAttachment{"/tmp/a.png", AnswerAttachmentKind::image}));
    // Choosing the tool and attaching did not move the counter; the submit alone takes it from 0
    // to 1 and resets both choices.
    EXPECT_EQ(cubit.state(), (HomePromptState{std::nullopt, AnswerPromptTool::search, 1}));
    // Clearing counts as a new draft even when no attachment is held, so the counter goes from 1
    // to 2.
    cubit.clearAttachment();
    EXPECT_EQ(cubit.state().draftId, 2);
    test::runSync(cubit.close());
}

// Stands in for the owner of a bar. The callbacks point into the fixture, so a bar must not
// outlive it; the tests keep their bars as locals. An empty `picked` plays a cancelled picker, and
// the login prompt is always declined.
struct BarFixture : ::testing::Test {
    QTextDocument controller;
    QList<AnswerPrompt> submitted;
    bool signedIn = true;
    int loginPrompts = 0;
    std::optional<QString> picked;

    HomePromptBar::Settings settings() {
        HomePromptBar::Settings s;
        s.controller = &controller;
        s.onSubmit = [this](AnswerPrompt p) { submitted.append(p); };
        s.signedIn = [this] { return signedIn; };
        s.loginPrompt = [this]() -> QCoro::Task<bool> {
            ++loginPrompts;
            co_return false;
        };
        s.pick = [this](HomePromptPick) -> QCoro::Task<std::optional<QString>> { co_return picked; };
        // A fixed configuration keeps the bar from reading or following the GeneralCubit.
        s.visibility = core::GptVisibilityConfig();
        return s;
    }
};

// The temporary-chat flag and the passage come from the settings and not from the cubit, so this
// checks that submit adds them to the cubit's prompt.
TEST_F(BarFixture, SubmitHandsOverOnePromptAndClearsTheField) {
    auto s = settings();
    s.isIncognito = true;
    s.selectedContext = QStringLiteral("quoted");
    s.selectedContextIndex = 2;
    int cleared = 0;
    s.onClearContext = [&] { ++cleared; };
    HomePromptBar bar(s);
    controller.setPlainText("Tell me more");
    test::runSync(bar.submit(controller.toPlainText()));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].query, "Tell me more");
    EXPECT_TRUE(submitted[0].isIncognito);
    EXPECT_EQ(submitted[0].selectedContext, "quoted");
    EXPECT_EQ(submitted[0].selectedContextIndex, 2);
    EXPECT_TRUE(controller.isEmpty());
    EXPECT_EQ(cleared, 1);
}

TEST_F(BarFixture, RespondingAndRequiredToolsStopTheSubmit) {
    auto s = settings();
    s.isResponding = true;
    HomePromptBar responding(s);
    test::runSync(responding.submit("x"));
    EXPECT_TRUE(submitted.isEmpty());

    // The state's tool is still search, which never satisfies `requireTool`, even though a single
    // tool is pinned.
    s = settings();
    s.requireTool = true;
    s.pinnedTools = ToolSet{AnswerPromptTool::imageToVideo};
    s.requireToolMessage = QStringLiteral("Pick video");
    HomePromptBar required(s);
    test::runSync(required.submit("x"));
    EXPECT_TRUE(submitted.isEmpty());
}

TEST_F(BarFixture, AnImageToolWithoutAnImageOpensTheGalleryAndAGuestSeesTheLoginPrompt) {
    HomePromptBar bar(settings());
    // The picker returns nothing, yet the tool stays selected, because a cancelled gallery keeps
    // the chip when the bar opened it for a tool.
    test::runSync(bar.selectAction("edit_image"));
    EXPECT_EQ(bar.cubit().state().tool, AnswerPromptTool::editImage);
    test::runSync(bar.submit("brighter"));  // the gallery is cancelled again
    EXPECT_TRUE(submitted.isEmpty());
    // The same submit now gets through: it opens the gallery, finds an image in the state
    // afterwards and goes on without a second call.
    picked = QStringLiteral("/tmp/p.png");
    test::runSync(bar.submit("brighter"));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].tool, AnswerPromptTool::editImage);
    EXPECT_EQ(submitted[0].attachment->path, "/tmp/p.png");

    // The previous submit has already put the tool back to search, so the check below shows that
    // the guest's tap did not select deep research.
    signedIn = false;
    const int draft = bar.cubit().state().draftId;
    test::runSync(bar.selectAction("deep_research"));
    EXPECT_EQ(loginPrompts, 1);
    EXPECT_EQ(bar.cubit().state().tool, AnswerPromptTool::search);
    EXPECT_EQ(bar.cubit().state().draftId, draft + 1);  // the chip the guest tapped is dropped
}

TEST_F(BarFixture, TemporaryChatDropsDeepResearch) {
    auto s = settings();
    std::optional<AnswerPromptTool> told;
    s.onToolChanged = [&](AnswerPromptTool t) { told = t; };
    HomePromptBar bar(s);
    test::runSync(bar.selectAction("deep_research"));
    // Only the change from off to on drops the tool. `told` already holds deep research from the
    // selection, so finding search in it proves a second call.
    s.isIncognito = true;
    bar.setSettings(s);
    EXPECT_EQ(bar.cubit().state().tool, AnswerPromptTool::search);
    EXPECT_EQ(told, AnswerPromptTool::search);
}

}  // namespace
}  // namespace tovik::prompt_bar
