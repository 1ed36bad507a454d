// Renders each piece of the composer in the three themes at 1x and 2x into
// <build>/screenshots/<component>-<theme>-<scale>.png for people to look at.
#include "prompt_test_support.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/prompt/prompt_components.h"
#include "ui_kit/prompt/prompt_painters.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_reveal_sheet.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/tests/screenshot_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

using namespace tovik;
using namespace tovik::ui;

namespace {

// The page argument is dropped and the page itself handed back unwrapped, as the builders below
// need just the column. The builder is captured by reference, so it has to stay alive until
// shootInThemes is done with it.
void shoot(const QString& name, QSize size, const std::function<void(QVBoxLayout*)>& build) {
    shootInThemes(
        name, size, [](QWidget* page) { return page; },
        [&](QWidget*, QVBoxLayout* column) { build(column); });
}

// Each call writes the same pixels to the same path, so the pictures that use it can call this
// repeatedly and get an identical image.
QString sampleImage() {
    const QString path = QDir::temp().filePath("tovik-prompt-sample.png");
    QImage img(400, 300, QImage::Format_RGB32);
    // Red runs from 60 to 193 and green from 90 to 189, so no channel passes 255 and the gradient
    // shows how the image is scaled or cropped.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) img.setPixel(x, y, qRgb(60 + x / 3, 90 + y / 3, 200));
    img.save(path);
    return path;
}

// The trailing stretch takes the spare width, which keeps the widgets at the left. The returned
// row has no parent until the caller adds it to a layout.
QWidget* row(std::initializer_list<QWidget*> ws) {
    auto* w = new QWidget;
    auto* l = ui::hbox(w, 10);
    for (QWidget* c : ws) l->addWidget(c);
    l->addStretch(1);
    return w;
}

const TovikPromptShortcut kShortcuts[] = {{"camera", "Take photo", "", ""}, {"file", "Upload file", "", ""}};

}  // namespace

// The first argument of shoot() becomes part of the file name, so two calls must not share one or
// the later pictures replace the earlier.
TEST(PromptScreenshots, EveryComponentInEveryTheme) {
    // Static because the fields work on the caller's document, which must outlive them, and
    // because captureless lambdas can then refer to it. `multi` is left empty, so that picture has
    // no typed text.
    static QTextDocument empty, typed, multi;
    typed.setPlainText("How tall is the Eiffel tower?");
    shoot("prompt-field", QSize(520, 200), [](QVBoxLayout* c) {
        TovikPromptField::Options o;
        o.shortcuts = {kShortcuts[0], kShortcuts[1]};
        o.onShortcutSelected = [](const TovikPromptShortcut&) {};
        o.onShortcutCleared = [](const QString&) {};
        // Keeps startHintCycle() from starting its timer, so the hint can't change while the
        // pictures are being taken.
        o.animateHints = false;
        c->addWidget(new TovikPromptField(&empty, o));
    });
    shoot("prompt-field-typed", QSize(520, 200), [](QVBoxLayout* c) {
        TovikPromptField::Options o;
        o.onShortcutSelected = [](const TovikPromptShortcut&) {};
        o.onShortcutCleared = [](const QString&) {};
        c->addWidget(new TovikPromptField(&typed, o));
    });
    shoot("prompt-field-attachments", QSize(520, 320), [](QVBoxLayout* c) {
        TovikPromptField::Options o;
        o.filters = {{"search", "Web search", QString("Fresh answers"), "Search the web for...", "", {}}};
        // Has to equal a filter's id for selectedFilter() to find it. A selected filter with a
        // hint also outranks the image and document hints.
        o.selectedFilterId = "search";
        o.onFilterCleared = [] {};
        o.imagePath = sampleImage();
        o.onRemoveImage = [] {};
        o.documentName = "quarterly-report-final-version.pdf";
        o.onRemoveDocument = [] {};
        o.contextLabel = "Previous answer";
        o.onRemoveContext = [] {};
        o.isResponding = true;
        o.onShortcutSelected = [](const TovikPromptShortcut&) {};
        o.onShortcutCleared = [](const QString&) {};
        c->addWidget(new TovikPromptField(&multi, o));
    });
    shoot("prompt-field-listening", QSize(520, 160), [](QVBoxLayout* c) {
        auto speech = std::make_shared<test_support::FakeSpeech>();
        // Registered before the field is built, because its constructor asks the locator for the
        // cubit. A factory suits it, since each field closes its cubit when destroyed.
        locator().registerFactory<core::PromptSpeechCubit>(
            [speech] { return std::make_shared<core::PromptSpeechCubit>(speech); });
        locator().registerSingleton<core::AppPermissionService>(
            std::make_shared<core::PermissionHandlerService>());
        static QTextDocument spoken;
        TovikPromptField::Options o;
        o.onShortcutSelected = [](const TovikPromptShortcut&) {};
        o.onShortcutCleared = [](const QString&) {};
        o.alwaysShowSend = true;
        auto* field = new TovikPromptField(&spoken, o);
        c->addWidget(field);
        test::runSync(field->dictate());
        // The picture is of the waveform, so the event loop runs until the field has one.
        test::spinUntil([&] { return field->waveform() != nullptr; });
        // The field already fetched its cubit; clearing the locator lets the next build register
        // afresh and leaves nothing for later tests.
        locator().reset();
    });
    shoot("prompt-chips-and-buttons", QSize(520, 200), [](QVBoxLayout* c) {
        c->addWidget(row({new PromptChip(
                              "Web search", [] {}, TovikIcon::material(0xe8b6), std::nullopt, "Remove"),
                          new PromptAttachmentFileChip("notes.pdf", [] {}),
                          new PromptAttachmentThumbnail(sampleImage(), [] {})}));
        auto* a = new PromptSendButton;
        a->setState(true, false);
        auto* b = new PromptSendButton;
        b->setState(false, true);
        c->addWidget(row({a, b, new PromptSendButton, new PromptMicButton({})}));
    });
    shoot("prompt-waveform-and-mic", QSize(520, 120), [](QVBoxLayout* c) {
        static core::SoundLevel level;
        auto* meter = new TovikVoiceWaveform(&level, Qt::black, Qt::red, Qt::gray);
        // Real ticks would make the bars depend on timing, so the ticker is stopped and ticks are
        // fed by hand.
        meter->stopTicker();
        for (int i = 1; i <= 130; ++i) {
            // Stays within 0 to 1 and repeats about every 19 ticks, so 130 ticks draw nearly seven
            // waves. The level is set before the tick that goes with it.
            level.setValue(0.5 + 0.5 * std::sin(i / 3.0));
            meter->onTick(qint64(i) * 90000);
        }
        meter->stopTicker();
        auto* mic = new PromptMicButton({});
        mic->setColors(Qt::black, Qt::white, Qt::black);
        mic->setListening(true);
        c->addWidget(row({mic}));
        c->addWidget(meter);
    });
    shoot("prompt-reveal-sheet", QSize(520, 320), [](QVBoxLayout* c) {
        // One filter has a description and a colour and the other has neither, so both forms of an
        // entry are drawn.
        QList<TovikPromptFilter> filters = {
            {"search", "Web search", QString("Fresh answers from the web"), "", "", QColor(0x2E, 0x7D, 0x32)},
            {"image", "Create image", std::nullopt, "", "", {}},
        };
        c->addWidget(new TovikRevealSheet(
            filters, {kShortcuts[0], kShortcuts[1]}, [](const TovikRevealSelection&) {}, c->parentWidget()));
    });
}
