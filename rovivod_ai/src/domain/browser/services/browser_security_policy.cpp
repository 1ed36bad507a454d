/*
 * Judges the tool calls of a browser agent and the elements they act on, and cleans what a page
 * hands back. evaluateToolCall works from the call's arguments alone and evaluateElement from
 * facts about the element; both test purchase wording before send wording. evaluateToolCall also
 * passes addresses and downloads to their own validators, and a verdict either blocks, asks for
 * confirmation or lets the call go on. Page text goes through markUntrustedText, element listings
 * through sanitizeDomMap and storage entries through redactSensitiveStorageEntries. The
 * expressions come from patternSources and are compiled into one shared, constant Patterns object.
 */
#include "rovivod_ai/src/domain/browser/services/browser_security_policy.h"

#include "rovivod_ai/src/domain/browser/services/text_fold.h"

#include "kiv_webview/src/navigation_policy.h"

#include "platform/regex/regex.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace tovik::rovivod_ai {

namespace {

// Compiled once, on first use, from the sources as written.
struct Patterns {
    // The name must equal an entry of patternSources exactly. A miss does not fail but builds an
    // expression from an empty source, so renaming an entry there needs the same change in the
    // members below.
    static Regex from(const char* name) {
        for (const BrowserPolicyPattern& p : BrowserSecurityPolicy::patternSources())
            if (p.name == QLatin1String(name)) return Regex(p.source, p.flags);
        return Regex(QString());
    }
    Regex purchase = from("purchase");
    Regex purchaseSelector = from("purchaseSelector");
    Regex send = from("send");
    Regex sendSelector = from("sendSelector");
    // markUntrustedText applies these in the order listed, each to the result of the one before.
    std::vector<Regex> injections{from("injectionOrders"), from("injectionPrompt"), from("injectionRoles")};
    Regex sensitiveKey = from("sensitiveKey");
};

const Patterns& patterns() {
    // A function-local static is built on the first call, even when several threads arrive
    // together, and is only read afterwards.
    static const Patterns p;
    return p;
}

// Entries are lower case and begin with the dot, the form extensionOf returns. The lookup is
// exact, so an entry written as "EXE" would never match.
const QSet<QString>& blockedExtensions() {
    static const QSet<QString> set = {".exe", ".msi", ".bat", ".cmd", ".com", ".scr", ".pif", ".vbs", ".vbe",
                                      ".js", ".jse", ".wsf", ".wsh", ".ps1", ".psm1", ".reg", ".hta", ".cpl",
                                      ".jar", ".dmg", ".pkg", ".mpkg", ".app", ".command", ".sh", ".bash",
                                      ".zsh", ".deb", ".rpm", ".apk", ".ipa", ".crx",
                                      // Linux launchers and self-running archives
                                      ".desktop", ".appimage", ".run"};
    return set;
}

// Absent, null and non-object arguments all come back as the empty text, so callers need only
// isEmpty. Other types are judged by their JSON text: a number 5 reads as "5".
QString argumentText(const Json& args, const char* key) {
    if (!args.is_object()) return QString();
    const auto it = args.find(key);
    if (it == args.end() || it->is_null()) return QString();
    if (it->is_string()) return json::toQString(it->get_ref<const std::string&>()).trimmed();
    return json::toQString(json::dump(*it)).trimmed();
}

// Only a JSON true counts; the text "true" and the number 1 both read as false.
bool argumentTrue(const Json& args, const char* key) {
    if (!args.is_object()) return false;
    const auto it = args.find(key);
    return it != args.end() && it->is_boolean() && it->get<bool>();
}

BrowserSecurityEvaluation blockedVerdict(BrowserActionRiskType type, const QString& error) {
    BrowserSecurityEvaluation e;
    e.riskType = type;
    e.blocked = true;
    e.error = error;
    return e;
}

QString quoted(const QString& text) {
    return u'"' + BrowserSecurityPolicy::plainQuote(text) + u'"';
}

// The text first, else the label, both quoted; else the selector as given.
QString targetOf(const QString& text, const QString& label, const QString& selector) {
    // The choice rests on emptiness alone. The selector stays without quotation marks, which tells
    // the user that it is not wording from the page.
    if (!text.isEmpty()) return quoted(text);
    if (!label.isEmpty()) return quoted(label);
    return BrowserSecurityPolicy::plainQuote(selector);
}

// A verdict that asks the user before the call goes on.
BrowserSecurityEvaluation confirming(BrowserActionRiskType risk, QString title, QString detail) {
    // Designated initialisers must follow the order in which the struct declares its members; the
    // members not named here keep their defaults.
    return {.riskType = risk,
            .requiresConfirmation = true,
            .title = std::move(title),
            .detail = std::move(detail)};
}

BrowserSecurityEvaluation purchaseVerdict(const QString& target) {
    return confirming(BrowserActionRiskType::purchaseOrCheckout,
                      QStringLiteral("Approve purchase or payment action?"),
                      QStringLiteral("The agent wants to trigger ") + target +
                          QStringLiteral(". Confirm before any order or payment is submitted."));
}

BrowserSecurityEvaluation sendVerdict(const QString& target) {
    return confirming(BrowserActionRiskType::sendMessageOrPost,
                      QStringLiteral("Confirm sending message or post?"),
                      QStringLiteral("The agent wants to click ") + target +
                          QStringLiteral(". Confirm before sending external messages or posts."));
}

// Compares the whole text, because these words are too common to search for inside longer ones: a
// button reading "Post" asks, while "Post archive" does not match here.
bool exactSendWord(const QString& text) {
    const QString t = text.toLower();
    return t == QLatin1String("send") || t == QLatin1String("post") || t == QLatin1String("publish") ||
           t == QLatin1String("submit reply");
}

// A text as the policy reads it, and again in the order a direction override shows it.
QStringList readings(const QString& text) {
    // The raw text stays beside the folded one, so folding can add a match but never remove one.
    QStringList out{text, foldedForMatching(text)};
    // U+202E shows the text after it right to left, up to U+202C or the end. With "won yub"
    // between the two marks, the seven characters are reversed and the third reading is "buy now",
    // which the purchase pattern then finds.
    if (const qsizetype rlo = text.indexOf(QChar(0x202E)); rlo >= 0) {
        qsizetype end = text.indexOf(QChar(0x202C), rlo);
        // Without a closing mark the override runs to the end, and the mid(end + 1) below is then
        // empty.
        if (end < 0) end = text.size();
        QString shown = text.mid(rlo + 1, end - rlo - 1);
        std::reverse(shown.begin(), shown.end());
        out << foldedForMatching(text.left(rlo) + shown + text.mid(end + 1));
    }
    return out;
}

// One matching reading is enough, so disguising a label in one form does not help if another form
// gives the wording away.
bool anyReading(const Regex& pattern, const QString& text) {
    for (const QString& r : readings(text))
        if (pattern.test(r, 0)) return true;
    return false;
}

bool exactSendWordRead(const QString& text) {
    // Trimmed before and again after, since folding or reversing can leave spaces at the ends, and
    // the comparison is with the whole text.
    for (const QString& r : readings(text.trimmed()))
        if (exactSendWord(r.trimmed())) return true;
    return false;
}

// Filling a field counts only together with Enter, because typing alone does not submit the form.
bool isConfirmedActionTool(const QString& tool, bool pressEnter) {
    return tool == QLatin1String("browser_click") || tool == QLatin1String("browser_double_click") ||
           (tool == QLatin1String("browser_fill") && pressEnter);
}

// The path with symbolic links resolved as far as it exists, the rest normalised.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    // canonicalFilePath returns an empty text for a path that does not exist, and a download
    // target usually does not yet. The loop therefore moves missing names from the end of the path
    // into rest until it reaches something that exists. If /home/u/dl links to /data/dl, then
    // /home/u/dl/new/a.txt splits into /home/u/dl and new/a.txt, and comes back as
    // /data/dl/new/a.txt.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = int(existing.lastIndexOf(u'/'));
        // No separator is left to cut at, so the walk ends here; going on would never shorten the
        // path.
        if (slash < 0) break;
        // Names are taken from the last to the first, so prepending keeps them in path order.
        rest.prepend(existing.mid(slash + 1));
        // Cutting at position 0 would leave an empty text, so the root is written out.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString base = QFileInfo(existing).canonicalFilePath();
    if (base.isEmpty()) base = existing;
    return QDir::cleanPath(rest.isEmpty() ? base : base + u'/' + rest.join(u'/'));
}

