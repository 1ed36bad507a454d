/*
 * Exercises the prompt field, its chips, hints, dictation, reveal sheet and animations, then the
 * voice meter, the small components and the prompt bar. A field test builds Options, places the
 * field in a Host, changes it by passing a whole new Options to setOptions, and reads the result
 * back through accessors or callback counters. Work that finishes later is awaited with spinUntil,
 * while animations checked at an exact moment are moved there with setCurrentTime. The fixture
 * supplies the document, the record of submitted texts and the clean-up of the service locator.
 */
#include "platform/widgets/horizontal_scroll.h"
#include "prompt_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/prompt_components.h"
#include "ui_kit/prompt/prompt_painters.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_reveal_sheet.h"
#include "ui_kit/src/widgets/animated_size_box.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

using namespace tovik;
using namespace tovik::ui;
using namespace tovik::ui::test_support;

namespace {

const TovikPromptShortcut kPhoto{"photo", "Photo", "Describe the photo...", ""};
const TovikPromptFilter kSearch{
    "search", "Web search", QString("Search the web"), "Search the web for...", "", {}};
// The empty hint lets the hint test reach the fallback to the shortcut's hint.
const TovikPromptFilter kPlain{"plain", "Plain", std::nullopt, "", "", {}};

// Submitted texts are collected in order. Callbacks such as onStop and onVoiceMode stay unset
// here, so a test that needs one sets it on its own copy of the options.
struct FieldFixture : ::testing::Test {
    QTextDocument doc;
    QStringList submitted;
    TovikPromptField::Options options() {
        TovikPromptField::Options o;
        o.onSubmitted = [this](const QString& t) { submitted << t; };
        o.onShortcutSelected = [](const TovikPromptShortcut&) {};
        o.onShortcutCleared = [](const QString&) {};
        return o;
    }
    // The dictation test registers a speech factory; left in the locator, it would still be found
    // by the test that expects dictation to be unavailable.
    void TearDown() override { locator().reset(); }
};

// Follows one field through typed text, blank text and a running response. The submitted list is
// shared by all three stages, so its size staying at 2 shows that the later ones added nothing.
TEST_F(FieldFixture, SubmitsTrimmedTextOnlyWhenNotResponding) {
    auto* field = new TovikPromptField(&doc, options());
    Host host(field);
    EXPECT_FALSE(field->sendButton()->isVisible());  // no text, alwaysShowSend off
    EXPECT_TRUE(field->micButton()->isVisible());
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), "  hi ");
    EXPECT_TRUE(field->sendButton()->isVisible());
    EXPECT_FALSE(field->micButton()->isVisible());
    EXPECT_FALSE(field->isHintVisible());
    EXPECT_EQ(field->sendButton()->form(), PromptSendButton::Form::send);
    // A click and the Return key are two routes to the same submission. Because the field leaves
    // the text in place, the second one submits it again, which gives two entries.
    field->sendButton()->click();
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, (QStringList{"hi", "hi"}));
    EXPECT_EQ(doc.toPlainText(), "  hi ");  // the field does not clear the controller

    // Trimming leaves nothing of three spaces, so the click must not submit an empty string.
    doc.setPlainText("   ");
    field->sendButton()->click();
    EXPECT_EQ(submitted.size(), 2);

    auto o = options();
    o.isResponding = true;
    int stops = 0;
    field->setOptions(o);
    doc.setPlainText("more");
    // While responding, Return must not submit either; the size check at the end of the test
    // covers this key press.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(field->sendButton()->form(), PromptSendButton::Form::stop);
    EXPECT_EQ(field->sendButton()->toolTip(), "Stop");
    field->sendButton()->click();  // no onStop: nothing
    o.onStop = [&] { ++stops; };
    field->setOptions(o);
    field->sendButton()->click();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(submitted.size(), 2);
}

