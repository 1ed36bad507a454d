/*
 * Supplies the shared set-up and lookups for tests of pages that are built from a state holder.
 * Tests prepare `repo` first, then call open(), which creates a new holder over it, builds and
 * shows the page, and waits for loading to end. Lookups search below `page`, so they are valid
 * only after open().
 */
#pragma once
// A wallet page offscreen over a fake repository: opened at a width, alone or in the settings pane,
// once its state holder has loaded or failed, and what it shows looked up by object name.
#include "features/settings/presentation/widgets/withdrawal_history_section.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace tovik::settings {

// Holder must be constructible from the repository pointer and offer started(), close() and a
// state whose Kind has `initial` and `loading`.
template <typename Repo, typename Holder, QWidget* (*MakePage)(std::shared_ptr<Holder>, bool)>
struct WalletPageFixture : ::testing::Test {
    std::shared_ptr<Repo> repo = std::make_shared<Repo>();
    std::shared_ptr<Holder> cubit;
    std::unique_ptr<ui::AppTheme> root;
    QWidget* page = nullptr;

    void TearDown() override {
        // The widgets go before the holder is closed, so no page is left listening to it.
        root.reset();
        if (cubit) cubit->close();
    }
    void open(int width, bool embedded = false) {
        root.reset();
        cubit = std::make_shared<Holder>(repo);
        page = MakePage(cubit, embedded);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 1000);
        root->show();
        // Started only once the page is shown, and not awaited, so the page also passes through
        // its loading state.
        cubit->started();
        using Kind = typename std::decay_t<decltype(cubit->state())>::Kind;
        test::spinUntil(
            [&] { return cubit->state().kind != Kind::initial && cubit->state().kind != Kind::loading; });
        test::settle();
    }
    template <typename T = QWidget>
    T* find(const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    template <typename T = QWidget>
    QList<T*> shown(const char* name) {
        QList<T*> out;
        for (auto* w : page->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(page)) out << w;
        return out;
    }
    QStringList texts(const char* name) {
        QStringList out;
        for (auto* t : shown<ui::TovikText>(name)) out << t->text();
        return out;
    }
    HistoryPaginationBar* bar() { return find<HistoryPaginationBar>("history-pagination"); }
    void click(QWidget* w) {
        // A fatal assertion leaves only click(); the calling test goes on.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::settle();
    }
};

}  // namespace tovik::settings
