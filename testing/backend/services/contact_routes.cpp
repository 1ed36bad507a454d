// The advertiser and publisher sign-up of the stand-in: "app/generate_lead" checks that the lead
// carries every key with its type and both consents, keeps the leads it accepted (a test reads
// them in the request log) and answers the service's way. A company named "Refused Co" is
// refused with a message, so a page can show a refusal.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/backend/services/rewards_common.h"

namespace tovik::backend {

void registerContactRoutes(Backend& backend, AccountDirectory accounts) {
    backend.route("POST", "/app/generate_lead", [accounts](const BackendRequest& r) {
        if (!accounts.signedIn(r)) return rewards::unauthorised();
        const Json lead = r.json.value_or(Json());
        static const char* texts[] = {"email", "fname", "lname", "job_title", "phone", "company", "country", "comment",
                                      "account_type"};
        bool ok = lead.is_object();
        for (const char* k : texts) ok = ok && lead.contains(k) && lead[k].is_string();
        ok = ok && lead.contains("monthly_search_budget") && lead["monthly_search_budget"].is_number_integer();
        ok = ok && lead.value("is_quorvex_subscribe", false) == true && lead.value("is_quorvex_personal_data", false) == true;
        if (!ok)
            return BackendResponse::json({{"success", false}, {"message", "The lead is incomplete."}});
        if (lead["company"] == "Refused Co")
            return BackendResponse::json(
                {{"success", true}, {"data", {{"status", false}}}, {"message", "  We already know this company.  "}});
        return BackendResponse::json({{"success", true}, {"data", {{"status", true}}}});
    });
}

}  // namespace tovik::backend
