#pragma once
// The contact form's consent texts, made once from the brand domain (EnvConfig::extension).
#include <QString>

namespace tovik::contact {

const QString& contactConsentCommunications();  // "I agree to receive other communications from …"
const QString& contactConsentDataProcessing();  // "I agree to allow … to store and process my personal data.*"
const QString& contactPrivacyParagraph();       // "… is committed to protecting and respecting your privacy, …"

}  // namespace tovik::contact
