// Terms and Privacy as a person opens them, in the whole application: from Settings (signed in)
// and from the sign-in page's footer, each shows its page with its content and a Back that leaves
// it (Settings pushed an argument the route did not read: an empty page with no way back).
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QLabel>

namespace tovik::app {
namespace {

struct LegalPagesApp : BootFixture {
    // The shown web page once it holds its content, then Back: the page before is shown again.
    void expectPageWithBack(const QString& title, const QString& before) {
        ui::AppWebViewPage* page = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            page = test::shownOf<ui::AppWebViewPage>(window.get());
            return page && page->html() && !page->html()->isEmpty();
        })) << title.toStdString()
            << " shows no content";
        EXPECT_EQ(page->args().title, title);
        test::saveShot(window.get(), QStringLiteral("legal"), title + QLatin1Char('-') + before.mid(1));
        QAbstractButton* back = test::buttonOf(page, QStringLiteral("Back"));
        ASSERT_NE(back, nullptr) << "no way back from " << title.toStdString();
        back->click();
        ASSERT_TRUE(test::spinUntil([&] { return core::AppRouter::router()->location() == before; }));
    }
};

TEST_F(LegalPagesApp, TermsAndPrivacyFromSettingsAndFromTheSignInFooter) {
    bootShown({1280, 860});
    core::AppRouter::router()->push("/login");
    test::settle();
    for (const auto& [link, title] :
         {std::pair{"Terms of Use", "Terms"}, std::pair{"Privacy Policy", "Privacy"}}) {
        QAbstractButton* b = test::buttonOf(window.get(), QString::fromLatin1(link));
        ASSERT_NE(b, nullptr) << link;
        b->click();
        ASSERT_NO_FATAL_FAILURE(expectPageWithBack(QString::fromLatin1(title), QStringLiteral("/login")));
    }
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/home"; }));
    core::AppRouter::router()->push("/settings-main");
    for (const QString& title : {QStringLiteral("Terms"), QStringLiteral("Privacy")}) {
        QAbstractButton* tile = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (tile = test::buttonOf(window.get(), title)); }))
            << title.toStdString();
        tile->click();
        ASSERT_NO_FATAL_FAILURE(expectPageWithBack(title, QStringLiteral("/settings-main")));
    }
}

// The agreement under the wide sign-in and sign-up forms: every piece of it shown whole (the
// sign-up's longer lead had squeezed both links into clipped labels, "erms of Us"), none over
// another, the links inside the form's column, and the line reading as one sentence: the links
// as wide as their words, so that " and " and "." keep the spacing of the text around them
// (padding around each link had read "Terms of Use  and  Privacy Policy .").
TEST_F(LegalPagesApp, TheAgreementShowsItsLinksWholeOnTheWideSignInAndSignUpPages) {
    bootShown({1400, 900});
    for (const char* route : {"/login", "/sign-up"}) {
        SCOPED_TRACE(route);
        core::AppRouter::router()->push(route);
        test::settle();
        QList<QWidget*> pieces;
        for (const char* link : {"Terms of Use", "Privacy Policy"}) {
            QAbstractButton* b = test::buttonOf(window.get(), QString::fromLatin1(link));
            ASSERT_NE(b, nullptr) << link;
            pieces.append(b);
        }
        QWidget* line = pieces.front()->parentWidget();
        for (auto* label : line->findChildren<QLabel*>())
            if (label->isVisible()) pieces.append(label);
        ASSERT_GE(pieces.size(), 5);  // the lead, the two links, " and " and "."
        for (int i = 0; i < 2; ++i) {
            auto* link = static_cast<QAbstractButton*>(pieces[i]);
            EXPECT_LE(link->width() - link->fontMetrics().horizontalAdvance(link->text()), 1)
                << link->text().toStdString() << " has room around its word";
            QWidget* next = nullptr;
            for (QWidget* other : pieces)
                if (other->y() == link->y() && other->x() > link->x() && (!next || other->x() < next->x()))
                    next = other;
            ASSERT_NE(next, nullptr) << link->text().toStdString() << " ends its line";
            EXPECT_LE(next->x() - link->geometry().right() - 1, 0)
                << "a gap after " << link->text().toStdString();
        }
        const QRect column(QPoint(0, 0), line->size());
        for (int i = 0; i < pieces.size(); ++i) {
            QWidget* w = pieces[i];
            const QString text = w->property("text").toString();
            SCOPED_TRACE(text.toStdString());
            EXPECT_GE(w->width(), w->sizeHint().width());
            EXPECT_TRUE(column.contains(w->geometry())) << "outside the form's column";
            for (int j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(w->geometry().intersects(pieces[j]->geometry()))
                    << "over " << pieces[j]->property("text").toString().toStdString();
        }
        test::saveShot(window.get(), QStringLiteral("legal"),
                       QStringLiteral("agreement-") + QString::fromLatin1(route + 1));
        core::AppRouter::router()->go(QStringLiteral("/home"));
        test::settle();
    }
}

}  // namespace
}  // namespace tovik::app