// Starts with the rotating default hints and then adds one option at a time to the same field, so
// each check also shows which source outranks the ones already set.
TEST_F(FieldFixture, HintsFollowSelectionsAttachmentsAndRotation) {
    auto o = options();
    // A short interval lets the rotation take its step within the test.
    o.hintInterval = std::chrono::milliseconds(20);
    auto* field = new TovikPromptField(&doc, o);
    Host host(field);
    EXPECT_EQ(field->effectiveHintText(), "Ask anything...");
    ASSERT_TRUE(test::spinUntil([&] { return !field->isHintTimerActive(); }));
    EXPECT_EQ(field->effectiveHintText(), "Ask me anything...");  // one step, then it stays

    o.hintText = "Fixed";
    // A fixed text replaces the variants and also has to stop the rotation timer, or the timer
    // would go on waking an idle field.
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Fixed");
    EXPECT_FALSE(field->isHintTimerActive());

    // A list equal to the default in content is the caller's own, and the index carries over.
    o.hintText.reset();
    o.hintVariants = std::make_shared<const QStringList>(*defaultPromptHintVariants());
    // With rotation off nothing moves the index, so the text read next comes from the step already
    // taken above: the second entry, not the first.
    o.animateHints = false;
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Ask me anything...");
    o.hintVariants = std::make_shared<const QStringList>(QStringList{"only"});
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "only");  // index past the end: the first entry

    // From here the order of precedence is built up from below: document, then image, then
    // selected shortcut, then selected filter. Earlier options stay set throughout.
    o.documentName = "notes.pdf";
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Ask about this document...");
    o.imagePath = "/nonexistent.png";
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Ask about this photo...");
    o.shortcuts = {kPhoto};
    o.selectedShortcutId = "photo";
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Describe the photo...");
    o.filters = {kPlain, kSearch};
    o.selectedFilterId = "plain";  // empty hint: falls back to the shortcut's
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Describe the photo...");
    o.selectedFilterId = "search";
    field->setOptions(o);
    EXPECT_EQ(field->effectiveHintText(), "Search the web for...");
}

TEST_F(FieldFixture, ALeavingHintClearsAsTheNewOneArrives) {
    // A new hint slides in while the old one slides out; midway the old one must already be
    // faint, not still legible on top of the new one.
    auto o = options();
    o.hintText = "Ask a follow-up about anything at all";
    auto* field = new TovikPromptField(&doc, o);
    Host host(field);
    test::settle();
    QWidget* viewport = field->editor()->viewport();
    const QRect box(viewport->mapTo(&host.scope, QPoint(0, 0)), viewport->size());
    // The old hint's ink beyond where the new, short one ends: only the old one draws there.
    const int from = 4 + int(std::ceil(textWidth("Hi", AppTheme::textStylesOf(field).text16))) + 8;
    // Returns the strongest lightness difference from the ground, which is read at the top right
    // corner of the grab. Zero means that nothing is visible to the right of the short hint.
    auto ink = [&] {
        const QImage img = host.scope.grab(box).toImage();
        const int ground = img.pixelColor(img.width() - 1, 0).lightness();
        int most = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = from; x < img.width(); ++x)
                most = std::max(most, std::abs(img.pixelColor(x, y).lightness() - ground));
        return most;
    };
    const int settled = ink();
    // Guards the comparison below: without a clear contrast at rest, a limit of a quarter of it
    // would prove little. With 200 at rest, for example, the old hint must be under 50.
    ASSERT_GT(settled, 40);
    // The hint animation has no accessor and is recognised by its 320 ms duration. Changing that
    // duration in the field, or giving another animation the same one, breaks this lookup.
    QVariantAnimation* slide = nullptr;
    for (auto* a : field->findChildren<QVariantAnimation*>())
        if (a->duration() == 320) slide = a;
    ASSERT_NE(slide, nullptr);
    o.hintText = "Hi";
    field->setOptions(o);
    ASSERT_EQ(slide->state(), QAbstractAnimation::Running);
    // These are one half and three quarters of the 320 ms change.
    for (const int ms : {160, 240}) {
        slide->setCurrentTime(ms);  // painted at once, before the animation's own timer moves it on
        EXPECT_LT(ink(), settled / 4) << ms << " ms into the change";
    }
}

