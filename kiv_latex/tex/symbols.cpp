#include "kiv_latex/tex/symbols.h"

#include <QHash>
#include <array>
#include <vector>

#include "kiv_latex/tex/symbols_p.h"

namespace tovik::latex {
namespace {

using namespace symboldata;

struct MathTable {
    QHash<QString, SymbolInfo> map;
    QStringList names;
};

// A text converted once and then kept for the process, handed out as a view without a reference
// count: every symbol node copies its table's text, and shared counts cost atomic operations.
QString keptText(const char* utf8) {
    static std::vector<QString>* kept = new std::vector<QString>;  // never freed: views outlive tables
    kept->push_back(QString::fromUtf8(utf8));
    const QString& t = kept->back();
    return QString::fromRawData(t.constData(), t.size());
}

SymbolInfo info(const SymbolRow& r) {
    return {keptText(r.text), AtomType(r.atom), r.variant};
}

const MathTable& mathTable() {
    static const MathTable t = [] {
        MathTable m;
        for (int i = 0; i < kBaseSymbolsCount; ++i) {
            const QString n = QString::fromUtf8(kBaseSymbols[i].name);
            if (!m.map.contains(n)) m.names.append(n);
            m.map.insert(n, info(kBaseSymbols[i]));
        }
        const int baseCount = int(m.names.size());
        const QSet<QString> base(m.names.begin(), m.names.end());
        auto merge = [&](const SymbolRow* rows, int count) {
            for (int i = 0; i < count; ++i) {
                const QString n = QString::fromUtf8(rows[i].name);
                if (base.contains(n)) continue;
                if (!m.map.contains(n)) m.names.append(n);
                m.map.insert(n, info(rows[i]));
            }
        };
        merge(kUnicodeMathSymbols, kUnicodeMathSymbolsCount);
        merge(kPackageSymbols, kPackageSymbolsCount);
        Q_UNUSED(baseCount);
        return m;
    }();
    return t;
}

struct TextTable {
    QHash<QString, QString> map;
    QStringList names;
};

const TextTable& textTable() {
    static const TextTable t = [] {
        TextTable m;
        for (int i = 0; i < kTextSymbolsCount; ++i) {
            const QString n = QString::fromUtf8(kTextSymbols[i].name);
            if (!m.map.contains(n)) m.names.append(n);
            m.map.insert(n, QString::fromUtf8(kTextSymbols[i].text));
        }
        return m;
    }();
    return t;
}

struct AccentTable {
    QHash<QString, AccentInfo> map;
    QStringList names;
};

const AccentTable& accentTable() {
    static const AccentTable t = [] {
        AccentTable m;
        for (int i = 0; i < kAccentsCount; ++i) {
            const AccentRow& r = kAccents[i];
            const QString n = QString::fromUtf8(r.name);
            if (m.map.contains(n)) continue;
            m.names.append(n);
            m.map.insert(n, {QString::fromUtf8(r.accent), r.stretchy, r.under, r.text, r.math});
        }
        return m;
    }();
    return t;
}

const QHash<QString, AtomType>& unicodeAtoms() {
    static const QHash<QString, AtomType> atoms = [] {
        QHash<QString, AtomType> m;
        const MathTable& t = mathTable();
        for (const QString& n : t.names) {
            const SymbolInfo& s = t.map[n];
            if (!m.contains(s.text)) m.insert(s.text, s.atom);
        }
        const std::pair<const char16_t*, AtomType> forced[] = {
            {u"\u2212", AtomType::bin}, {u"\u2223", AtomType::rel}, {u"\u2225", AtomType::rel},
            {u"|", AtomType::ord},      {u"\u22C5", AtomType::bin}, {u"\u00B7", AtomType::bin},
            {u"\u27C2", AtomType::rel}, {u"\u22A7", AtomType::rel}, {u"\u2020", AtomType::bin},
            {u"\u2021", AtomType::bin}, {u"\u2A1D", AtomType::op},  {u"\u22B2", AtomType::rel},
            {u"\u22B3", AtomType::rel}, {u"\u22B4", AtomType::rel}, {u"\u22B5", AtomType::rel},
            {u"\u25B7", AtomType::bin}, {u"\u25C1", AtomType::bin},
        };
        for (const auto& [c, a] : forced) m.insert(QString::fromUtf16(c), a);
        return m;
    }();
    return atoms;
}

}  // namespace

QString atomName(AtomType a) {
    // Literals: every sym node names its class, and a literal's copy allocates nothing.
    switch (a) {
        case AtomType::ord:
            return QStringLiteral("ord");
        case AtomType::op:
            return QStringLiteral("op");
        case AtomType::bin:
            return QStringLiteral("bin");
        case AtomType::rel:
            return QStringLiteral("rel");
        case AtomType::open:
            return QStringLiteral("open");
        case AtomType::close:
            return QStringLiteral("close");
        case AtomType::punct:
            return QStringLiteral("punct");
        case AtomType::inner:
            return QStringLiteral("inner");
    }
    return QString();
}

std::optional<SymbolInfo> mathSymbol(const QString& name) {
    if (const SymbolInfo* s = mathSymbolEntry(name)) return *s;
    return std::nullopt;
}
const SymbolInfo* mathSymbolEntry(const QString& name) {
    auto it = mathTable().map.constFind(name);
    return it == mathTable().map.cend() ? nullptr : &*it;
}
const QStringList& mathSymbolNames() {
    return mathTable().names;
}

std::optional<QString> textSymbol(const QString& name) {
    auto it = textTable().map.constFind(name);
    if (it == textTable().map.cend()) return std::nullopt;
    return *it;
}
const QStringList& textSymbolNames() {
    return textTable().names;
}

std::optional<AccentInfo> accentInfo(const QString& name) {
    auto it = accentTable().map.constFind(name);
    if (it == accentTable().map.cend()) return std::nullopt;
    return *it;
}
const QStringList& accentNames() {
    return accentTable().names;
}

int baseSymbolCount() {
    return kBaseSymbolsCount;
}
int unicodeMathSymbolCount() {
    return kUnicodeMathSymbolsCount;
}
int packageSymbolCount() {
    return kPackageSymbolsCount;
}

namespace {

AtomType lookUpAtom(const QString& c) {
    if (c.size() == 1) {
        switch (c[0].unicode()) {
            case '+':
            case '-':
            case '*':
                return AtomType::bin;
            case '=':
            case '<':
            case '>':
            case ':':
                return AtomType::rel;
            case '(':
            case '[':
                return AtomType::open;
            case ')':
            case ']':
            case '!':
            case '?':
                return AtomType::close;
            case ',':
            case ';':
                return AtomType::punct;
            case '.':
            case '/':
            case '|':
            case '@':
            case '\'':
            case '"':
            case '`':
                return AtomType::ord;
            case 0x060C:
            case 0x061B:
                return AtomType::punct;
            case 0x061F:
                return AtomType::close;
            case 0x066B:
            case 0x066C:
                return AtomType::ord;
            default:
                break;
        }
    }
    return unicodeAtoms().value(c, AtomType::ord);
}

}  // namespace

AtomType atomForCharacter(const QString& c) {
    // Most typed characters are Latin-1: their classes are looked up once.
    if (c.size() == 1 && c[0].unicode() < 256) {
        static const std::array<AtomType, 256> latin1 = [] {
            std::array<AtomType, 256> a{};
            for (int i = 0; i < 256; ++i) a[size_t(i)] = lookUpAtom(QString(QChar(char16_t(i))));
            return a;
        }();
        return latin1[c[0].unicode()];
    }
    return lookUpAtom(c);
}

}  // namespace tovik::latex
