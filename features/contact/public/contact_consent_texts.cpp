/*
 * Builds the form's consent wording around the brand name, keeping each text in a function-local
 * static that is made on the first call and returned by reference from then on, so the name has to
 * be settled before that call and a later change does not show.
 */
#include "features/contact/public/contact_consent_texts.h"

#include "core/network/api_url.h"

namespace tovik::contact {

const QString& contactConsentCommunications() {
    static const QString t = QStringLiteral("I agree to receive other communications from ") + core::EnvConfig::extension();
    return t;
}

const QString& contactConsentDataProcessing() {
    // The asterisk matches ContactCubit::submit, which sends nothing without this consent.
    static const QString t = QStringLiteral("I agree to allow ") + core::EnvConfig::extension() +
                             QStringLiteral(" to store and process my personal data.*");
    return t;
}

const QString& contactPrivacyParagraph() {
    static const QString t =
        core::EnvConfig::extension() +
        QStringLiteral(" is committed to protecting and respecting your privacy, and we\u2019ll only use your personal "
                       "information to administer your account and to provide the products and services you requested "
                       "from us. From time to time, we would like to contact you about our products and services, as "
                       "well as other content that may be of interest to you. If you consent to us contacting you for "
                       "this purpose, please tick below to say how you would like us to contact you:");
    return t;
}

}  // namespace tovik::contact