// Shows all four kinds of chip and the thumbnail at once, checks that stray presses do nothing,
// removes each through its own control, and then checks the cases that show no chip or no control.
TEST_F(FieldFixture, AttachmentsAndSelectionsShowChipsThatDetach) {
    int removedImage = 0, removedDoc = 0, removedContext = 0, clearedFilter = 0;
    QStringList clearedShortcuts;
    auto o = options();
    o.shortcuts = {kPhoto};
    o.filters = {kSearch};
    o.selectedShortcutId = "photo";
    o.selectedFilterId = "search";
    o.documentName = "report.pdf";
    o.contextLabel = "  a context  ";
    // The path cannot be read, but the thumbnail must still appear and stay removable.
    o.imagePath = "/nonexistent.png";
    o.onShortcutCleared = [&](const QString& id) { clearedShortcuts << id; };
    o.onFilterCleared = [&] { ++clearedFilter; };
    o.onRemoveDocument = [&] { ++removedDoc; };
    o.onRemoveContext = [&] { ++removedContext; };
    o.onRemoveImage = [&] { ++removedImage; };
    auto* field = new TovikPromptField(&doc, o);
    Host host(field);
    // The order is shortcut, filter, document, context. The static_casts below are unchecked and
    // depend on it: the document's chip is a PromptAttachmentFileChip, the other three are
    // PromptChips.
    const QList<QWidget*> chips = field->chips();
    ASSERT_EQ(chips.size(), 4);
    EXPECT_EQ(static_cast<PromptChip*>(chips[0])->label(), "Photo");
    EXPECT_EQ(static_cast<PromptChip*>(chips[0])->removeButton()->toolTip(), "Remove Photo");
    EXPECT_EQ(static_cast<PromptChip*>(chips[1])->removeButton()->toolTip(), "Remove filter");
    EXPECT_EQ(static_cast<PromptChip*>(chips[3])->label(), "a context");
    // The document's and the image's remove discs take a right click, or a press dragged off
    // them, for no tap.
    ASSERT_NE(field->thumbnail(), nullptr);
    for (QWidget* disc : {static_cast<PromptAttachmentFileChip*>(chips[2])->removeButton(),
                          static_cast<PromptAttachmentThumbnail*>(field->thumbnail())->removeButton()}) {
        QTest::mouseClick(disc, Qt::RightButton);
        // The press lands in the centre of the 22 px disc and the release at x = 60, well outside
        // it.
        QTest::mousePress(disc, Qt::LeftButton, {}, QPoint(11, 11));
        QTest::mouseRelease(disc, Qt::LeftButton, {}, QPoint(60, 11));
    }
    EXPECT_EQ(removedDoc + removedImage, 0);
    // Chips carry a PromptRoundAction, which can be clicked directly. The discs on the document
    // and the image have no click method and need real mouse events.
    static_cast<PromptRoundAction*>(static_cast<PromptChip*>(chips[0])->removeButton())->click();
    static_cast<PromptRoundAction*>(static_cast<PromptChip*>(chips[1])->removeButton())->click();
    QTest::mouseClick(static_cast<PromptAttachmentFileChip*>(chips[2])->removeButton(), Qt::LeftButton);
    static_cast<PromptRoundAction*>(static_cast<PromptChip*>(chips[3])->removeButton())->click();
    ASSERT_NE(field->thumbnail(), nullptr);
    auto* thumb = static_cast<PromptAttachmentThumbnail*>(field->thumbnail());
    EXPECT_FALSE(thumb->hasImage());  // unreadable: the glyph stays
    QTest::mouseClick(thumb->removeButton(), Qt::LeftButton);
    EXPECT_EQ(clearedShortcuts, QStringList{"photo"});
    EXPECT_EQ(clearedFilter, 1);
    EXPECT_EQ(removedDoc, 1);
    EXPECT_EQ(removedContext, 1);
    EXPECT_EQ(removedImage, 1);

    // Without remove actions, no close controls; a blank context shows no chip; an unknown
    // filter id no chip.
    auto bare = options();
    // onRemoveDocument is not set in these options, so the chip appears without its disc.
    bare.documentName = "x.pdf";
    bare.contextLabel = "   ";
    bare.filters = {kSearch};
    bare.selectedFilterId = "missing";
    field->setOptions(bare);
    test::settle();
    ASSERT_EQ(field->chips().size(), 1);
    EXPECT_FALSE(static_cast<PromptAttachmentFileChip*>(field->chips()[0])->hasRemove());
    EXPECT_EQ(field->thumbnail(), nullptr);
}

