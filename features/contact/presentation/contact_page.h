#pragma once
// The contact form: nine fields, the account kind, two consents and Submit, inside its own
// service scope. A success thanks the person for two seconds, then leaves the page.
#include <QWidget>

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::ui {
class CountryInfo;
}

namespace tovik::contact {

class ContactCubit;

struct ContactPageHooks {
    // The thank-you's wait (two seconds) and the country question (of the region and of the
    // phone); tests replace them.
    std::function<QCoro::Task<void>()> thankYouWait;
    std::function<QCoro::Task<std::optional<ui::CountryInfo>>(QWidget*, std::optional<ui::CountryInfo>)> pickCountry;
};

QWidget* makeContactPage(std::shared_ptr<ContactCubit> cubit, bool embedded, ContactPageHooks hooks = {});

}  // namespace tovik::contact