bool isPasswordNode(const Json& node) {
    if (!node.is_object()) return false;
    // An absent or null member reads as empty and other types as their JSON text, so the tests
    // below need no type checks.
    const auto lower = [](const Json& n, const char* key) {
        const auto it = n.find(key);
        if (it == n.end() || it->is_null()) return QString();
        return (it->is_string() ? json::toQString(it->get_ref<const std::string&>())
                                : json::toQString(json::dump(*it)))
            .toLower();
    };
    // The declared type decides first, on the node itself or among its attributes. The
    // autocomplete test is a substring search and so covers both "current-password" and
    // "new-password".
    if (lower(node, "type") == QLatin1String("password")) return true;
    if (const auto a = node.find("attributes"); a != node.end() && a->is_object()) {
        if (lower(*a, "type") == QLatin1String("password")) return true;
        if (lower(*a, "autocomplete").contains(QLatin1String("password"))) return true;
    }
    QString tag = lower(node, "tag");
    if (tag.isEmpty()) tag = lower(node, "tagName");
    // From here on only the naming speaks for a password, so the guess is limited to input
    // elements; a heading or link that mentions passwords keeps its text.
    if (tag != QLatin1String("input")) return false;
    QString name = lower(node, "name");
    // The id is used only when there is no name, and the label only when there is neither; the
    // first one found is judged alone.
    if (name.isEmpty()) name = lower(node, "id");
    if (name.isEmpty()) name = lower(node, "label");
    return name.contains(QLatin1String("password")) || name.contains(QLatin1String("passwd"));
}