// Runs one dictation through partial result, final result and error, then a second one that is cut
// short by voice mode. The fake speech object plays the recogniser: the test calls its callbacks
// itself.
TEST_F(FieldFixture, DictationMergesWithTypedTextAndReportsFailures) {
    auto speech = std::make_shared<FakeSpeech>();
    // The factory makes a new cubit on each call, but every one of them wraps the same fake, so
    // the test can always reach the dictation that is running.
    locator().registerFactory<core::PromptSpeechCubit>(
        [speech] { return std::make_shared<core::PromptSpeechCubit>(speech); });
    locator().registerSingleton<core::AppPermissionService>(
        std::make_shared<core::PermissionHandlerService>());
    auto* field = new TovikPromptField(&doc, options());
    Host host(field);
    doc.setPlainText("Hello");
    field->micButton()->show();  // dictation works with text present through the button's action
    test::runSync(field->dictate());
    ASSERT_TRUE(test::spinUntil([&] { return field->waveform() != nullptr; }));
    EXPECT_EQ(field->shownHint(), "Listening...");
    EXPECT_TRUE(field->micButton()->isListening());
    const auto& scheme = core::ThemeScope::of(field).scheme;
    ASSERT_NE(field->micButton()->stopAction(), nullptr);
    // The stop form uses inverted colours: the text colour as its fill and the surface colour for
    // its glyph.
    EXPECT_EQ(field->micButton()->stopAction()->fill(), scheme.onSurface);
    EXPECT_EQ(field->micButton()->stopAction()->glyphColor(), scheme.surface);
    EXPECT_TRUE(field->micButton()->isWaveRunning());
    // A result that is not final is already shown, joined to the typed text with one space.
    speech->onResult("world", false);
    ASSERT_TRUE(test::spinUntil([&] { return doc.toPlainText() == "Hello world"; }));
    // characterCount includes the closing paragraph separator, so the end of the text is one less:
    // 11 characters give a count of 12 and a cursor at 11.
    EXPECT_EQ(field->editor()->textCursor().position(), doc.characterCount() - 1);
    // A later result replaces the earlier partial one. Appending it would give "Hello world world
    // again".
    speech->onResult("world again", true);
    ASSERT_TRUE(test::spinUntil([&] { return doc.toPlainText() == "Hello world again"; }));
    // An error ends the dictation and is reported in a snack bar, but the words already taken down
    // must stay in the document.
    speech->onError("The microphone could not start.");
    ASSERT_TRUE(test::spinUntil([&] { return field->waveform() == nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return TovikSnackBar::current(field) != nullptr; }));
    EXPECT_EQ(TovikSnackBar::current(field)->message(), "The microphone could not start.");
    EXPECT_EQ(doc.toPlainText(), "Hello world again");
    EXPECT_FALSE(field->micButton()->isWaveRunning());

    // The voice-mode button stops a running dictation before it hands over.
    doc.clear();
    int voiceMode = 0;
    auto o = options();
    o.onVoiceMode = [&] { ++voiceMode; };
    // The document is empty now, so the button would be hidden without this option and could not
    // offer voice mode.
    o.alwaysShowSend = true;
    field->setOptions(o);
    test::runSync(field->dictate());
    ASSERT_TRUE(test::spinUntil([&] { return field->isListening(); }));
    // The handover is awaited because the dictation is stopped first. The stop count covers the
    // whole test, so the dictation that ended in an error must not have added to it.
    field->sendButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return voiceMode == 1; }));
    EXPECT_EQ(speech->stops, 1);
    EXPECT_FALSE(field->isListening());
}

// Built first and placed after, as layouts do: the colours are those of the theme it lands in.
TEST_F(FieldFixture, AFieldTakesTheColoursOfTheThemeItIsPlacedIn) {
    auto o = options();
    o.filters = {kSearch};
    o.selectedFilterId = "search";
    o.onFilterCleared = [] {};
    auto* field = new TovikPromptField(&doc, o);
    Host host(field, core::AppThemes::darkTheme());
    const auto& dark = core::AppThemes::darkTheme()->scheme;
    EXPECT_EQ(field->plusButton()->glyphColor(), dark.onSurfaceVariant);
    EXPECT_EQ(field->micButton()->action()->glyphColor(), dark.onSurfaceVariant);
    EXPECT_EQ(field->editor()->palette().color(QPalette::Text), dark.onSurface);
    ASSERT_EQ(field->chips().size(), 1);
    auto* remove =
        static_cast<PromptRoundAction*>(static_cast<PromptChip*>(field->chips()[0])->removeButton());
    // The search filter has no accent colour, so its chip falls back to onSurface.
    EXPECT_EQ(remove->glyphColor(), dark.onSurface);
    // The same remove pointer is read after the change, so the chip has to be recoloured in place
    // and not rebuilt.
    host.scope.setTheme(core::AppThemes::lightTheme());
    EXPECT_EQ(remove->glyphColor(), core::AppThemes::lightTheme()->scheme.onSurface);
}

// Nothing is registered in the locator here. The message must already be there when dictate
// finishes, so it is checked without waiting.
TEST_F(FieldFixture, WithoutADictationServiceTheMicReportsUnavailable) {
    auto* field = new TovikPromptField(&doc, options());
    Host host(field);
    test::runSync(field->dictate());
    ASSERT_NE(TovikSnackBar::current(field), nullptr);
    EXPECT_EQ(TovikSnackBar::current(field)->message(), "Speech recognition is unavailable on this device.");
}

