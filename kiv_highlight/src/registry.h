#pragma once

#include "kiv_highlight/src/grammar/grammar.h"

#include <QtCore/QHash>

#include <vector>

namespace tovik::highlight {

// The grammars the highlighter knows, found by lower-cased name or alias.
class LanguageRegistry {
  public:
    // Filled with the built-in grammars, in alphabetical order of their names.
    LanguageRegistry();
    static LanguageRegistry empty();

    void add(const GrammarPtr& grammar, const QStringList& aliases = {});
    // The grammar whose name or alias equals name lower-cased (no trimming), or null.
    GrammarPtr lookup(const QString& name) const;
    GrammarPtr resolve(const QString& name) const { return lookup(name); }
    const std::vector<GrammarPtr>& grammars() const { return _grammars; }

    // The registry of the code field: the built-ins plus "python3" and "shellscript".
    static const LanguageRegistry& codeField();

  private:
    struct Empty {};
    explicit LanguageRegistry(Empty) {}
    QHash<QString, GrammarPtr> _byName;
    QHash<QString, GrammarPtr> _byExtension;
    QHash<QString, GrammarPtr> _byFileName;
    std::vector<GrammarPtr> _grammars;
};

// The 57 built-in grammars in registry order.
const std::vector<GrammarPtr>& builtinGrammars();

}  // namespace tovik::highlight
