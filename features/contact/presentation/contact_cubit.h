#pragma once
// The contact form's state: the account kind, the two consents, whether the unticked consents
// show their errors, and the one submission at a time.
#include "features/contact/domain/contact_lead.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <memory>
#include <optional>

namespace tovik::contact {

enum class ContactSubmitStatus { idle, submitting, success, failure };

struct ContactState {
    ContactUserType userType = ContactUserType::advertiser;
    bool agreedToCommunications = false;
    bool agreedToDataProcessing = false;
    bool showConsentErrors = false;
    ContactSubmitStatus status = ContactSubmitStatus::idle;
    QString errorMessage;
    bool operator==(const ContactState&) const = default;
};

class ContactCubit : public Cubit<ContactState> {
  public:
    explicit ContactCubit(std::shared_ptr<SubmitContactLead> submitLead);
    ~ContactCubit() override;

    void selectUserType(ContactUserType type);
    void setAgreedToCommunications(bool on);
    void setAgreedToDataProcessing(bool on);
    // No lead: the form did not validate. Either way a missing consent turns the errors on.
    QCoro::Task<void> submit(std::optional<ContactLead> lead);

  private:
    std::shared_ptr<SubmitContactLead> _submitLead;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::contact