// Covers the plus button from hidden, through opening, to the reported choice.
TEST_F(FieldFixture, PlusOpensOneSheetAndReportsTheChoice) {
    auto o = options();
    EXPECT_EQ(o.filters.size(), 0);
    auto* plain = new TovikPromptField(&doc, o);
    Host none(plain);
    // With neither shortcuts nor filters the sheet would be empty, so the button is not shown.
    EXPECT_FALSE(plain->plusButton()->isVisible());

    QList<TovikPromptShortcut> picked;
    o.shortcuts = {kPhoto};
    o.filters = {kSearch};
    o.onShortcutSelected = [&](const TovikPromptShortcut& s) { picked << s; };
    QTextDocument doc2;
    auto* field = new TovikPromptField(&doc2, o);
    Host host(field);
    EXPECT_TRUE(field->plusButton()->isVisible());
    field->plusButton()->click();
    // The second click comes before the sheet is up and must not open another; the route count
    // below checks this.
    field->plusButton()->click();
    ASSERT_TRUE(
        test::spinUntil([&] { return !ModalRoute::routesOf(AppTheme::overlayHostOf(field)).isEmpty(); }));
    EXPECT_EQ(ModalRoute::routesOf(AppTheme::overlayHostOf(field)).size(), 1);
    auto* sheet = host.scope.findChild<TovikRevealSheet*>();
    ASSERT_NE(sheet, nullptr);
    // findChild returns the first card it meets, which has to be the shortcut's, as the choice is
    // compared with kPhoto.
    auto* card = sheet->findChild<TovikCard*>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return !picked.isEmpty() && !field->isSheetOpen(); }));
    EXPECT_EQ(picked.value(0), kPhoto);
}

