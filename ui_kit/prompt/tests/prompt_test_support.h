/*
 * Supplies a speech input whose callbacks the test fires itself, and a window that puts a widget
 * under a theme and shows it at once. A test reads the callbacks from FakeSpeech after start() has
 * run, as they are empty before that.
 */
#pragma once

#include "core/permissions/app_permissions.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QVBoxLayout>

namespace tovik::ui::test_support {

// A speech input the test drives.
struct FakeSpeech : core::SpeechInput {
    OnResult onResult;
    OnDone onDone;
    OnError onError;
    int starts = 0, stops = 0;
    // Finishes without suspending and ignores the level callback. A second start replaces the
    // stored callbacks.
    QCoro::Task<void> start(OnResult r, OnLevel, OnError e, OnDone d) override {
        ++starts;
        onResult = std::move(r);
        onError = std::move(e);
        onDone = std::move(d);
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }
};

// A themed window hosting `content`.
struct Host {
    core::ThemeScope scope;
    explicit Host(QWidget* content, core::ThemeRef theme = core::AppThemes::lightTheme())
        : scope(theme, new AppTheme(wrap(content))) {
        scope.resize(480, 360);
        scope.show();
    }
    static QWidget* wrap(QWidget* content) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(16, 16, 16, 16);
        // Pushes the content to the bottom of the page.
        l->addStretch(1);
        l->addWidget(content);
        return page;
    }
};

}  // namespace tovik::ui::test_support
