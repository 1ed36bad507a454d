/*
 * Keeps every added grammar in one list and in hashes keyed by lower-cased text, so lookup costs
 * one hash read and ignores case. The name hash holds names and aliases together, and a later add
 * replaces an earlier entry under the same key.
 */
#include "kiv_highlight/src/registry.h"

namespace tovik::highlight {

LanguageRegistry::LanguageRegistry() {
    for (const GrammarPtr& g : builtinGrammars()) add(g);
}

LanguageRegistry LanguageRegistry::empty() {
    return LanguageRegistry(Empty{});
}

// The grammar must not be null, since its fields are read at once. The list grows on each call,
// even for a grammar already in it.
void LanguageRegistry::add(const GrammarPtr& grammar, const QStringList& aliases) {
    _grammars.push_back(grammar);
    _byName.insert(grammar->name.toLower(), grammar);
    for (const QString& a : grammar->aliases) _byName.insert(a.toLower(), grammar);
    for (const QString& a : aliases) _byName.insert(a.toLower(), grammar);
    for (const QString& e : grammar->extensions) _byExtension.insert(e.toLower(), grammar);
    for (const QString& f : grammar->fileNames) _byFileName.insert(f.toLower(), grammar);
}

GrammarPtr LanguageRegistry::lookup(const QString& name) const {
    return _byName.value(name.toLower());
}

const LanguageRegistry& LanguageRegistry::codeField() {
    static const LanguageRegistry r = [] {
        LanguageRegistry reg;
        // Both names must be among the built-ins, because lookup gives null for an unknown name
        // and add reads through the pointer.
        reg.add(reg.lookup(u"python"_qs), {u"python3"_qs});
        reg.add(reg.lookup(u"bash"_qs), {u"shellscript"_qs});
        return reg;
    }();
    return r;
}

}  // namespace tovik::highlight
