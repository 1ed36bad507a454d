/*
 * Assembles the texts of the About, Security and FAQ pages as plain values. Each article builder
 * cleans the brand name, works out the contact address and fills a list of sections, putting the
 * name into the sentences that mention it. The forms with arguments do the work and those without
 * pass in the build settings, so other values can be used without changing the settings. Nothing
 * is cached here: each call builds a fresh copy that the caller owns.
 */
#include "features/settings/presentation/models/settings_articles.h"

#include "core/network/api_url.h"
#include "platform/text/trim.h"

namespace tovik::settings {
namespace {

// Trims before testing, so a name made of spaces counts as blank and takes the built-in one, while
// " Shop " becomes "Shop". Both article builders go through here, which keeps stray spaces out of
// the sentences the name is set into.
QString shownName(const QString& appName) {
    const QString n = text::trim(appName);
    return n.isEmpty() ? QStringLiteral("Tovik.com") : n;
}

}  // namespace

// The domain is checked only for being blank, so pass a bare host: " x " gives "contact@x", and a
// scheme or path would end up in the address. An empty optional, not an empty string, tells the
// caller that there is no address.
std::optional<QString> settingsContactEmail(const QString& domain) {
    const QString d = text::trim(domain);
    if (d.isEmpty()) return std::nullopt;
    return QStringLiteral("contact@") + d;
}

// The build setting called extension serves as the domain here. When it is blank the result is
// empty, just as contactEmail is in an article built from the same setting.
std::optional<QString> settingsContactEmail() {
    return settingsContactEmail(core::EnvConfig::extension());
}

// Name and domain fall back separately: a blank name still gives a full article under the built-in
// name, while a blank domain only leaves contactEmail empty.
SettingsArticle settingsAboutArticle(const QString& appName, const QString& domain) {
    const QString n = shownName(appName);
    SettingsArticle a;
    a.contactEmail = settingsContactEmail(domain);
    // Each entry is title, paragraphs, bullets, in the field order of SettingsArticleSection, and
    // {} leaves that part out, as for the paragraphs of "Our Values". Inside a paragraph list a
    // comma starts a new paragraph, while + and adjacent literals continue the same one: "About
    // Us" has two paragraphs, "Who We Are" has one. The spaces around the name belong to the
    // literals beside it. The last title contains the name too, so it changes with the brand and
    // cannot serve as a fixed key.
    a.sections = {
        {QStringLiteral("About Us"),
         {QStringLiteral("Welcome to ") + n +
              QStringLiteral(" \u2014 your trusted digital partner for intelligent discovery, creative conversation, "
                             "and smarter solutions. We are reimagining how people connect with knowledge."),
          QStringLiteral("Whether you are exploring ideas, seeking answers, or turning creativity into output, ") + n +
              QStringLiteral(" is built to help you understand information and act on it. A search should feel like a "
                             "conversation.")},
         {}},
        {QStringLiteral("Who We Are"),
         {QStringLiteral("Our team of AI developers, designers, researchers, and writers is focused on making "
                         "intelligence easier to use. ") +
          n + QStringLiteral(" combines the reach of a search engine with the responsiveness of an AI assistant.")},
         {}},
        {QStringLiteral("What We Cover"),
         {n + QStringLiteral(" mixes smart search and smart conversation. It answers in plain language, keeps context, "
                             "and points you toward practical next steps.")},
         {QStringLiteral("Conversational AI for writing, planning, research, and everyday tasks"),
          QStringLiteral("Smarter search that extracts meaning instead of a pile of links"),
          QStringLiteral("Creative tools for design, naming, and drafting"),
          QStringLiteral("Productivity support for summaries, lists, and follow-through")}},
        {QStringLiteral("Mission"),
         {QStringLiteral("Our goal is to help anyone access knowledge, think faster, and produce better work by "
                         "combining the depth of information with the power of conversation.")},
         {}},
        {QStringLiteral("Vision"),
         {QStringLiteral("Searching should be about asking real questions and getting useful insight. ") + n +
          QStringLiteral(" is where curiosity meets capability.")},
         {}},
        {QStringLiteral("Our Values"),
         {},
         {QStringLiteral("User-centered experiences built for real needs"),
          QStringLiteral("Clarity over complexity, with simple answers and useful tools"),
          QStringLiteral("Speed and ongoing improvement"),
          QStringLiteral("Responsibility for content integrity and data privacy"),
          QStringLiteral("Purpose behind every feature: make life a little easier")}},
        {QStringLiteral("Why choose ") + n,
         {n + QStringLiteral(" is a thinking partner: search, conversation, and productivity in one place.")},
         {QStringLiteral("One platform for search, conversation, and everyday tools"),
          QStringLiteral("Responses that stay helpful and specific"), QStringLiteral("A faster path from idea to action"),
          QStringLiteral("Built for students, professionals, and explorers"),
          QStringLiteral("Transparent policies and secure systems")}}};
    return a;
}

// Both settings are handed over raw; trimming and the fallback happen in the two-argument form.
SettingsArticle settingsAboutArticle() {
    return settingsAboutArticle(core::EnvConfig::name(), core::EnvConfig::extension());
}

// Cleans its arguments by the same steps as settingsAboutArticle, so both pages show the same name
// and contact address for the same input.
SettingsArticle settingsSecurityArticle(const QString& appName, const QString& domain) {
    const QString n = shownName(appName);
    SettingsArticle a;
    a.contactEmail = settingsContactEmail(domain);
    // The name is used only in the first section; the other six are fixed text. Three sections
    // carry bullets alone and three carry paragraphs alone, so whoever draws them must cope with
    // either list being empty.
    a.sections = {
        {QStringLiteral("How we think about trust"),
         {QStringLiteral("At ") + n +
          QStringLiteral(", trust is something we earn. Every time you use the platform, you rely on us to keep your "
                         "information secure and your experience private. That responsibility guides how we build "
                         "products, protect data, and respond to new challenges.")},
         {}},
        {QStringLiteral("What privacy means to us"),
         {QStringLiteral("AI tools here are built to be helpful. You stay in charge of your data.")},
         {QStringLiteral("We do not sell your personal information"), QStringLiteral("You control what you share"),
          QStringLiteral("We collect only what we need to improve the experience")}},
        {QStringLiteral("Security in every layer"),
         {},
         {QStringLiteral("Encrypted data handling at rest and in transit"), QStringLiteral("Role-based access restrictions"),
          QStringLiteral("Infrastructure partners chosen for security"),
          QStringLiteral("Ongoing monitoring and threat detection")}},
        {QStringLiteral("Compliance"),
         {QStringLiteral("We align our practices with major privacy standards, including GDPR and the California "
                         "Consumer Privacy Act, and we work toward certifications such as SOC 2. Data processing "
                         "agreements are available for organizations that need them.")},
         {}},
        {QStringLiteral("Third parties"),
         {QStringLiteral("We work with cloud providers, payment processors, and analytics tools only when they meet "
                         "strict data-handling requirements. Data is shared to operate the service, not for resale or "
                         "advertising.")},
         {}},
        {QStringLiteral("Teams and businesses"),
         {},
         {QStringLiteral("Role-based user permissions"), QStringLiteral("Audit logs and usage visibility"),
          QStringLiteral("Optional data retention limits"), QStringLiteral("Secure collaboration features")}},
        {QStringLiteral("Your controls"),
         {},
         {QStringLiteral("We tell you what we collect and why"),
          QStringLiteral("You can delete your data or adjust privacy settings"),
          QStringLiteral("Policies are written to be readable")}}};
    return a;
}

// The order is name, then domain. Both are strings, so a swap would still compile and put the
// domain into the sentences.
SettingsArticle settingsSecurityArticle() {
    return settingsSecurityArticle(core::EnvConfig::name(), core::EnvConfig::extension());
}

// The answers quote row titles from the settings catalog, "History & Payout", "Withdraw" and
// "Contact Us", so renaming a row there means changing the answer here. The span of 30 to 90 days
// stands in two answers, on availability and on pending cashback, and has to be changed in both.
// Items carry no id; a question is known only by its text and its place in the list.
QList<SettingsFaqItem> settingsFaqItems() {
    return {
        {QStringLiteral("How do I earn cashback?"),
         QStringLiteral("Sign in, find a participating store, start the offer, and finish the purchase in the same "
                        "session. Cashback is added after the retailer verifies the order.")},
        {QStringLiteral("Which purchases qualify?"),
         QStringLiteral("Most purchases with eligible retailers qualify. Gift cards, taxes, and shipping fees may be "
                        "excluded.")},
        {QStringLiteral("Where can I see my balance?"),
         QStringLiteral("Open History & Payout in Settings to see your cashback balance, purchases, and payouts.")},
        {QStringLiteral("When is cashback available?"),
         QStringLiteral("Cashback usually becomes available 30 to 90 days after the retailer approves the purchase.")},
        {QStringLiteral("How do I redeem cashback?"),
         QStringLiteral("Once your balance reaches the minimum, use Withdraw to send funds to PayPal or a bank account.")},
        {QStringLiteral("What does pending mean?"),
         QStringLiteral("Pending cashback means the retailer is still verifying the purchase. That review usually "
                        "takes 30 to 90 days.")},
        {QStringLiteral("Why was my cashback canceled or reduced?"),
         QStringLiteral("Common reasons include a return or refund, an ineligible item, a partial return, or a "
                        "purchase that did not follow the offer rules.")},
        {QStringLiteral("What can block cashback?"),
         QStringLiteral("Purchases made before the offer was activated, blocked cookies, ad blockers, unapproved promo "
                        "codes, or unusual account activity can prevent tracking.")},
        {QStringLiteral("Why do you ask for a phone number?"),
         QStringLiteral("We use it to confirm your identity when you withdraw cashback and to support account security.")},
        {QStringLiteral("How do I contact support?"),
         QStringLiteral("Use Contact Us in Settings to reach our support team about your account or cashback.")}};
}

}  // namespace tovik::settings
