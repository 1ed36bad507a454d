#pragma once
// A business's sign-up as an advertiser or publisher: the lead record, its wire form, and the
// repository that sends it.
#include "platform/json/json_fwd.h"

#include <QString>

#include <QCoroTask>

namespace tovik::contact {

enum class ContactUserType { advertiser, publisher };
QString contactUserTypeLabel(ContactUserType type);  // "Advertiser", "Publisher"

struct ContactLead {
    QString firstName, lastName, jobTitle, company, email, phone;
    qint64 monthlySearchBudget = 0;
    QString country, comment;
    ContactUserType userType = ContactUserType::advertiser;
    bool agreedToCommunications = false;
    bool agreedToDataProcessing = false;
    bool operator==(const ContactLead&) const = default;
};

// The lead's object, its keys in the order the service reads them.
Json contactLeadToJson(const ContactLead& lead);

class ContactRepository {
  public:
    virtual ~ContactRepository() = default;
    // Completes when the service accepted the lead; throws otherwise.
    virtual QCoro::Task<void> submitLead(ContactLead lead) = 0;
};

class SubmitContactLead {
  public:
    explicit SubmitContactLead(std::shared_ptr<ContactRepository> repo) : _repo(std::move(repo)) {}
    QCoro::Task<void> call(ContactLead lead) { return _repo->submitLead(std::move(lead)); }

  private:
    std::shared_ptr<ContactRepository> _repo;
};

}  // namespace tovik::contact