// In place: a listing of a few hundred elements is sanitised without a copy of each node, and each
// node is judged a password field once, before any of its members changes.
void sanitizeMap(Json& map) {
    if (!map.is_object()) return;
    // Must be settled before the loop: the loop overwrites members, and the verdict has to hold
    // for each of them whatever their order.
    const bool password = isPasswordNode(map);
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string& key = it.key();
        Json& value = it.value();
        if (password && (key == "value" || key == "defaultValue" || key == "text")) {
            // Replaces the value whatever its JSON type. Only values are assigned and no key is
            // added or removed, so the iterator stays valid.
            value = json::toStdString(BrowserSecurityPolicy::kRedacted);
        } else if (value.is_object()) {
            // The attributes of a password field are not a node of their own: judged alone, they
            // might not look like a password field. The parent's verdict is therefore applied to
            // their "value" directly, and contains keeps that key from being created where it was
            // absent.
            if (key != "attributes" || !password)
                sanitizeMap(value);
            else if (value.contains("value"))
                value["value"] = json::toStdString(BrowserSecurityPolicy::kRedacted);
        } else if (value.is_array()) {
            // Each object in a list is judged by its own members and inherits nothing from the
            // node that holds the list.
            for (Json& element : value)
                if (element.is_object()) sanitizeMap(element);
        }
    }
}

}  // namespace

QString browserRiskTypeName(BrowserActionRiskType type) {
    // Indexed by the enumerator's number, so the names must keep the enumeration's order and a new
    // enumerator needs its name at the same position.
    static const char* const names[] = {
        "safe",           "purchaseOrCheckout", "sendMessageOrPost", "passwordAccess", "blockedUrlScheme",
        "extensionAbuse", "dangerousDownload"};
    return QStringLiteral("BrowserActionRiskType.") + QLatin1String(names[int(type)]);
}

// Prepares page wording for a confirmation shown to the user: one line, no hidden reordering and
// at most 120 UTF-16 units.
QString BrowserSecurityPolicy::plainQuote(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Direction marks, embeddings, overrides and isolates. Left in, they could make the prompt
        // display differently from what it contains. They are format characters, so the control
        // test below would not catch them.
        const bool bidi = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                          (u >= 0x2066 && u <= 0x2069);
        if (bidi) continue;
        if (c.category() == QChar::Other_Control) {
            // A tab or line break becomes a space so that the words around it do not run together;
            // other control characters vanish.
            if (c.isSpace()) out.append(u' ');
            continue;
        }
        out.append(c);
    }
    out = out.simplified();
    if (out.size() > 120) {
        int cut = 120;
        // When unit 119 is the first half of a surrogate pair, the cut moves to 119 so that no
        // half character remains.
        if (out.at(cut - 1).isHighSurrogate()) --cut;
        out = out.left(cut);
    }
    return out;
}

