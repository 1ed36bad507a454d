// The contact form offscreen against a local service: the empty form's errors and focus, the
// accepted characters, the country picked, the pairs by width, the back button by place, and the
// thank-you that closes after its wait (an injected clock).
#include "features/contact/presentation/contact_page.h"
#include "core/network/api_client.h"
#include "features/contact/data/contact_repository_impl.h"
#include "features/contact/presentation/contact_cubit.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/country/tovik_country_phone_field.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/country/country_catalog.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace tovik::contact {
namespace {

using backend::BackendResponse;

struct ContactPageFixture : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<ContactCubit> cubit;
    std::unique_ptr<ui::AppTheme> root;
    std::shared_ptr<bool> released = std::make_shared<bool>(false);
    bool waiting = false;

    void SetUp() override { ASSERT_NE(server.listen(), 0); }
    void TearDown() override {
        root.reset();
        if (cubit) cubit->close();
    }
    void open(int width, bool embedded) {
        root.reset();
        auto client = test::uncachedApiClient(server.baseUrl());
        cubit = std::make_shared<ContactCubit>(
            std::make_shared<SubmitContactLead>(std::make_shared<ContactRepositoryImpl>(client)));
        ContactPageHooks hooks;
        auto released = this->released;
        bool* waiting = &this->waiting;
        hooks.thankYouWait = [released, waiting]() -> QCoro::Task<void> {
            *waiting = true;
            while (!*released) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        hooks.pickCountry =
            [](QWidget*, std::optional<ui::CountryInfo>) -> QCoro::Task<std::optional<ui::CountryInfo>> {
            co_return ui::CountryCatalog::byIso2(QStringLiteral("IN"));
        };
        root = std::make_unique<ui::AppTheme>(makeContactPage(cubit, embedded, hooks));
        root->resize(width, 1400);
        root->show();
        test::settle();
    }
    template <class T = QWidget>
    T* find(const char* name) {
        for (T* w : root->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root.get())) return w;
        return nullptr;
    }
    ui::TovikInputField* field(const char* name) { return find<ui::TovikInputField>(name); }
    void type(const char* name, const QString& text) {
        auto* f = name == QByteArray("contact-phone") ? find<ui::TovikCountryPhoneField>(name)->input()
                                                      : field(name);
        f->editor()->setFocus();
        QTest::keyClicks(f->editor(), text);
    }
    void click(const char* name) {
        test::settle();  // a button made by the last state is shown from the event loop
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        test::settle();
    }
    void submit() {
        click("contact-submit");
        test::settle();
    }
};

}  // namespace

TEST_F(ContactPageFixture, TheEmptyFormMarksEveryFieldAndSendsNothing) {
    open(1000, false);
    submit();
    for (const char* name :
         {"contact-first-name", "contact-last-name", "contact-job-title", "contact-company", "contact-email",
          "contact-budget", "contact-country", "contact-comment"})
        EXPECT_TRUE(field(name)->errorText().has_value()) << name;
    EXPECT_TRUE(find<ui::TovikCountryPhoneField>("contact-phone")->input()->errorText().has_value());
    EXPECT_TRUE(field("contact-first-name")->editor()->hasFocus());
    // Only the data consent is required: the one to other communications shows no error.
    QStringList consentErrors;
    for (auto* e : root->findChildren<QWidget*>("contact-consent-error"))
        if (e->isVisibleTo(root.get())) consentErrors << e->parentWidget()->objectName();
    EXPECT_EQ(consentErrors, QStringList{"contact-consent-data"});
    EXPECT_TRUE(server.requestsTo("/app/generate_lead").isEmpty());

    // Accepted characters, the budget's rules and the phone of the United States.
    type("contact-first-name", "Ada 2.!");
    EXPECT_EQ(field("contact-first-name")->text(), "Ada ");
    type("contact-budget", "0");
    EXPECT_EQ(field("contact-budget")->errorText(),
              QStringLiteral("Please enter valid monthly search budget"));
    field("contact-budget")->setText({});
    type("contact-budget", "1234567890");
    EXPECT_EQ(field("contact-budget")->text(), "123456789");
    auto* phone = find<ui::TovikCountryPhoneField>("contact-phone");
    EXPECT_TRUE(phone->validate("202555012").has_value());
    EXPECT_FALSE(phone->validate("2025550123").has_value());

    // Choosing a country fills the field and shows the errors that remain.
    field("contact-country")->editor()->setFocus();
    QTest::mouseClick(field("contact-country")->editor(), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return field("contact-country")->text() == "India"; }));
    EXPECT_FALSE(field("contact-country")->errorText().has_value());
    EXPECT_TRUE(field("contact-comment")->errorText().has_value());
}

