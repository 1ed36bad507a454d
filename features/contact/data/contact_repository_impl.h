#pragma once
#include "features/contact/domain/contact_lead.h"

#include <memory>

namespace tovik::core {
class IApiClient;
}

namespace tovik::contact {

// POST "app/generate_lead"; accepted when "success" is true and "data" is an object whose
// "status" is true. A refusal throws a Failure with the reply's message; the client's own
// exceptions pass through.
class ContactRepositoryImpl : public ContactRepository {
  public:
    explicit ContactRepositoryImpl(std::shared_ptr<core::IApiClient> client) : _client(std::move(client)) {}
    QCoro::Task<void> submitLead(ContactLead lead) override;

  private:
    std::shared_ptr<core::IApiClient> _client;
};

}  // namespace tovik::contact