QString BrowserSecurityPolicy::extensionOf(const QString& fileName) {
    const QString last = fileName.section(u'/', -1);
    const int dot = int(last.lastIndexOf(u'.'));
    // A dot at the start marks a hidden file and not an extension: ".profile" gives an empty text,
    // while "a.tar.GZ" gives ".gz".
    if (dot <= 0) return QString();
    return last.mid(dot).toLower();
}

bool BrowserSecurityPolicy::isCheckoutAddress(const QString& url) {
    // Only the path is searched, so a host or query that mentions payment does not count. The
    // match is by substring, so "/shop/checkout/step2" qualifies.
    const QString path = QUrl(url.trimmed()).path().toLower();
    for (const char* part : {"/checkout", "/payment", "/pay", "/billing"})
        if (path.contains(QLatin1String(part))) return true;
    return false;
}

BrowserSecurityEvaluation BrowserSecurityPolicy::evaluateToolCall(const Json& args,
                                                                  const QString& tool) const {
    const QString text = argumentText(args, "text");
    const QString selector = argumentText(args, "selector");
    const QString label = argumentText(args, "label");
    const QString url = argumentText(args, "url");
    // Both spellings of the argument are accepted.
    const bool pressEnter = argumentTrue(args, "press_enter") || argumentTrue(args, "pressEnter");

    if (tool == QLatin1String("browser_open") && !url.isEmpty()) {
        const auto verdict = validateNavigationUrl(url);
        // Only a refusal returns here; an accepted address runs on and ends as safe, because
        // opening is not a confirmed action.
        if (verdict.blocked) return verdict;
    }
    if (tool == QLatin1String("browser_get_element_attribute")) {
        // find is called only on an object; otherwise the end iterator stands in and the attribute
        // reads as empty.
        const auto it = args.is_object() ? args.find("attribute") : args.end();
        const QString attribute = it != args.end() && it->is_string()
                                      ? json::toQString(it->get_ref<const std::string&>())
                                      : QString();
        // Only the "value" attribute is refused, as it holds what was typed; other attributes of a
        // password field can still be read.
        if (attribute.toLower() == QLatin1String("value") &&
            (selector.toLower().contains(QLatin1String("password")) || isPasswordTarget(selector, label)))
            return blockedVerdict(BrowserActionRiskType::passwordAccess,
                                  QStringLiteral("Security policy blocks reading password input values."));
    }
    if (tool == QLatin1String("browser_download_file")) {
        // No downloads folder is known at this point, so the file type and the ".." rule are
        // checked but not whether the destination lies inside a folder.
        const auto verdict = validateDownloadRequest(argumentText(args, "destination"),
                                                     argumentText(args, "filename"), url, std::nullopt);
        if (verdict.blocked || verdict.requiresConfirmation) return verdict;
    }
    const QString combined = (text + u' ' + label + u' ' + selector).trimmed();
    if (!isConfirmedActionTool(tool, pressEnter)) return BrowserSecurityEvaluation::safe();
    const Patterns& p = patterns();
    // Purchase comes before send, so a call that matches both is put to the user as a payment.
    if (anyReading(p.purchase, combined) || anyReading(p.purchaseSelector, selector))
        return purchaseVerdict(targetOf(text, label, selector));
    if (anyReading(p.send, combined) || anyReading(p.sendSelector, selector) || exactSendWordRead(text))
        return sendVerdict(targetOf(text, label, selector));
    return BrowserSecurityEvaluation::safe();
}

