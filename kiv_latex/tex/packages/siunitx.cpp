// The siunitx package: its command table, argument reading, \sisetup and the declarations, and
// the \qty that siunitx shares with physics.
#include <memory>

#include "kiv_latex/tex/macro_table.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/packages/packages.h"
#include "kiv_latex/tex/packages/siunitx.h"

namespace tovik::latex::pkg {
namespace {

// Where the settings of a formula live: a hidden definition no typed name can reach, scoped like \def.
const QString kSettingsKey = QStringLiteral("\x01siunitx settings");

// The definition that carries the settings; it expands to nothing.
struct SettingsCarrier {
    // Copies of the macro share one read-only set of options, so copying the definition is cheap
    // and no holder can change the settings of another.
    std::shared_ptr<const SiOptions> options;
    TokenList operator()(MacroExpander&, const Token&) const { return {}; }
};

// The settings in force are found by looking up the hidden key and checking that its handler
// really is a SettingsCarrier; with nothing stored yet the initial options apply. The result is a
// reference into the stored options, so use it up before the next setSiOptions.
const SiOptions& siOptions(MacroExpander& e) {
    const Macro m = e.table()[kSettingsKey];
    if (m.isFunction())
        if (const auto* c = m.handler().target<SettingsCarrier>(); c && c->options) return *c->options;
    return SiOptions::initial();
}

// Each change stores a whole new carrier instead of editing the old options. A definition saved by
// an outer group therefore still holds its own settings when the group ends.
void setSiOptions(MacroExpander& e, SiOptions o) {
    e.table().set(
        kSettingsKey,
        Macro::function(MacroHandler(SettingsCarrier{std::make_shared<const SiOptions>(std::move(o))})));
}

// A trailing control word still being typed when the input ended.
QString withoutPartialWord(QString t) {
    // Walks back over trailing letters and cuts them just when a backslash stands before them: "5
    // \me" gives "5 ", while "5 km" stays whole. A lone backslash at the end is cut too.
    qsizetype i = t.size();
    while (i > 0 && ((t[i - 1] >= u'a' && t[i - 1] <= u'z') || (t[i - 1] >= u'A' && t[i - 1] <= u'Z'))) --i;
    if (i > 0 && t[i - 1] == u'\\') t.truncate(i - 1);
    return t;
}

using Handler = std::function<QString(const SiOptions&, const QStringList&, const std::optional<QString>&)>;

// An output command: optional settings, `count` arguments (and for \SI a pre-unit before the
// second), the handler's text in a group. Input that ends inside an argument leaves the group open.
Macro outputCommand(int count, Handler handler, bool preUnit = false) {
    // The order of reading is fixed: the settings bracket, then the arguments, then the handler.
    // The handler sees plain text only, so the expander is finished with the input before any
    // output is built.
    return Macro::function([count, handler = std::move(handler), preUnit](MacroExpander& e, const Token& by) {
        // Follows the source position of the last piece read, so that the output can be tied to
        // the whole command and not just its name.
        int end = by.span.end;
        const auto settings = e.readOptionalArgument();
        if (settings) {
            end = settings->end;
            // The input ended inside the bracket, so there is no argument to typeset and the
            // result is just the opened group.
            if (settings->missing) return out(by, end, {"{"});
        }
        QStringList args;
        std::optional<QString> pre;
        bool cut = false;
        // Once an argument is cut off the input is at its end, so the loop stops and the arguments
        // not reached are filled with empty strings below.
        for (int i = 0; i < count && !cut; ++i) {
            // The pre-unit stands between the arguments, as in \SI{5}[\$]{\per\kg}, so the bracket
            // is looked for just before the second one is read.
            if (preUnit && i == 1) {
                if (const auto p = e.readOptionalArgument()) {
                    end = p->end;
                    if (p->missing) return out(by, end, {"{"});
                    pre = text(p->tokens);
                }
            }
            const MacroArgument a = e.readArgument();
            end = std::max(end, a.end);
            QString t = text(a.tokens);
            if (a.missing) {
                // Half a command name would reach the unit or number writer as an unknown command,
                // so it is dropped until it is complete.
                t = withoutPartialWord(t);
                cut = true;
            }
            args << t;
        }
        while (args.size() < count) args << QString();
        // The bracket's keys are laid over the stored settings in a local copy. They hold for this
        // one command and are not written back. This also comes after the padding above, which
        // lets handlers index every argument they were declared with.
        const SiOptions s = siOptions(e).apply(settings ? text(settings->tokens) : QString());
        QString result;
        try {
            // The budget is in force just inside this block; its destructor ends it both on return
            // and when OverBudget is thrown.
            const si::OutputBudget budget(remainingChars(e));
            result = handler(s, args, pre);
        } catch (const OverBudget&) {
            // Asking for one token more than the limit turns the writers' own exception into the
            // expander's usual one, so callers have a single kind of overrun to handle.
            e.produce(qint64(e.maxTokens) + 1, by);  // throws the parse's token limit
            return TokenList{};
        }
        return out(by, end, {"{" + result + (cut ? QString() : QStringLiteral("}"))});
    });
}

using Declaration =
    std::function<SiOptions(const SiOptions&, const QStringList&, const std::optional<QString>&)>;

// A settings command: reads its arguments and stores new settings; cut-off input changes nothing.
Macro settingsCommand(int count, Declaration declare, bool option = false) {
    // All reading is done before anything is stored, so each early return leaves the old settings
    // in force.
    return Macro::function([count, declare = std::move(declare), option](MacroExpander& e, const Token&) {
        std::optional<QString> opt;
        if (option) {
            if (const auto o = e.readOptionalArgument()) {
                if (o->missing) return TokenList{};
                opt = text(o->tokens);
            }
        }
        QStringList args;
        for (int i = 0; i < count; ++i) {
            const MacroArgument a = e.readArgument();
            if (a.missing) return TokenList{};
            args << text(a.tokens).trimmed();
        }
        // The declaration gets the current settings and returns a changed copy, which then
        // replaces them. Successive declarations therefore add up.
        setSiOptions(e, declare(siOptions(e), args, opt));
        return TokenList{};
    });
}

// The hyphen and the two-letter pieces separate flag keys from ordinary formula text:
// "tight-spacing" passes, while "abc" has one piece and "a-b" has pieces that are too short.
bool isKeyName(QStringView key) {
    // Lower-case pieces of two letters or more, joined by at least one hyphen.
    const auto pieces = key.split(u'-');
    if (pieces.size() < 2) return false;
    for (QStringView p : pieces) {
        if (p.size() < 2) return false;
        for (QChar c : p)
            if (c < u'a' || c > u'z') return false;
    }
    return true;
}

// A comma list of flag keys written without values, such as "sticky-per, tight-spacing".
bool keysAlone(const QString& text) {
    // One part that is no key name rejects the list. An empty part, as after a trailing comma,
    // counts as such a part.
    for (const QString& k : text.split(u','))
        if (!isKeyName(QStringView(k).trimmed())) return false;
    return true;
}

// Whether the bracket ahead opens siunitx settings; the input is left as it was.
bool bracketIsSettings(MacroExpander& e) {
    // The caller must have seen that the next token is "[", since it is taken here without a
    // check.
    TokenList seen{e.popRaw()};  // the "["
    TokenList inner;
    // Brackets inside braces do not count, and nested pairs are matched. In "[a[b]c]" the inner
    // "[" raises the count to 1, the first "]" finds 1 and lowers it to 0, and the last "]" finds
    // 0 and closes.
    int braces = 0, brackets = 0;
    bool closed = false;
    for (;;) {
        Token t = e.popRaw();
        if (t.isEof()) break;
        seen.push_back(t);
        if (t.kind == TokenKind::character) {
            if (t.isChar(u'{'))
                ++braces;
            else if (t.isChar(u'}'))
                --braces;
            else if (braces == 0 && t.isChar(u'['))
                ++brackets;
            else if (braces == 0 && t.isChar(u']') && brackets-- == 0) {
                closed = true;
                break;
            }
        }
        inner.push_back(t);
    }
    bool groupFollows = false;
    if (closed) {
        e.skipRawSpaces();  // the blanks stay read
        groupFollows = e.peekRaw().isChar(u'{');
    }
    // The tokens go back last one first, because each push lands in front of the one before; any
    // other order would scramble the input.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) e.push(*it);
    // A bracket without an end is taken as settings, so \qty goes to the siunitx handler, which
    // can leave its group open while the user types.
    if (!closed) return true;
    // The siunitx form needs its number in braces after the bracket; without them this is a
    // physics quantity in brackets.
    if (!groupFollows) return false;
    const QString b = text(inner);
    // An equals sign, an empty bracket or a list of bare keys marks settings:
    // "[per-mode=symbol]{5}" is siunitx, "[a+b]{5}" is physics.
    return b.contains(u'=') || b.trimmed().isEmpty() || keysAlone(b);
}

// The stored text says on which side of the unit the power command is written: a power of 4
// becomes "pre:4" or "post:4".
QString powerEntry(const char* kind, const QString& power) {
    return QString::fromLatin1(kind) + power;
}

}  // namespace

// The table is built once, on the first call, and later calls return the same shared map.
MacroMapPtr siunitxMacros() {
    static const MacroMapPtr map = [] {
        using Opt = std::optional<QString>;
        auto m = std::make_shared<MacroMap>();
        const Macro num = outputCommand(
            1, [](const SiOptions& s, const QStringList& a, const Opt&) { return si::numToTex(a[0], s); });
        m->set("\\num", num);
        m->set("\\tablenum", num);
        const Macro unit = outputCommand(
            1, [](const SiOptions& s, const QStringList& a, const Opt&) { return si::unitToTex(a[0], s); });
        m->set("\\si", unit);
        m->set("\\unit", unit);
        m->set("\\SI", outputCommand(
                           2,
                           [](const SiOptions& s, const QStringList& a, const Opt& pre) {
                               // A missing or blank pre-unit adds nothing; otherwise it is written
                               // as a unit of its own in front of the quantity, with the same
                               // settings.
                               const QString before =
                                   pre && !pre->trimmed().isEmpty() ? si::unitToTex(*pre, s) : QString();
                               return before + si::quantityToTex(a[0], a[1], s);
                           },
                           true));
        const Macro siQty = outputCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
            return si::quantityToTex(a[0], a[1], s);
        });
        // \qty is shared with physics: a parenthesis, a bar, a size command or a bracket that holds no
        // settings is the physics quantity.
        const Macro physicsQty = physicsMacros()->value("\\qty");
        // The choice is made at each use by looking ahead, and the chosen handler then reads the
        // arguments itself, so nothing but blanks may be consumed here.
        m->set("\\qty", Macro::function([siQty, physicsQty](MacroExpander& e, const Token& by) {
                   e.skipRawSpaces();
                   const Token& next = e.peekRaw();
                   bool physics = next.isChar(u'(') || next.isChar(u'|') ||
                                  (next.isControl() && (next.text == "\\big" || next.text == "\\Big" ||
                                                        next.text == "\\bigg" || next.text == "\\Bigg"));
                   // The lookahead pops and pushes tokens, so next is not read again after this
                   // call.
                   if (next.isChar(u'[')) physics = !bracketIsSettings(e);
                   // When the physics table has no \qty, the siunitx form serves for every input.
                   return (physics && physicsQty.isValid() ? physicsQty : siQty).handler()(e, by);
               }));
        m->set("\\ang", outputCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::angleToTex(a[0], s);
               }));
        m->set("\\duration", outputCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::durationToTex(a[0], s);
               }));
        m->set("\\numrange", outputCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::rangeToTex(a[0], a[1], s);
               }));
        // The arguments come as from, to, unit, but the writer takes the unit last, after the
        // settings; \numrange leaves it out and gets a range of bare numbers.
        const Macro qtyRange = outputCommand(3, [](const SiOptions& s, const QStringList& a, const Opt&) {
            return si::rangeToTex(a[0], a[1], s, a[2]);
        });
        m->set("\\SIrange", qtyRange);
        m->set("\\qtyrange", qtyRange);
        m->set("\\numlist", outputCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::listToTex(a[0], s);
               }));
        const Macro qtyList = outputCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
            return si::listToTex(a[0], s, a[1]);
        });
        m->set("\\SIlist", qtyList);
        m->set("\\qtylist", qtyList);
        m->set("\\numproduct", outputCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::productToTex(a[0], s);
               }));
        m->set("\\qtyproduct", outputCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::productToTex(a[0], s, a[1]);
               }));
        m->set("\\complexnum", outputCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::complexToTex(a[0], s);
               }));
        m->set("\\complexqty", outputCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return si::complexQuantityToTex(a[0], a[1], s);
               }));
        m->set("\\sisetup", settingsCommand(1, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return s.apply(a[0]);
               }));
        m->set("\\DeclareSIUnit", settingsCommand(
                                      2,
                                      [](const SiOptions& s, const QStringList& a, const Opt& options) {
                                          return s.declareUnit(a[0], a[1], options);
                                      },
                                      true));
        // Three arguments are declared so that the power is taken from the input; with two, its
        // group would be left behind and typeset as text.
        const Macro prefix = settingsCommand(3, [](const SiOptions& s, const QStringList& a, const Opt&) {
            return s.declarePrefix(a[0], a[1]);  // the power is read and not used
        });
        m->set("\\DeclareSIPrefix", prefix);
        m->set("\\DeclareBinaryPrefix", prefix);
        m->set("\\DeclareSIQualifier",
               settingsCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return s.declareQualifier(a[0], a[1]);
               }));
        // The second declaration is made on the result of the first. Called on s instead, it would
        // lose the command that goes before the unit.
        m->set("\\DeclareSIPower",
               settingsCommand(3, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return s.declarePower(a[0], powerEntry("pre:", a[2]))
                       .declarePower(a[1], powerEntry("post:", a[2]));
               }));
        m->set("\\DeclareSIPrePower",
               settingsCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return s.declarePower(a[0], powerEntry("pre:", a[1]));
               }));
        m->set("\\DeclareSIPostPower",
               settingsCommand(2, [](const SiOptions& s, const QStringList& a, const Opt&) {
                   return s.declarePower(a[0], powerEntry("post:", a[1]));
               }));
        return fixedMacros(m);
    }();
    return map;
}

// The writers on the default settings, or on explicit keys over them.
namespace {

// One entry may normalise to several keys, and each is applied on top of the result so far. The
// braces keep a value such as "," together in the key list instead of letting it split there.
SiOptions withValues(const SiSettings& settings) {
    SiOptions o = SiOptions::initial();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        for (const auto& [k, v] : siNormalise(it.key(), it.value())) o = o.apply(k + "={" + v + "}");
    return o;
}

}  // namespace

// No expander is involved, so what \sisetup stored plays no part, and no output budget is set up
// here.
QString numToTex(const QString& number, const SiSettings& settings) {
    return si::numToTex(number, withValues(settings));
}

QString numToTex(const QString& number) {
    return si::numToTex(number, SiOptions::initial());
}

// Works like numToTex with settings: the given keys are laid over the initial options for this one
// call.
QString unitToTex(const QString& unit, const SiSettings& settings) {
    return si::unitToTex(unit, withValues(settings));
}

QString unitToTex(const QString& unit) {
    return si::unitToTex(unit, SiOptions::initial());
}

}  // namespace tovik::latex::pkg
