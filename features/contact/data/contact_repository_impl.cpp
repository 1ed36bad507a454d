/*
 * Posts a lead and judges the JSON reply: success is a plain return, and an unaccepted reply
 * becomes a core::Failure with text to show.
 */
#include "features/contact/data/contact_repository_impl.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::contact {

QCoro::Task<void> ContactRepositoryImpl::submitLead(ContactLead lead) {
    const QString fallback = QStringLiteral("Could not submit your request.");
    core::PostOptions o;  // named before the await
    o.body = contactLeadToJson(lead);
    QCoro::Task<Json> posting = _client->post(QStringLiteral("app/generate_lead"), std::move(o));
    const Json reply = co_await posting;
    if (!reply.is_object()) throw core::Failure(fallback);
    const Json* success = json::member(reply, "success");
    const Json* data = json::member(reply, "data");
    const Json* status = data && data->is_object() ? json::member(*data, "status") : nullptr;
    // Both flags must be JSON booleans and true. A reply with success true but data.status false,
    // or with the text "true", counts as refused.
    if (success && success->is_boolean() && success->get<bool>() && status && status->is_boolean() &&
        status->get<bool>())
        co_return;
    const Json* message = json::member(reply, "message");
    if (message && message->is_string()) {
        const QString text = json::asString(*message);
        // A blank message is passed over in favour of the fallback text.
        if (!text.trimmed().isEmpty()) throw core::Failure(text);
    }
    throw core::Failure(fallback);
}

}  // namespace tovik::contact