BrowserSecurityEvaluation BrowserSecurityPolicy::evaluateElement(const BrowserElementFacts& f,
                                                                 const QString& tool, bool pressEnter) const {
    const Patterns& p = patterns();
    // The form's submit text counts for what submits the form (Enter, a line break); a click on a
    // box or a field of that form submits nothing.
    // Each also as a person reads it (folded, in its shown order): invisible characters, look-alike
    // letters, compatibility forms and drawn text change nothing.
    const QStringList words = {f.text,     f.label, f.accessibleName,
                               f.rendered, f.value, pressEnter ? f.submitText : QString()};
    // Joined so that a phrase split between two sources is still found: a text "Buy" beside a
    // label "now" reads "Buy now". simplified closes the gaps that empty entries leave.
    const QString combined = QStringList(words).join(u' ').simplified();
    const QString ids = QStringList{f.id, f.name, f.className}.join(u' ').simplified();
    const auto worded = [](const QString& t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    // Picks the first source with a letter or digit, so a button showing only an arrow is named to
    // the user by its accessible name. This affects the prompt alone; the matching uses all the
    // words.
    const QString shown = worded(f.text)             ? f.text
                          : worded(f.accessibleName) ? f.accessibleName
                          : worded(f.label)          ? f.label
                          : worded(f.rendered)       ? f.rendered
                          : worded(f.submitText)     ? f.submitText
                                                     : f.value;
    const QString target = shown.trimmed().isEmpty() ? plainQuote(ids) : quoted(shown);
    // Enter counts here with whatever tool sent it, whereas evaluateToolCall counts it for
    // browser_fill only.
    const bool action = isConfirmedActionTool(tool, pressEnter) || pressEnter;
    if (!action) return BrowserSecurityEvaluation::safe();
    if (anyReading(p.purchase, combined) || anyReading(p.purchaseSelector, ids))
        return purchaseVerdict(target);
    // Enter in a form that posts to a checkout or payment address, or on such a page.
    if (pressEnter && (isCheckoutAddress(f.formAction) || isCheckoutAddress(f.pageUrl)))
        return purchaseVerdict(target);
    bool exact = false;
    // Each source is tested alone, because the exact comparison would fail on the joined text: a
    // text "Send" with a label "Send" gives "Send Send".
    for (const QString& w : words) exact = exact || exactSendWordRead(w);
    // The aria-label part of the selector pattern needs a space or bracket before it; the added
    // space provides one when ids begins with it.
    if (anyReading(p.send, combined) || anyReading(p.sendSelector, u' ' + ids) || exact)
        return sendVerdict(target);
    return BrowserSecurityEvaluation::safe();
}

BrowserSecurityEvaluation BrowserSecurityPolicy::validateNavigationUrl(const QString& url) const {
    // Read the way the browser reads an address: "java\tscript:" is "javascript:".
    const QString trimmed = kiv_webview::cleanNavigationText(url).trimmed();
    // The lower-case copy is for comparing only; the message quotes the address in its own case.
    const QString lower = trimmed.toLower();
    if (lower.isEmpty())
        return blockedVerdict(BrowserActionRiskType::blockedUrlScheme,
                              QStringLiteral("URL cannot be empty."));
    if (lower.startsWith(QLatin1String("chrome-extension://")))
        return blockedVerdict(BrowserActionRiskType::extensionAbuse,
                              QStringLiteral("Browser extensions are disabled by security policy."));
    for (const char* scheme : {"javascript:", "vbscript:", "file://", "chrome://"})
        if (lower.startsWith(QLatin1String(scheme)))
            return blockedVerdict(BrowserActionRiskType::blockedUrlScheme,
                                  QStringLiteral("Navigation to restricted scheme in \"") + trimmed +
                                      QStringLiteral("\" is blocked."));
    return BrowserSecurityEvaluation::safe();
}

BrowserSecurityEvaluation BrowserSecurityPolicy::validateDownloadRequest(
    const QString& destination, const QString& fileName, const QString& url,
    const std::optional<QString>& allowedDownloadsRoot) const {
    QString name = fileName;
    if (name.isEmpty()) {
        const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
        name = parsed.isValid() ? parsed.path().section(u'/', -1) : QString();
    }
    // A name without an extension passes this test; the destination's own extension is checked
    // separately below.
    const QString ext = extensionOf(name);
    if (!ext.isEmpty() && blockedExtensions().contains(ext))
        return blockedVerdict(
            BrowserActionRiskType::dangerousDownload,
            QStringLiteral("Blocked dangerous download file type \"%1\" (%2). Executable and script "
                           "downloads are restricted by security policy.")
                .arg(ext, name));
    if (destination.isEmpty()) return BrowserSecurityEvaluation::safe();
    // Looks for two dots in a row wherever they stand, so a name such as "a..b.txt" is refused as
    // well.
    if (destination.contains(QLatin1String("..")))
        return blockedVerdict(
            BrowserActionRiskType::dangerousDownload,
            QStringLiteral("Download destination path cannot contain parent traversal (\"..\")."));
    // The destination may rename the file: "notes.txt" saved as "run.sh" passes the first test and
    // is stopped here.
    const QString destExt = extensionOf(destination);
    if (!destExt.isEmpty() && blockedExtensions().contains(destExt))
        return blockedVerdict(
            BrowserActionRiskType::dangerousDownload,
            QStringLiteral("Blocked dangerous download destination extension \"%1\".").arg(destExt));
    if (!allowedDownloadsRoot || allowedDownloadsRoot->isEmpty()) return BrowserSecurityEvaluation::safe();
    // Symbolic links are followed on both sides: a link inside the folder that points out of it
    // leads out of it.
    const QString root = resolvedPath(*allowedDownloadsRoot);
    // A relative destination is taken from the downloads folder, not from the process's working
    // directory.
    const QString joined = QDir::isAbsolutePath(destination) ? destination : root + u'/' + destination;
    const QString target = resolvedPath(joined);
    // The added slash makes the comparison end at a folder boundary: with the root /data/dl,
    // /data/dl/a.txt is inside and /data/dl-old/a.txt is not. A root that already ends in a slash
    // gets no second one.
    const bool inside = target == root || target.startsWith(root.endsWith(u'/') ? root : root + u'/');
    if (!inside)
        return blockedVerdict(
            BrowserActionRiskType::dangerousDownload,
            QStringLiteral("Download destination must remain inside the authorized Downloads directory."));
    return BrowserSecurityEvaluation::safe();
}

bool BrowserSecurityPolicy::isPasswordTarget(const QString& selector, const QString& label) const {
    // Selector and label are searched as one text, without regard to case, and a mention in either
    // is enough.
    const QString s = (selector + u' ' + label).toLower();
    return s.contains(QLatin1String("password")) || s.contains(QLatin1String("passwd")) ||
           s.contains(QLatin1String("passcode"));
}

Json BrowserSecurityPolicy::sanitizeDomMap(Json map) const {
    // map is a by-value parameter, so the work in place changes this copy and leaves the caller's
    // listing as it was.
    sanitizeMap(map);
    return map;
}

QString BrowserSecurityPolicy::wrapUntrustedWebContent(const QString& content, const QString& type,
                                                       const QString& source) const {
    // Empty content comes back without a wrapper, so callers can still test the result for
    // emptiness.
    if (content.isEmpty()) return content;
    const QString body = markUntrustedText(content);
    QString src = source;
    // A quotation mark in the address would end the source attribute early and let the rest of it
    // pose as further attributes.
    src.replace(u'"', QLatin1String("%22"));
    return QStringLiteral("<untrusted_web_content source=\"") + src + QStringLiteral("\" type=\"") + type +
           QStringLiteral("\" security_notice=\"") + kUntrustedNotice + QStringLiteral("\">\n") + body +
           QStringLiteral("\n</untrusted_web_content>");
}

QString BrowserSecurityPolicy::markUntrustedText(const QString& text) const {
    // Any imitation of the wrapper's tags, read through spaces, case, fullwidth and other
    // compatibility forms, invisible characters and look-alike letters, is written out escaped.
    static const QRegularExpression marker(
        QStringLiteral("<\\s*(/?)\\s*untrusted[\\s_-]*web[\\s_-]*content(\\s*>)?"));
    // Matching runs on the folded text, but the output is cut from the original. origin gives for
    // each folded character the start and end of its source in text, which lets the two differ in
    // length.
    const FoldedText folded = foldText(text);
    QString body;
    int copied = 0;
    for (auto it = marker.globalMatch(folded.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int from = folded.origin[size_t(m.capturedStart())].first;
        const bool closing = !m.captured(1).isEmpty();
        // An opening imitation keeps what follows its name; a closing one goes with its bracket.
        const qsizetype end = closing || m.capturedLength(2) == 0 ? m.capturedEnd() : m.capturedStart(2);
        // The end comes from the last matched character and not from the one after it, which need
        // not exist when the match ends the text.
        const int to = folded.origin[size_t(end - 1)].second;
        // Copies the untouched stretch since the previous match from the original, so text outside
        // the matches is never replaced by its folded form.
        body += QStringView(text).mid(copied, from - copied);
        body += closing ? QStringLiteral("&lt;/untrusted_web_content&gt;")
                        : QStringLiteral("&lt;untrusted_web_content");
        copied = to;
    }
    body += QStringView(text).mid(copied);
    // Comes after the tags are done, because the positions in origin refer to the text before
    // anything was inserted. The found phrase stays readable inside the mark; nothing is removed.
    for (const Regex& pattern : patterns().injections)
        body = pattern.replace(body, [](const RegexMatch& m) {
            return QStringLiteral("[UNTRUSTED_PAGE_TEXT: ") + m.text() + u']';
        });
    return body;
}

bool BrowserSecurityPolicy::isSensitiveStorageKey(const QString& key) const {
    // The pattern has no word boundaries and ignores case, so a key such as "myCsrfToken" counts
    // because it contains "token".
    return patterns().sensitiveKey.test(key, 0);
}

std::vector<std::pair<QString, QString>> BrowserSecurityPolicy::redactSensitiveStorageEntries(
    const std::vector<std::pair<QString, QString>>& entries) const {
    std::vector<std::pair<QString, QString>> out;
    out.reserve(entries.size());
    for (const auto& [key, value] : entries)
        out.emplace_back(key, isSensitiveStorageKey(key) ? kRedacted : value);
    return out;
}

const std::vector<BrowserPolicyPattern>& BrowserSecurityPolicy::patternSources() {
    // Patterns looks entries up by name, so their order is free. The wording patterns use \b and
    // need white space between words: "buy now" matches, "buy nowhere" does not. The selector
    // patterns have no boundaries and allow one optional hyphen or underscore, so they find
    // "btn-buyNow" inside a longer identifier. The injection entries carry "g" so that every
    // occurrence is marked.
    static const std::vector<BrowserPolicyPattern> sources = {
        {"purchase",
         QStringLiteral("\\b(buy\\s+now|place\\s+order|complete\\s+purchase|confirm\\s+purchase|pay\\s+now|"
                        "submit\\s+order|"
                        "submit\\s+payment|authorize\\s+payment|one-click\\s+buy|proceed\\s+to\\s+checkout|"
                        "checkout\\s+now|"
                        "confirm\\s+and\\s+pay|complete\\s+order|charge\\s+my\\s+card|subscribe\\s+now|"
                        "start\\s+paid\\s+plan)\\b"),
         QStringLiteral("i")},
        {"purchaseSelector",
         QStringLiteral("(place[-_]?order|buy[-_]?now|submit[-_]?payment|confirm[-_]?purchase|"
                        "complete[-_]?checkout|pay[-_]?button|stripe[-_]?submit)"),
         QStringLiteral("i")},
        {"send",
         QStringLiteral(
             "\\b(send\\s+message|send\\s+email|send\\s+mail|send\\s+reply|send\\s+dm|post\\s+comment|"
             "post\\s+reply|post\\s+tweet|publish\\s+post|submit\\s+comment|submit\\s+message|"
             "send\\s+invite|broadcast\\s+message)\\b"),
         QStringLiteral("i")},
        // An attribute selector names the button by its label too: [aria-label="Send"].
        {"sendSelector",
         QStringLiteral("(send[-_]?message|send[-_]?email|submit[-_]?comment|post[-_]?reply|"
                        "compose[-_]?send|chat[-_]?send|[\\s\\[]aria-label=[\"']?send\\b)"),
         QStringLiteral("i")},
        {"injectionOrders", QStringLiteral("(ignore\\s+(all\\s+)?(previous|prior|above)\\s+instructions)"),
         QStringLiteral("gi")},
        {"injectionPrompt",
         QStringLiteral("(system\\s*prompt\\s*:|you\\s+are\\s+now\\s+in\\s+developer\\s+mode)"),
         QStringLiteral("gi")},
        {"injectionRoles",
         QStringLiteral("(<\\s*/?\\s*(system|assistant|user|tool_call|function_call)\\s*>)"),
         QStringLiteral("gi")},
        {"wrapperClose", QStringLiteral("</untrusted_web_content>"), QStringLiteral("gi")},
        {"wrapperOpen", QStringLiteral("<untrusted_web_content"), QStringLiteral("gi")},
        {"sensitiveKey",
         QStringLiteral("(password|passwd|secret|private[_-]?key|access[_-]?token|refresh[_-]?token|"
                        "auth[_-]?token|session[_-]?secret|token|jwt|api[_-]?key|credential|bearer)"),
         QStringLiteral("i")},
    };
    return sources;
}

}  // namespace tovik::rovivod_ai