// The chip line and the image area ease their height to their content (chip line 220 ms, image
// area 260 ms, both ease-out-cubic), driven here by setting the animations' current time.
TEST_F(FieldFixture, ChipLineAndImageAreaEaseToTheirContent) {
    // Ease-out-cubic at one half is 1 - 0.5^3 = 0.875, so most of the height is reached by midway.
    const double half = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5);
    // One row of the table: the accessor of the animated box, its duration, its full height and
    // the option that gives it content. The same steps then run for both areas.
    struct Case {
        const char* name;
        AnimatedSizeBox* (TovikPromptField::*row)() const;
        int durationMs;
        int height;  // the content with its insets
        std::function<void(TovikPromptField::Options&)> add;
    };
    // The heights add up to 48 px for the document chip and 94 px for the image.
    const Case cases[] = {
        {"document chip", &TovikPromptField::chipRow, 220, 8 + 22 + 8 + 10,
         [](auto& o) { o.documentName = "notes.pdf"; }},
        {"image", &TovikPromptField::imageRow, 260, 14 + 80,
         [](auto& o) { o.imagePath = "/nonexistent.png"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        auto* field = new TovikPromptField(&doc, o);
        Host host(field);
        AnimatedSizeBox* row = (field->*c.row)();
        EXPECT_EQ(row->height(), 0);  // nothing to show takes no space
        // The top of the text box without content; at full height it must have moved down by
        // exactly the height of the row.
        const int boxTop = field->findChild<QPlainTextEdit*>()->mapTo(field, QPoint()).y();

        auto with = o;
        c.add(with);
        field->setOptions(with);
        QVariantAnimation* anim = row->animation();
        ASSERT_EQ(anim->state(), QAbstractAnimation::Running);
        // Paused, so that the animation's own timer cannot move it between setting the time and
        // reading the height.
        anim->pause();
        anim->setCurrentTime(c.durationMs / 2);
        EXPECT_NEAR(row->currentHeight(), c.height * half, 1e-9);
        test::settle();
        // The animated height is fractional while the widget's is whole and rounded up: midway the
        // image area is at 82.25 and the widget is 83 px high.
        EXPECT_EQ(row->height(), int(std::ceil(c.height * half)));
        anim->setCurrentTime(c.durationMs);
        test::settle();
        EXPECT_EQ(anim->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(row->height(), c.height);
        EXPECT_EQ(field->findChild<QPlainTextEdit*>()->mapTo(field, QPoint()).y(), boxTop + c.height);

        // Taking it away shrinks from where it is; bringing it back midway turns around there.
        field->setOptions(o);
        anim->pause();
        anim->setCurrentTime(c.durationMs / 2);
        // Shrinking has covered 0.875 of the way here, which leaves 6 px of the chip line's 48 and
        // 11.75 px of the image area's 94.
        const double midway = c.height * (1 - half);
        EXPECT_NEAR(row->currentHeight(), midway, 1e-9);
        field->setOptions(with);
        // Growth must resume from the midway height; starting from 0 or from the full height would
        // show as a jump.
        EXPECT_EQ(anim->startValue().toDouble(), midway);
        EXPECT_EQ(anim->endValue().toDouble(), c.height);
        // Jumping to the end completes the growth, so the removal that follows starts from the
        // full height and can be run to 0.
        anim->setCurrentTime(c.durationMs);
        field->setOptions(o);
        anim->setCurrentTime(c.durationMs);
        test::settle();
        EXPECT_EQ(row->height(), 0);
        // At zero height the content is hidden as well, not merely clipped.
        EXPECT_TRUE(row->child()->isHidden());

        // A field built with its content shows it at once; an unchanged one never animates.
        auto* built = new TovikPromptField(&doc, with);
        Host other(built);
        EXPECT_EQ((built->*c.row)()->height(), c.height);
        EXPECT_NE((built->*c.row)()->animation()->state(), QAbstractAnimation::Running);
        // Only an option unrelated to these rows differs, so their content is unchanged and their
        // height must not be animated again.
        auto again = with;
        again.isResponding = true;
        built->setOptions(again);
        EXPECT_NE((built->*c.row)()->animation()->state(), QAbstractAnimation::Running);
    }
}

// Chips wider than the field stay on one line that scrolls sideways; the field keeps its width.
TEST_F(FieldFixture, ChipsScrollSidewaysOnOneLine) {
    auto o = options();
    o.shortcuts = {{"long", "A shortcut whose label is rather long indeed", "", ""}};
    o.selectedShortcutId = "long";
    o.documentName = "a-document-with-a-long-name.pdf";
    o.contextLabel = "A context label that also takes a lot of room";
    auto* field = new TovikPromptField(&doc, o);
    Host host(field);
    test::settle();
    const int fieldWidth = field->width();
    EXPECT_EQ(fieldWidth, host.scope.width() - 32);
    const QList<QWidget*> chips = field->chips();
    ASSERT_EQ(chips.size(), 3);
    // Centres are compared and not tops, so the check holds for chips of different heights.
    for (QWidget* chip : chips)
        EXPECT_EQ(chip->mapTo(field, QPoint(0, chip->height() / 2)).y(),
                  chips[0]->mapTo(field, QPoint(0, chips[0]->height() / 2)).y());
    EXPECT_EQ(chips[1]->x() - (chips[0]->x() + chips[0]->width()), 8);
    auto* scroll = field->chipRow()->findChild<widgets::HorizontalScroll*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->mapTo(field, QPoint()).x(), 4);
    // With its left edge at 4, this width leaves 4 px free on the right too.
    EXPECT_EQ(scroll->width(), fieldWidth - 8);
    QScrollBar* bar = scroll->horizontalScrollBar();
    // The wheel checks below mean something only if the chips really overflow the line.
    ASSERT_GT(bar->maximum(), 0);

    // Sends one wheel event to the scroll area and tells whether it was accepted. An event that is
    // not accepted is left for the widgets behind it. An angle of 120 is one notch of an ordinary
    // wheel.
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers mods) {
        const QPointF at(10, 10);
        QWheelEvent e(at, scroll->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel(QPoint(0, -120), Qt::NoModifier));  // a plain vertical wheel is the page's
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(wheel(QPoint(-120, 0), Qt::NoModifier));
    const int once = bar->value();
    EXPECT_GT(once, 0);
    // Shift turns a vertical wheel into a sideways one, so the same delta that was refused above
    // is accepted now.
    EXPECT_TRUE(wheel(QPoint(0, -120), Qt::ShiftModifier));
    EXPECT_GT(bar->value(), once);
    for (int i = 0; i < 50; ++i) wheel(QPoint(-120, 0), Qt::NoModifier);
    EXPECT_EQ(bar->value(), bar->maximum());  // clamps at the end
    const QWidget* last = chips.back();
    // At the far end the right edge of the last chip meets the edge of the viewport, with no gap
    // left over and nothing cut off.
    EXPECT_EQ(last->mapTo(scroll->viewport(), QPoint(last->width(), 0)).x(), scroll->viewport()->width());
    EXPECT_EQ(field->width(), fieldWidth);
}

// Opens the sheet, deletes the field under it and then taps a card. The sheet must still close
// normally, while the choice reaches nobody.
TEST_F(FieldFixture, ASheetThatOutlivesItsFieldDropsTheChoice) {
    int picked = 0;
    auto o = options();
    o.shortcuts = {kPhoto};
    o.onShortcutSelected = [&](const TovikPromptShortcut&) { ++picked; };
    QPointer<TovikPromptField> field = new TovikPromptField(&doc, o);
    Host host(field);
    field->plusButton()->click();
    // The overlay is looked up while the field still exists, because the lookup needs it and the
    // checks after the deletion use the result.
    QWidget* overlay = AppTheme::overlayHostOf(field);
    ASSERT_TRUE(test::spinUntil([&] { return !ModalRoute::routesOf(overlay).isEmpty(); }));
    delete field;  // the page rebuilt without this field; its sheet stays up
    auto* card = host.scope.findChild<TovikRevealSheet*>()->findChild<TovikCard*>();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return ModalRoute::routesOf(overlay).isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return host.scope.findChild<TovikRevealSheet*>() == nullptr; }));
    // Gives any callback still queued a chance to run, so that a late report of the choice would
    // be counted.
    test::settle();
    EXPECT_EQ(picked, 0);
}

