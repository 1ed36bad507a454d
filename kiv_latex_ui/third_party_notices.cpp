/*
 * Keeps a process-wide list of packages, each with a callback that makes its notices, and turns
 * them into text entries on request. Registering stores only the callback; the licence files are
 * read from the Qt resources when licenseEntries runs it. Entries come out in the order of
 * registration.
 */
#include "kiv_latex_ui/third_party_notices.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>

#include "kiv_latex_ui/math_text_fonts.h"

namespace tovik::latex_ui {

namespace {

struct Source {
    QString package;
    std::function<std::vector<ThirdPartyNotice>()> notices;
};

// The list is a local static, so it is constructed on first use and is ready even for a caller
// that registers during static initialisation.
std::vector<Source>& sources() {
    static std::vector<Source> s;
    return s;
}

QString resource(const QString& name) {
    initMathResources();
    QFile f(QStringLiteral(":/kiv_latex_ui/licenses/") + name);
    // A missing resource gives an empty text, so its notice still appears, with an empty licence.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

void addThirdPartyNotices(const QString& package, std::function<std::vector<ThirdPartyNotice>()> notices) {
    sources().push_back({package, std::move(notices)});
}

// Runs every callback again on each call and keeps no copy of the texts.
std::vector<LicenseEntry> licenseEntries() {
    std::vector<LicenseEntry> out;
    for (const Source& s : sources())
        for (const ThirdPartyNotice& n : s.notices())
            out.push_back({s.package, QStringList{n.name, n.covers, n.license}.join(QStringLiteral("\n\n"))});
    return out;
}

QString debianLicenseParagraph(const QString& copyright, const QString& name) {
    const QStringList lines = copyright.split(u'\n');
    const QString head = QStringLiteral("License: ") + name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The whole trimmed line must match, so asking for MIT does not stop at a longer name that
        // begins with it.
        if (lines[i].trimmed() != head) continue;
        // A header line with the continuation under it: the paragraph that holds the text.
        QStringList body;
        qsizetype j = i + 1;
        for (; j < lines.size() && (lines[j].startsWith(u' ') || lines[j].startsWith(u'\t')); ++j)
            body << lines[j];
        // A Files paragraph may name the licence without giving its text; the search then goes on
        // to a later header of the same name.
        if (body.isEmpty()) continue;
        // The smallest indent of the non-blank lines is removed from all, which keeps deeper
        // indents relative to it. If every line is blank the indent stays at the maximum and mid()
        // gives empty strings.
        qsizetype indent = std::numeric_limits<qsizetype>::max();
        for (const QString& l : body) {
            qsizetype k = 0;
            while (k < l.size() && l[k].isSpace()) ++k;
            if (k < l.size()) indent = std::min(indent, k);
        }
        QStringList text;
        for (const QString& l : body) {
            QString t = l.mid(indent);
            while (t.endsWith(u' ')) t.chop(1);
            // A lone dot is how the Debian format writes a blank line: " ." with an indent of 1
            // becomes an empty line.
            text << (t == u"." ? QString() : t);
        }
        return text.join(u'\n');
    }
    return {};
}

void registerKivLatexLicenses() {
    static QMutex lock;
    static bool done = false;
    const QMutexLocker hold(&lock);
    if (done) return;
    // Set under the lock, so a second or concurrent call adds no duplicate entries.
    done = true;
    addThirdPartyNotices(QStringLiteral("kiv_latex"), [] {
        const QString lmodern = resource(QStringLiteral("fonts-lmodern"));
        const qsizetype gfl = lmodern.indexOf(QStringLiteral("Appendix B -- GUST Font License"));
        // The font licence is an appendix of a longer file, so the text is cut from its heading
        // on; if the heading is not found, the whole file is used.
        const QString gust = gfl < 0 ? lmodern : lmodern.mid(gfl);
        return std::vector<ThirdPartyNotice>{
            {QStringLiteral("Unicode Character Database"),
             QStringLiteral("The Unicode data behind normalisation, line breaking and the character names "
                            "used for speech."),
             resource(QStringLiteral("unicode-data"))},
            {QStringLiteral("HarfBuzz"),
             QStringLiteral("OpenType layout and font variations follow HarfBuzz's implementation."),
             debianLicenseParagraph(resource(QStringLiteral("harfbuzz")), QStringLiteral("MIT"))},
            {QStringLiteral("Latin Modern Math"), QStringLiteral("The primary math font."), gust},
            {QStringLiteral("STIX Two Math"),
             QStringLiteral("The fallback math font (the STIX math face of Debian's fonts-stix)."),
             debianLicenseParagraph(resource(QStringLiteral("fonts-stix")), QStringLiteral("SIL-OFL-1.1"))},
            {QStringLiteral("LaTeX packages"),
             QStringLiteral("Command definitions, symbol tables, colour values and glyph drawings transcribed "
                            "from LaTeX packages as distributed with TeX Live."),
             resource(QStringLiteral("lppl"))},
        };
    });
    addThirdPartyNotices(QStringLiteral("kiv_latex_ui"), [] {
        const QString lmodern = resource(QStringLiteral("fonts-lmodern"));
        const qsizetype gfl = lmodern.indexOf(QStringLiteral("Appendix B -- GUST Font License"));
        return std::vector<ThirdPartyNotice>{
            {QStringLiteral("Latin Modern"), QStringLiteral("The text fonts used for \\text runs."),
             gfl < 0 ? lmodern : lmodern.mid(gfl)},
        };
    });
}

}  // namespace tovik::latex_ui
