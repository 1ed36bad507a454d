// Tag forms, and the commands that would make a formula active (links, graphics, HTML
// attributes): none is trusted, each keeps only its plain content.
#include "kiv_latex/tex/parser_commands_p.h"
#include "kiv_latex/tex/parser_p.h"

namespace tovik::latex {

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- tag forms

NodeId hNewtagform(LatexParser& p, const Token& t) {
    // The format is kept only if it matches one of these commands exactly, backslash included; any
    // other value leaves form.format at its default.
    static const QStringList fonts = {"\\textbf", "\\textit", "\\textsl", "\\textsf", "\\texttt",
                                      "\\textrm", "\\textup", "\\textsc", "\\emph"};
    // Each read consumes input, so the calls must stay in source order: name, optional font, left,
    // right.
    const QString name = p.rawStringArg().value_or(QString()).trimmed();
    const QString font = p.rawStringArg(true).value_or(QString()).trimmed();
    const NodeId left = p.textArgument(t);
    const NodeId right = p.textArgument(t);
    TagForm form;
    form.left = p.asRow(left);
    form.right = p.asRow(right);
    if (fonts.contains(font)) form.format = font;
    // Inserting replaces an entry of the same name, which lets one handler serve both \newtagform
    // and \renewtagform.
    p.tagForms.insert(name, form);
    return kNoNode;
}

// Makes a stored form current by copying it into p.tagForm, so redefining that name later does not
// alter the form already in use.
NodeId hUsetagform(LatexParser& p, const Token& t) {
    const QString name = p.rawStringArg().value_or(QString()).trimmed();
    // Tested before the lookup, so a form stored under "default" is never selected here.
    if (name == "default"_L1) {
        p.tagForm.reset();
        return kNoNode;
    }
    auto it = p.tagForms.constFind(name);
    if (it != p.tagForms.cend()) {
        p.tagForm = *it;
        return kNoNode;
    }
    p.tagForm.reset();
    // The reset above has already run, so an unknown name falls back to the default form even when
    // rawArgumentCut suppresses the error.
    if (!p.rawArgumentCut)
        p.error(QStringLiteral("unknownTagForm"), QStringLiteral("Unknown tag form '%1'").arg(name), t.span);
    return kNoNode;
}

// ---- untrusted content

// A backslash before one of # $ % & ~ _ ^ { } or another backslash stands for that character;
// pairs are read from the left, so two backslashes and "%" give one backslash and "%".
QString urlArg(LatexParser& p) {
    static const QString kEscaped = QStringLiteral("#$%&~_^{}\\");
    const QString raw = p.rawStringArg().value_or(QString());
    QString url;
    url.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Skipping the backslash appends the character after it without testing that one as the
        // start of a new pair: a\%b\c gives a%b\c. A backslash at the very end stays.
        if (raw[i] == u'\\' && i + 1 < raw.size() && kEscaped.contains(raw[i + 1])) ++i;
        url += raw[i];
    }
    return url;
}

// The one trust decision: nothing is trusted. The warning bypasses the strictness setting.
bool trusted(LatexParser& p, const Token& t) {
    p.addDiagnostic(Diagnostic{QStringLiteral("untrusted"),
                               t.text + QStringLiteral(" is not trusted; its content is shown without it"),
                               t.span, Severity::warning});
    // The handlers here ignore this result and call only for the warning, so returning true would
    // not enable anything.
    return false;
}

NodeId hHref(LatexParser& p, const Token& t) {
    // The result is dropped, but the call must stay: it consumes the address so that mathArgument
    // reads the body.
    urlArg(p);
    const NodeId body = p.mathArgument(t);
    trusted(p, t);
    return body;
}

NodeId hUrl(LatexParser& p, const Token& t) {
    const QString url = urlArg(p);
    const NodeId text = p.add(nodes::text(url, t.span));
    NodeId shown = p.add(nodes::font(text, QStringLiteral("texttt"), t.span));
    // In math mode the font node is wrapped in a row and a text group; in text mode it is returned
    // as it is.
    if (p.mode() == Mode::math) {
        const NodeId row = p.add(nodes::row({shown}, t.span));
        shown = p.add(nodes::textgroup(row, QString(), t.span));
    }
    trusted(p, t);
    return shown;
}

NodeId hIncludegraphics(LatexParser& p, const Token& t) {
    p.rawStringArg(true);  // options are not interpreted
    urlArg(p);
    trusted(p, t);
    // With the arguments consumed, the next token's start marks where the command ends. For
    // "\includegraphics{a.png} x" with x next, that is 24; the loop below then trims the blank
    // from raw, while span keeps it.
    const int end = std::max(t.span.end, p.peekRaw().span.start);
    const SourceSpan span(t.span.start, std::min(end, int(p.normalizedText().size())));
    QString raw = p.normalizedText().mid(span.start, span.end - span.start);
    while (!raw.isEmpty() && raw.back().isSpace()) raw.chop(1);
    return p.add(nodes::error(QStringLiteral("untrusted"), raw, span));
}

// Shared by commands that take an attribute value and then a body; the value is read and
// discarded.
NodeId hHtml(LatexParser& p, const Token& t) {
    p.rawStringArg();
    const NodeId body = p.mathArgument(t);
    trusted(p, t);
    return body;
}

}  // namespace

void addLinkCommands(QHash<QString, CommandSpec>& m) {
    auto text = [&](std::initializer_list<const char*> names, Handler h) {
        // The true sets allowedInText for every command registered here.
        for (const char* n : names) m.insert(QString::fromUtf8(n), {h, true});
    };
    text({"\\newtagform", "\\renewtagform"}, hNewtagform);
    text({"\\usetagform"}, hUsetagform);
    text({"\\href"}, hHref);
    text({"\\url"}, hUrl);
    text({"\\htmlClass", "\\htmlId", "\\htmlStyle", "\\htmlData", "\\class", "\\cssId", "\\style"}, hHtml);
    text({"\\includegraphics"}, hIncludegraphics);
}

}  // namespace tovik::latex
