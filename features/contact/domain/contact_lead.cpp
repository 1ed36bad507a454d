/*
 * Turns a contact lead into the JSON object that is sent, with the account type as its display
 * label and the budget and consents as native JSON values.
 */
#include "features/contact/domain/contact_lead.h"

#include "platform/json/json.h"

namespace tovik::contact {

QString contactUserTypeLabel(ContactUserType type) {
    // Any value other than publisher, the default included, gives "Advertiser".
    return type == ContactUserType::publisher ? QStringLiteral("Publisher") : QStringLiteral("Advertiser");
}

Json contactLeadToJson(const ContactLead& l) {
    Json o = Json::object();
    const auto text = [](const QString& s) { return Json(json::toStdString(s)); };
    // Each key is set even when its field is empty.
    o["email"] = text(l.email);
    o["fname"] = text(l.firstName);
    o["lname"] = text(l.lastName);
    o["job_title"] = text(l.jobTitle);
    o["phone"] = text(l.phone);
    o["company"] = text(l.company);
    o["monthly_search_budget"] = l.monthlySearchBudget;
    o["country"] = text(l.country);
    o["comment"] = text(l.comment);
    o["account_type"] = text(contactUserTypeLabel(l.userType));
    o["is_quorvex_subscribe"] = l.agreedToCommunications;
    o["is_quorvex_personal_data"] = l.agreedToDataProcessing;
    return o;
}

}  // namespace tovik::contact