// The form made anew across the 600 px bound starts from what the person chose: the phone's
// country (its number is checked against it) and the region.
TEST_F(ContactPageFixture, ChosenCountriesOutliveAWidthSwitch) {
    open(1000, false);
    auto* phone = find<ui::TovikCountryPhoneField>("contact-phone");
    test::runSync(phone->pickCountry());
    ASSERT_EQ(phone->country().iso2(), "IN");
    QTest::mouseClick(field("contact-country")->editor(), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return field("contact-country")->text() == "India"; }));

    root->resize(500, 1400);
    test::settle();
    ASSERT_NE(find<QWidget>("contact-compact"), nullptr);
    phone = find<ui::TovikCountryPhoneField>("contact-phone");
    EXPECT_EQ(phone->country().iso2(), "IN");
    EXPECT_EQ(field("contact-country")->text(), "India");
}

TEST_F(ContactPageFixture, PairsByWidthAndTheBackButtonByPlace) {
    const struct {
        int width;
        bool embedded;
        bool sideBySide;
        bool back;
    } cases[] = {{1000, true, true, false}, {1000, false, true, true}, {560, true, false, true}};
    for (const auto& c : cases) {
        open(c.width, c.embedded);
        auto* row = find("contact-field-row");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->findChild<QWidget*>("contact-first-name")->y() ==
                      row->findChild<QWidget*>("contact-last-name")->y(),
                  c.sideBySide)
            << c.width;
        EXPECT_EQ(find<ui::TovikAppBar>("contact-bar")->shownLeading() != nullptr, c.back)
            << c.width << c.embedded;
    }
}

TEST_F(ContactPageFixture, ASentLeadThanksThenLeavesAndARefusalShowsItsMessage) {
    open(1000, true);
    const auto fill = [&](const QString& company) {
        for (auto* f : root->findChildren<ui::TovikInputField*>()) f->setText({});
        type("contact-first-name", "Ada");
        type("contact-last-name", "Byron");
        type("contact-job-title", "Chief");
        type("contact-company", company);
        type("contact-email", "ada@engines.com");
        type("contact-phone", "2025550123");
        type("contact-budget", "2500");
        QTest::mouseClick(field("contact-country")->editor(), Qt::LeftButton);
        test::spinUntil([&] { return field("contact-country")->text() == "India"; });
        field("contact-comment")->setText(QStringLiteral("Hello"));
    };
    fill("Refused Co");
    submit();
    EXPECT_TRUE(server.requestsTo("/app/generate_lead").isEmpty());  // consents missing
    click("contact-consent-communications");
    click("contact-consent-data");
    server.enqueue(
        "POST", "/app/generate_lead",
        BackendResponse::json({{"success", true}, {"data", {{"status", false}}}, {"message", " Known "}}));
    submit();
    ASSERT_TRUE(test::spinUntil([&] {
        auto* bar = ui::TovikSnackBar::current(find("contact-form"));
        return bar && bar->message() == "Known";
    }));
    EXPECT_EQ(field("contact-first-name")->text(), "Ada");  // kept after a failure

    server.enqueue("POST", "/app/generate_lead",
                   BackendResponse::json({{"success", true}, {"data", {{"status", true}}}}));
    submit();
    ASSERT_TRUE(test::spinUntil([&] { return waiting; }));
    ASSERT_EQ(ui::ModalRoute::routesOf(root.get()).size(), 1);  // the thank-you stays while the clock runs
    const Json lead = *server.requestsTo("/app/generate_lead").last().json;
    EXPECT_EQ(lead["country"], "India");
    EXPECT_EQ(lead["monthly_search_budget"], 2500);
    EXPECT_EQ(lead["account_type"], "Advertiser");
    *released = true;
    ASSERT_TRUE(test::spinUntil([&] { return ui::ModalRoute::routesOf(root.get()).isEmpty(); }));
}

}  // namespace tovik::contact
