#include "kiv_highlight/src/registry.h"

namespace tovik::highlight {

LanguageRegistry::LanguageRegistry() {
    for (const GrammarPtr& g : builtinGrammars()) add(g);
}

LanguageRegistry LanguageRegistry::empty() {
    return LanguageRegistry(Empty{});
}

void LanguageRegistry::add(const GrammarPtr& grammar, const QStringList& aliases) {
    grammars_.push_back(grammar);
    byName_.insert(grammar->name.toLower(), grammar);
    for (const QString& a : grammar->aliases) byName_.insert(a.toLower(), grammar);
    for (const QString& a : aliases) byName_.insert(a.toLower(), grammar);
    for (const QString& e : grammar->extensions) byExtension_.insert(e.toLower(), grammar);
    for (const QString& f : grammar->fileNames) byFileName_.insert(f.toLower(), grammar);
}

GrammarPtr LanguageRegistry::lookup(const QString& name) const {
    return byName_.value(name.toLower());
}

const LanguageRegistry& LanguageRegistry::codeField() {
    static const LanguageRegistry r = [] {
        LanguageRegistry reg;
        reg.add(reg.lookup(u"python"_qs), {u"python3"_qs});
        reg.add(reg.lookup(u"bash"_qs), {u"shellscript"_qs});
        return reg;
    }();
    return r;
}

}  // namespace tovik::highlight
