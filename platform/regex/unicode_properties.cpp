/*
 * Turns the text between the braces of a JS \p{..} into the name PCRE2 uses for the same property,
 * or refuses it. Text with an equals sign is settled by its key, as a category or a script; text
 * without one is tried as a category, then as Assigned, then as a binary property. The lookups are
 * exact, case-sensitive scans of constant tables, so there is no state to set up or share. An
 * empty string means "not found" throughout, and the final answer is read from it.
 */
#include "platform/regex/unicode_properties_p.h"

namespace tovik::regex {

namespace {

// General categories by their long JS names; PCRE2 knows the short ones.
struct CategoryName {
    // Compared exactly, so "Letter" is found while "letter" is not.
    const char16_t* longName;
    // What is handed on to PCRE2. Several long names may share one: "Mark" and "Combining_Mark"
    // both give "M".
    const char16_t* shortName;
};
// The long names are unique, so the order of the rows has no effect on the result. The lower-case
// rows at the end are further JS spellings, matched in the same way.
constexpr CategoryName kCategories[] = {
    {u"Cased_Letter", u"LC"},
    {u"Close_Punctuation", u"Pe"},
    {u"Combining_Mark", u"M"},
    {u"Connector_Punctuation", u"Pc"},
    {u"Control", u"Cc"},
    {u"Currency_Symbol", u"Sc"},
    {u"Dash_Punctuation", u"Pd"},
    {u"Decimal_Number", u"Nd"},
    {u"Enclosing_Mark", u"Me"},
    {u"Final_Punctuation", u"Pf"},
    {u"Format", u"Cf"},
    {u"Initial_Punctuation", u"Pi"},
    {u"Letter", u"L"},
    {u"Letter_Number", u"Nl"},
    {u"Line_Separator", u"Zl"},
    {u"Lowercase_Letter", u"Ll"},
    {u"Mark", u"M"},
    {u"Math_Symbol", u"Sm"},
    {u"Modifier_Letter", u"Lm"},
    {u"Modifier_Symbol", u"Sk"},
    {u"Nonspacing_Mark", u"Mn"},
    {u"Number", u"N"},
    {u"Open_Punctuation", u"Ps"},
    {u"Other", u"C"},
    {u"Other_Letter", u"Lo"},
    {u"Other_Number", u"No"},
    {u"Other_Punctuation", u"Po"},
    {u"Other_Symbol", u"So"},
    {u"Paragraph_Separator", u"Zp"},
    {u"Private_Use", u"Co"},
    {u"Punctuation", u"P"},
    {u"Separator", u"Z"},
    {u"Space_Separator", u"Zs"},
    {u"Spacing_Mark", u"Mc"},
    {u"Surrogate", u"Cs"},
    {u"Symbol", u"S"},
    {u"Titlecase_Letter", u"Lt"},
    {u"Unassigned", u"Cn"},
    {u"Uppercase_Letter", u"Lu"},
    {u"digit", u"Nd"},
    {u"punct", u"P"},
    {u"cntrl", u"Cc"},
};
// The short names are legal in JS too and map to themselves. They need a list of their own because
// the table above is searched by long name alone: a category added there but not here would work
// as \p{Letter} and fail as \p{L}.
constexpr const char16_t* kShortCategories[] = {
    u"L",  u"LC", u"Lu", u"Ll", u"Lt", u"Lm", u"Lo", u"M",  u"Mn", u"Mc", u"Me", u"N",  u"Nd",
    u"Nl", u"No", u"P",  u"Pc", u"Pd", u"Ps", u"Pe", u"Pi", u"Pf", u"Po", u"S",  u"Sm", u"Sc",
    u"Sk", u"So", u"Z",  u"Zs", u"Zl", u"Zp", u"C",  u"Cc", u"Cf", u"Cs", u"Co", u"Cn"};

// The binary properties JS knows (with their aliases); PCRE2 reads them by the same names.
constexpr const char16_t* kBinaryProperties[] = {u"ASCII",
                                                 u"ASCII_Hex_Digit",
                                                 u"AHex",
                                                 u"Alphabetic",
                                                 u"Alpha",
                                                 u"Any",
                                                 u"Bidi_Control",
                                                 u"Bidi_C",
                                                 u"Bidi_Mirrored",
                                                 u"Bidi_M",
                                                 u"Case_Ignorable",
                                                 u"CI",
                                                 u"Cased",
                                                 u"Changes_When_Casefolded",
                                                 u"CWCF",
                                                 u"Changes_When_Casemapped",
                                                 u"CWCM",
                                                 u"Changes_When_Lowercased",
                                                 u"CWL",
                                                 u"Changes_When_NFKC_Casefolded",
                                                 u"CWKCF",
                                                 u"Changes_When_Titlecased",
                                                 u"CWT",
                                                 u"Changes_When_Uppercased",
                                                 u"CWU",
                                                 u"Dash",
                                                 u"Default_Ignorable_Code_Point",
                                                 u"DI",
                                                 u"Deprecated",
                                                 u"Dep",
                                                 u"Diacritic",
                                                 u"Dia",
                                                 u"Emoji",
                                                 u"Emoji_Component",
                                                 u"EComp",
                                                 u"Emoji_Modifier",
                                                 u"EMod",
                                                 u"Emoji_Modifier_Base",
                                                 u"EBase",
                                                 u"Emoji_Presentation",
                                                 u"EPres",
                                                 u"Extended_Pictographic",
                                                 u"ExtPict",
                                                 u"Extender",
                                                 u"Ext",
                                                 u"Grapheme_Base",
                                                 u"Gr_Base",
                                                 u"Grapheme_Extend",
                                                 u"Gr_Ext",
                                                 u"Hex_Digit",
                                                 u"Hex",
                                                 u"IDS_Binary_Operator",
                                                 u"IDSB",
                                                 u"IDS_Trinary_Operator",
                                                 u"IDST",
                                                 u"ID_Continue",
                                                 u"IDC",
                                                 u"ID_Start",
                                                 u"IDS",
                                                 u"Ideographic",
                                                 u"Ideo",
                                                 u"Join_Control",
                                                 u"Join_C",
                                                 u"Logical_Order_Exception",
                                                 u"LOE",
                                                 u"Lowercase",
                                                 u"Lower",
                                                 u"Math",
                                                 u"Noncharacter_Code_Point",
                                                 u"NChar",
                                                 u"Pattern_Syntax",
                                                 u"Pat_Syn",
                                                 u"Pattern_White_Space",
                                                 u"Pat_WS",
                                                 u"Quotation_Mark",
                                                 u"QMark",
                                                 u"Radical",
                                                 u"Regional_Indicator",
                                                 u"RI",
                                                 u"Sentence_Terminal",
                                                 u"STerm",
                                                 u"Soft_Dotted",
                                                 u"SD",
                                                 u"Terminal_Punctuation",
                                                 u"Term",
                                                 u"Unified_Ideograph",
                                                 u"UIdeo",
                                                 u"Uppercase",
                                                 u"Upper",
                                                 u"Variation_Selector",
                                                 u"VS",
                                                 u"White_Space",
                                                 u"space",
                                                 u"XID_Continue",
                                                 u"XIDC",
                                                 u"XID_Start",
                                                 u"XIDS"};

// Tells whether the name may be passed to PCRE2 unchanged. Long names and aliases are separate
// entries and are not mapped to each other, so a new property needs an entry for each of its
// spellings.
bool isBinaryProperty(QStringView name) {
    // The view is built from a null-terminated literal, and the comparison covers the whole name:
    // "Alph" does not match "Alpha".
    for (const auto* p : kBinaryProperties)
        if (name == QStringView(p)) return true;
    // An empty name ends up here as well, since no entry is empty.
    return false;
}

// Reduces either spelling of a category to the short one: "Uppercase_Letter" and "Lu" both give
// "Lu". The caller uses an empty result to go on to other kinds of property, so it must stay
// distinct from any real category.
QString categoryShortName(QStringView name) {
    // Long names are translated by their row; no long name is also a short one, so searching them
    // first hides nothing.
    for (const auto& c : kCategories)
        if (name == QStringView(c.longName)) return QString::fromUtf16(c.shortName);
    // A short name comes back as it went in, once it is known to be in the list.
    for (const auto* s : kShortCategories)
        if (name == QStringView(s)) return QString::fromUtf16(s);
    // Neither spelling matched; the default-constructed string is empty.
    return {};
}

}  // namespace

// The body of \p{..} as JS reads it: General_Category=V or gc=V, Script=V or sc=V,
// Script_Extensions=V or scx=V, a category or binary property alone, or Assigned.
bool resolveProperty(QStringView body, QString* name, bool* inverted) {
    *inverted = false;
    // Both outputs are reset before any branch, because several branches leave the name alone to
    // signal failure. Without the reset, text left over from the caller's previous use would be
    // returned as a success.
    name->clear();
    // The first equals sign splits the text and a later one stays in the value. With "gc=Lu" the
    // key is "gc" and the value "Lu"; with "=Lu" the key is empty, matches nothing and the call
    // fails.
    const qsizetype eq = body.indexOf(u'=');
    if (eq >= 0) {
        const QStringView key = body.first(eq);
        const QStringView value = body.sliced(eq + 1);
        if (key == u"General_Category" || key == u"gc") {
            *name = categoryShortName(value);
        } else if (key == u"Script" || key == u"sc") {
            // The script name is not looked up here, merely required to be non-empty: "sc=Greek"
            // becomes "sc:Greek", while "sc=" leaves the name empty and so fails.
            if (!value.isEmpty()) *name = QStringLiteral("sc:") + value.toString();
        } else if (key == u"Script_Extensions" || key == u"scx") {
            // The prefix has to stay different from the one above, because PCRE2 tells the two
            // tests apart by it: "sc:" compares a character's own script, "scx:" also counts the
            // scripts in its extension list.
            if (!value.isEmpty()) *name = QStringLiteral("scx:") + value.toString();
        }
    } else {
        *name = categoryShortName(body);
        // JS has Assigned but PCRE2 has no such name, so it is expressed as "not Cn", and the
        // caller must apply the inversion. It is accepted on its own; "gc=Assigned" goes through
        // the category lookup and fails.
        if (name->isEmpty() && body == u"Assigned") {
            *name = QStringLiteral("Cn");
            *inverted = true;
        }
        // Reached with a name already set for categories and Assigned, hence the emptiness test. A
        // binary property keeps the spelling it came with: "Alpha" is returned as "Alpha", not as
        // "Alphabetic".
        if (name->isEmpty() && isBinaryProperty(body)) *name = body.toString();
    }
    // Covers each way of failing at once: an unknown key, an unknown category, an empty value or
    // an unknown bare name.
    return !name->isEmpty();
}

}  // namespace tovik::regex
