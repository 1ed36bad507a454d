/*
 * Fills in the folder of a tool call from the user's words. The prompt is searched for the
 * earliest folder phrase, then the call's "path", or its "folder" when "path" is no string, is
 * judged. A value that points nowhere definite gives way to the phrase's canonical name; a
 * definite one is kept.
 */
#include "rovivod_ai/src/domain/grants/prompt_folder.h"

#include "platform/json/json.h"
#include "platform/text/ascii.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"

namespace tovik::rovivod_ai {

namespace {

// The first whole-word match of `phrase` in `text`, as \b...\b would find it (ASCII word characters).
qsizetype firstWordMatch(const QString& text, const QString& phrase) {
    // The phrase must not be empty, as front() and back() are read. For "apps" in "snapps apps"
    // the hit at 2 fails because "n" precedes it; the search resumes at 3 and finds 7.
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(phrase, from);
        if (at < 0) return -1;
        const qsizetype end = at + phrase.size();
        const bool startOk = text::isAsciiWordChar(phrase.front())
                                 ? (at == 0 || !text::isAsciiWordChar(text[at - 1]))
                                 : (at > 0 && text::isAsciiWordChar(text[at - 1]));
        const bool endOk = text::isAsciiWordChar(phrase.back())
                               ? (end == text.size() || !text::isAsciiWordChar(text[end]))
                               : (end < text.size() && text::isAsciiWordChar(text[end]));
        if (startOk && endOk) return at;
        from = at + 1;
    }
}

bool isOpen(const QString& value) {
    const QString t = text::trim(value);
    if (t.isEmpty() || t == u"." || t == u"./" || t == u".\\") return true;
    // Either separator counts, so "..\x" is open too, while "a..b" is not.
    QString slashed = t;
    slashed.replace(u'\\', u'/');
    return slashed.split(u'/').contains(QStringLiteral(".."));
}

bool shouldReplace(const QString& value, const QString& mentioned) {
    // The value already names the same folder, as "Photos" does for "pictures".
    if (ProfileFolders::canonical(value) == mentioned) return false;
    if (isOpen(value)) return true;
    QString t = text::trim(value).toLower();
    t.replace(u'\\', u'/');
    // "/Users/" is compared as "/users"; the size test keeps "/" itself.
    if (t.size() > 1 && t.endsWith(u'/')) t.chop(1);
    for (const char* vague : {"users", "/users", "home", "/", "volumes", "/volumes"})
        if (t == QLatin1String(vague)) return true;
    return false;
}

}  // namespace

std::optional<QString> PromptFolder::mentioned(const QString& prompt) {
    const QString lower = prompt.toLower();
    qsizetype bestAt = -1;
    qsizetype bestLength = 0;
    QString best;
    for (const QString& phrase : ProfileFolders::phrases()) {
        const qsizetype at = firstWordMatch(lower, phrase);
        if (at < 0) continue;
        // In "open recent items", "recent items" and "recent" both start at 5, and the longer one
        // wins.
        if (bestAt < 0 || at < bestAt || (at == bestAt && phrase.size() > bestLength)) {
            bestAt = at;
            bestLength = phrase.size();
            best = phrase;
        }
    }
    if (bestAt < 0) return std::nullopt;
    return ProfileFolders::canonical(best);
}

Json PromptFolder::align(const QString& prompt, const Json& arguments) {
    const auto name = mentioned(prompt);
    if (!name || !arguments.is_object()) return arguments;
    // With neither argument a string, the name is added only if "path" is absent or null; a "path"
    // of another type is left alone.
    bool replace = false;
    const auto path = arguments.find("path");
    const auto folder = arguments.find("folder");
    if (path != arguments.end() && path->is_string())
        replace = shouldReplace(json::toQString(path->get_ref<const std::string&>()), *name);
    else if (folder != arguments.end() && folder->is_string())
        replace = shouldReplace(json::toQString(folder->get_ref<const std::string&>()), *name);
    else
        replace = path == arguments.end() || path->is_null();
    if (!replace) return arguments;
    Json next = arguments;
    next["path"] = json::toStdString(*name);
    return next;
}

}  // namespace tovik::rovivod_ai
