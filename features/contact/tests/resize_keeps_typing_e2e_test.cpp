// In the whole application against the stand-in: what a person typed into a page's fields stays
// there while the window is resized across the page's width classes (each a view made anew): the
// contact form, whose lead sent after that carries it, the store search and the withdrawal form.
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/signed_in_walkthrough.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/forms/tovik_input_field.h"

#include <QAbstractButton>
#include <QTest>

namespace tovik::app {
namespace {

struct ResizeKeepsTyping : PersonFixture {
    ui::TovikInputField* field(const QString& name) {
        return test::firstShown<ui::TovikInputField>(window.get(), name);
    }
    void type(const QString& name, const QString& text) {
        auto* f = field(name);
        ASSERT_NE(f, nullptr) << name.toStdString();
        f->editor()->setFocus();
        QTest::keyClicks(f->editor(), text);
    }
    void resizeTo(int width) {
        window->resize(width, 800);
        test::settle();
        QTest::qWait(50);
        test::settle();
    }
};

}  // namespace

TEST_F(ResizeKeepsTyping, TheContactFormAndTheLeadItSends) {
    bootSignedIn(*this, {1280, 800});
    core::AppRouter::router()->go("/settings-main/contact");
    ASSERT_TRUE(test::spinUntil([&] { return field(QStringLiteral("contact-first-name")) != nullptr; }));
    const std::pair<const char*, const char*> typed[] = {
        {"contact-first-name", "Ada"},          {"contact-last-name", "Lovelace"},
        {"contact-job-title", "Analyst"},       {"contact-company", "Engines Ltd"},
        {"contact-email", "ada@engines.com"},   {"contact-phone-number", "2025550123"},
        {"contact-budget", "2500"},             {"contact-comment", "Ads on the answers page"},
    };
    for (const auto& [name, text] : typed) ASSERT_NO_FATAL_FAILURE(type(QString::fromLatin1(name), QString::fromLatin1(text)));
    // What the country picker writes into its field.
    field(QStringLiteral("contact-country"))->setText(QStringLiteral("Portugal"));
    press(QStringLiteral("contact-consent-communications"));
    press(QStringLiteral("contact-consent-data"));

    // Medium, compact (the pairs stacked), and wide again: each a form made anew.
    for (const int width : {800, 560, 1280}) {
        SCOPED_TRACE(width);
        resizeTo(width);
        for (const auto& [name, text] : typed) {
            auto* f = field(QString::fromLatin1(name));
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->text().toStdString(), text) << name;
        }
        EXPECT_EQ(field(QStringLiteral("contact-country"))->text(), QStringLiteral("Portugal"));
    }

    press(QStringLiteral("contact-submit"));
    ASSERT_TRUE(test::spinUntil([&] { return !backend.requestsTo(QStringLiteral("/app/generate_lead"), "POST").isEmpty(); }));
    const Json lead = backend.requestsTo(QStringLiteral("/app/generate_lead"), "POST").constFirst().json.value_or(Json());
    EXPECT_EQ(lead.value("fname", ""), "Ada");
    EXPECT_EQ(lead.value("company", ""), "Engines Ltd");
    EXPECT_EQ(lead.value("phone", ""), "2025550123");
    EXPECT_EQ(lead.value("monthly_search_budget", 0), 2500);
    EXPECT_EQ(lead.value("country", ""), "Portugal");
    EXPECT_EQ(lead.value("comment", ""), "Ads on the answers page");
    EXPECT_EQ(lead.value("is_quorvex_personal_data", false), true);
}

TEST_F(ResizeKeepsTyping, TheStoreSearchAndTheWithdrawalForm) {
    bootSignedIn(*this, {1280, 800});
    const std::pair<const char*, const char*> fields[] = {
        {"/deals", "deals-search-field"},
        {"/settings-main/withdraw", "withdraw-receiver"},
    };
    for (const auto& [route, name] : fields) {
        SCOPED_TRACE(route);
        resizeTo(1280);
        core::AppRouter::router()->go(route);
        ASSERT_TRUE(test::spinUntil([&] { return field(QString::fromLatin1(name)) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(type(QString::fromLatin1(name), QStringLiteral("ada")));
        for (const int width : {800, 560, 1280}) {
            resizeTo(width);
            auto* f = field(QString::fromLatin1(name));
            ASSERT_NE(f, nullptr) << width;
            EXPECT_EQ(f->text(), QStringLiteral("ada")) << width;
        }
    }
}

}  // namespace tovik::app