// Checks that an idle field costs nothing: first with focus, by looking for running animations and
// timers, then with attachments and without focus, by counting paint events.
TEST_F(FieldFixture, FocusSweepsOnceAndAnIdleFieldRunsNoTimers) {
    auto o = options();
    // Rotating hints would keep a timer active and fail the idle checks.
    o.animateHints = false;
    auto* field = new TovikPromptField(&doc, o);
    Host host(field);
    host.scope.activateWindow();
    field->editor()->setFocus();
    ASSERT_TRUE(test::spinUntil([&] { return field->outlineFocus() > 0.99; }));
    // The highlight has to run out by itself while the editor keeps the focus. The longer limit
    // leaves room for the whole sweep.
    ASSERT_TRUE(test::spinUntil([&] { return field->outlineFocus() == 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(field->editor()->hasFocus());
    test::settle();
    // This finds only animations that have a parent in the widget tree. One held as a member
    // without a parent would escape the check, and the same goes for the timers below.
    for (auto* a : host.scope.findChildren<QAbstractAnimation*>())
        EXPECT_NE(a->state(), QAbstractAnimation::Running) << a->metaObject()->className();
    for (auto* t : host.scope.findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->metaObject()->className();

    // With chips and an image that came and went, an unfocused field paints nothing while idle.
    auto full = o;
    full.documentName = "notes.pdf";
    full.imagePath = "/nonexistent.png";
    field->setOptions(full);
    // A focused editor blinks its cursor, and each blink is a repaint.
    field->editor()->clearFocus();
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* a : host.scope.findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running) return false;
        return true;
    }));
    test::settle();
    // Counts paint events and returns false, so the widgets still receive them.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));  // the last frames land
    // The filter goes only on widgets that exist now, so it is installed after the rows have
    // settled.
    for (auto* w : host.scope.findChildren<QWidget*>()) w->installEventFilter(&counter);
    field->setOptions(full);  // the same options again: nothing to redo
    // Here a timeout is the success: 600 ms must pass without a single paint.
    EXPECT_FALSE(test::spinUntil([&] { return counter.paints > 0; }, std::chrono::milliseconds(600)));
    for (auto* t : host.scope.findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << t->metaObject()->className();
}

// Feeds the meter exact times, so that its samples can be computed by hand. The level read at a
// tick applies to each sample which that tick takes.
TEST(VoiceWaveform, SamplesOnAFixedGridAndFormatsTime) {
    core::SoundLevel level;
    TovikVoiceWaveform meter(&level, Qt::black, Qt::red, Qt::gray);
    // Ticks must come from the test alone; one from the timer would bring in real time.
    meter.stopTicker();
    level.setValue(1);
    meter.onTick(90000);
    EXPECT_EQ(meter.samples().back(), 1);
    level.setValue(0);
    // Ten samples of silence follow the full one, and each keeps 0.55 of the last: 0.55^10 is
    // about 0.0025.
    for (int i = 2; i <= 11; ++i) meter.onTick(90000 * i);
    EXPECT_NEAR(meter.samples().back(), std::pow(0.55, 10), 1e-9);
    // A frame a second late takes every missed sample at once.
    level.setValue(0.5);
    // The tick is at 1990000 and the last sample at 990000, so 11 whole intervals of 90000 fit in.
    // The first rises to 0.5 at once and the rest stay there.
    meter.onTick(90000 * 11 + 1000000);
    int halves = 0;
    for (double s : meter.samples()) halves += s == 0.5;
    EXPECT_EQ(halves, 11);
    EXPECT_EQ(TovikVoiceWaveform::format(59), "0:59");
    EXPECT_EQ(TovikVoiceWaveform::format(60), "1:00");
    EXPECT_EQ(TovikVoiceWaveform::format(600), "10:00");
    meter.setAnimationsDisabled(true);
    // This tick lies halfway between two samples, where the phase would be 0.5 with animations on.
    meter.onTick(90000 * 30 + 45000);
    EXPECT_EQ(meter.scrollPhase(), 0);
}

// Uses the components without a host or theme, so only their own rules for size, form and eliding
// are checked.
TEST(PromptComponents, RoundActionGlyphSizeAndSendForms) {
    PromptRoundAction own("t", {}, 34, Qt::transparent, Qt::black, TovikIcon::material(0xe145).withSize(22));
    EXPECT_EQ(own.glyphSize(), 22);
    PromptRoundAction scaled("t", {}, 34, Qt::transparent, Qt::black, TovikIcon::material(0xe145));
    // Without a size of its own the glyph takes 0.46 * 34 = 15.64.
    EXPECT_DOUBLE_EQ(scaled.glyphSize(), 0.46 * 34);
    scaled.click();  // no action: nothing
    PromptSendButton send;
    // Text is present too, but responding takes precedence and gives the stop form.
    send.setState(true, true);
    EXPECT_EQ(send.form(), PromptSendButton::Form::stop);
    send.setState(false, false);
    EXPECT_EQ(send.toolTip(), "Voice mode");
    PromptAttachmentFileChip longName(QString(60, 'w'), {});
    EXPECT_TRUE(longName.isNameElided());
    // The limit is 180 px, of which the name may take 140; sixty wide letters have to be cut to
    // fit.
    EXPECT_LE(longName.sizeHint().width(), 10 + 18 + 6 + 140 + 6);
}

// The bar keeps its own selection while its caller also passes one. The test calls the callbacks
// found in the field's options, which takes the same path as a choice made in the field.
TEST(PromptBar, ReportsEverySelectionAndKeepsItsOwn) {
    QTextDocument doc;
    QStringList events;
    TovikPromptField::Options o;
    o.onSubmitted = [](const QString&) {};
    o.shortcuts = {kPhoto};
    o.filters = {kSearch, kPlain};
    o.onShortcutSelected = [&](const TovikPromptShortcut& s) { events << "shortcut " + s.id; };
    o.onShortcutCleared = [&](const QString& id) { events << "cleared " + id; };
    o.onFilterSelected = [&](const TovikPromptFilter& f) { events << "filter " + f.id; };
    o.onFilterCleared = [&] { events << "filter cleared"; };
    o.selectedFilterId = "plain";
    auto* bar = new TovikPromptBar(&doc, o);
    Host host(bar);
    EXPECT_EQ(bar->field()->options().selectedFilterId, "plain");
    // The bar's callback does two things: it stores the new selection, which changes the hint, and
    // it passes the event on to the caller's own callback.
    bar->field()->options().onFilterSelected(kSearch);
    EXPECT_EQ(bar->selectedFilterId(), "search");
    EXPECT_EQ(bar->field()->effectiveHintText(), "Search the web for...");
    bar->setOptions(o);  // unchanged caller id: the sheet's choice stays
    EXPECT_EQ(bar->selectedFilterId(), "search");
    o.selectedFilterId.reset();
    bar->setOptions(o);  // a changed id replaces it
    EXPECT_EQ(bar->selectedFilterId(), std::nullopt);
    bar->field()->options().onShortcutSelected(kPhoto);
    // Only the shortcut's chip is left, because the filter was reset by the caller just before.
    EXPECT_EQ(bar->field()->chips().size(), 1);
    bar->field()->options().onShortcutCleared("photo");
    bar->field()->options().onFilterCleared();
    // Selections set through the options, such as the initial "plain" and the later reset, are not
    // reported; only those made through the callbacks are listed.
    EXPECT_EQ(events, (QStringList{"filter search", "shortcut photo", "cleared photo", "filter cleared"}));

    o.filters.clear();
    bar->setOptions(o);
    // The caller's filter callbacks are still set in o, but without filters the bar must hand the
    // field empty ones.
    EXPECT_FALSE(bar->field()->options().onFilterSelected);
    EXPECT_FALSE(bar->field()->options().onFilterCleared);
}

}  // namespace
