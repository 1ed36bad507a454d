/*
 * Holds the form's choices and runs one submission at a time. The setters copy the state, change
 * one value and emit it; submit checks the consent, emits submitting, awaits the use case and
 * emits success or failure. Because the cubit may end during that wait, submit tests a lifetime
 * token before it touches a member again.
 */
#include "features/contact/presentation/contact_cubit.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "platform/locator/service_locator.h"

#include <chrono>

namespace tovik::contact {

ContactCubit::ContactCubit(std::shared_ptr<SubmitContactLead> submitLead)
    : Cubit(ContactState{}), _submitLead(std::move(submitLead)) {}

ContactCubit::~ContactCubit() {
    _lifetime.end();
}

void ContactCubit::selectUserType(ContactUserType type) {
    ContactState s = state();
    s.userType = type;
    emitState(s);
}

void ContactCubit::setAgreedToCommunications(bool on) {
    ContactState s = state();
    s.agreedToCommunications = on;
    emitState(s);
}

void ContactCubit::setAgreedToDataProcessing(bool on) {
    ContactState s = state();
    s.agreedToDataProcessing = on;
    emitState(s);
}

QCoro::Task<void> ContactCubit::submit(std::optional<ContactLead> lead) {
    if (state().status == ContactSubmitStatus::submitting || isClosed()) co_return;
    // Only the consent to store and process the data gates the request: the one to other
    // communications is the person's choice (its text offers to unsubscribe at any time).
    if (!lead || !state().agreedToDataProcessing) {
        ContactState s = state();
        s.showConsentErrors = true;
        emitState(s);
        co_return;
    }
    // Taken before the wait; the coroutine frame keeps it, so it can be read after the cubit is
    // gone.
    const auto alive = _lifetime.token();
    ContactState sending = state();
    sending.showConsentErrors = false;
    sending.status = ContactSubmitStatus::submitting;
    emitState(sending);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> call = _submitLead->call(*lead);
        co_await call;
    } catch (const core::Failure& f) {
        failure = f.message();
    } catch (const core::ApiException& e) {
        failure = e.toString();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        // An empty text still fills the optional, so an unknown exception counts as a failure and
        // gets the general message below.
        failure = QString();
    }
    if (!alive.alive() || isClosed()) co_return;
    // Read afresh, so that choices changed during the wait are kept.
    ContactState done = state();
    if (failure) {
        QString text = *failure;
        const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
        // The marker is 11 characters long: "Exception: Bad email" becomes "Bad email".
        if (at >= 0) text.remove(at, 11);
        text = text.trimmed();
        done.status = ContactSubmitStatus::failure;
        done.errorMessage = text.isEmpty() ? QStringLiteral("Something went wrong. Please try again.") : text;
    } else {
        done.status = ContactSubmitStatus::success;
    }
    emitState(done);
}

}  // namespace tovik::contact
