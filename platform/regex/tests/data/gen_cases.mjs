// Writes node's RegExp answers for the table below as cases.json, the expectations of regex_test.
//   node platform/regex/tests/data/gen_cases.mjs > platform/regex/tests/data/cases.json
// Each case: p pattern, f flags, s subject; op "match" (every match, as matchAll with g added),
// "replace" (a = replacement), "split" (a = limit or undefined), "lastIndex" (a = list of start values
// for a stateful exec). Strings holding lone surrogates are written as {"u16": [code units]}, since JSON
// text cannot carry them.

const cases = [
  // basics, captures, undefined vs empty
  {p: "a(b)?(c*)", f: "", s: "xa ac"},
  {p: "(a)|(b)", f: "g", s: "ab"},
  {p: "", f: "g", s: "abc"},
  {p: "x*", f: "g", s: "axxb"},
  {p: "(?:)", f: "gu", s: "a\u{1F600}b"},
  {p: "(?<year>\\d{4})-(?<month>\\d{2})", f: "", s: "on 2024-05 and"},
  {p: "(?<a>x)|(?<b>y)", f: "g", s: "xy"},
  {p: "(a)\\1", f: "", s: "aa ab"},
  {p: "\\1(a)", f: "", s: "a"},
  {p: "(a\\1)", f: "", s: "aa"},
  {p: "(?<q>['\"]).*?\\k<q>", f: "g", s: "'a' \"b\" 'c\""},
  {p: "\\k<a>(?<a>b)", f: "", s: "b"},
  {p: "a{2,3}", f: "g", s: "aaaaaaa"},
  {p: "a{2,3}?", f: "g", s: "aaaaa"},
  {p: "a{,3}", f: "", s: "a{,3}"},
  {p: "a{1", f: "", s: "a{1"},
  {p: "x{", f: "", s: "x{"},
  {p: "}]", f: "", s: "}]"},
  {p: "(?=(a+))a*b\\1", f: "", s: "baaabac"},
  {p: "(?=a)*b", f: "", s: "b"},
  {p: "(?!a)\\w", f: "g", s: "abc"},
  // $ and line terminators
  {p: "a$", f: "", s: "a\n"},
  {p: "a$", f: "", s: "a"},
  {p: "a$", f: "m", s: "a\nb"},
  {p: "^b", f: "m", s: "a\rb"},
  {p: "^b", f: "m", s: "a\u2028b"},
  {p: "^", f: "gm", s: "a\r\nb"},
  {p: "$", f: "gm", s: "a\r\nb\n"},
  {p: "^\\w", f: "g", s: "ab\ncd"},
  {p: "a$|b$", f: "gm", s: "a\u2029b\u0085"},
  {p: "^x", f: "m", s: "a\u0085x"},
  // dot
  {p: ".", f: "g", s: "a\nb\rc\u2028d\u2029e\u0085f"},
  {p: ".", f: "gs", s: "\n\r\u2028"},
  {p: "a.c", f: "", s: "a\u{1F600}c"},
  {p: "a.c", f: "u", s: "a\u{1F600}c"},
  {p: "^.$", f: "", s: "\u{1F600}"},
  {p: "^.$", f: "u", s: "\u{1F600}"},
  // \s \d \w \b
  {p: "\\s", f: "g", s: "a\u00a0b\ufeffc\u0085d\u1680e\u2000f\u3000g\u180eh\t\v\f"},
  {p: "\\S+", f: "g", s: "a\u00a0b\ufeffc\u0085d"},
  {p: "[\\s]+", f: "g", s: "x \u00a0\ufeff\u2028y"},
  {p: "[^\\s]+", f: "g", s: "x \u00a0y\ufeffz"},
  {p: "\\d+", f: "g", s: "12\u0663\uff13 4"},
  {p: "\\w+", f: "g", s: "ab_9 \u00e9t\u00e9 \u0431"},
  {p: "\\w+", f: "gi", s: "s\u017fk\u212a"},
  {p: "[\\W]+", f: "gi", s: "sk\u017f\u212a!"},
  {p: "[^\\W]+", f: "gi", s: "sk\u017f\u212a!"},
  {p: "[a\\W]+", f: "gi", s: "Ask!"},
  {p: "[^a\\W]+", f: "gi", s: "Ask!b"},
  {p: "\\bfoo\\b", f: "g", s: "foo food \u00e9foo foo_ (foo)"},
  {p: "\\B.", f: "g", s: "ab cd"},
  {p: "\\bx", f: "i", s: "\u017fx"},
  {p: "[\\d-z]+", f: "g", s: "1-z9"},
  {p: "[\\D]", f: "g", s: "1a2"},
  // case-insensitive
  {p: "abc", f: "i", s: "xABC"},
  {p: "\u00e9", f: "i", s: "\u00c9"},
  {p: "\u03c3", f: "gi", s: "\u03a3\u03c2"},
  {p: "[a-z]+", f: "i", s: "HeLLo"},
  {p: "(a)\\1", f: "i", s: "aA"},
  {p: "\\u{1F600}", f: "u", s: "x\u{1F600}"},
  {p: "[\\u{1F600}-\\u{1F64F}]", f: "gu", s: "\u{1F600}\u{1F64F}\u{1F650}"},
  {p: "[\ud83d\ude00]", f: "g", s: "\u{1F600}"},
  {p: "[\ud83d\ude00]", f: "gu", s: "\u{1F600}"},
  {p: "\ud83d\ude00+", f: "", s: "\u{1F600}\ude00"},
  {p: "\ud83d\ude00+", f: "u", s: "\u{1F600}\u{1F600}"},
  {p: "\\ud83d\\ude00", f: "u", s: "\u{1F600}"},
  {p: "\\p{Lu}+", f: "gu", s: "abCD\u00c9f"},
  {p: "\\p{L}+", f: "gu", s: "h\u00e9llo w\u00f6rld 12"},
  {p: "\\p{Letter}", f: "u", s: "1a"},
  {p: "\\p{Script=Greek}+", f: "u", s: "abc\u03b1\u03b2\u03b3"},
  {p: "\\p{sc=Cyrillic}", f: "u", s: "a\u0431"},
  {p: "\\P{L}+", f: "u", s: "ab12.c"},
  {p: "[\\p{N}\\p{Lu}]+", f: "gu", s: "aB1cD"},
  {p: "\\p{Emoji_Presentation}", f: "u", s: "a\u{1F600}"},
  {p: "\\p{L}", f: "", s: "p{L}"},
  // escapes
  {p: "\\x", f: "", s: "x"},
  {p: "\\x4", f: "", s: "x4"},
  {p: "\\x41", f: "", s: "A"},
  {p: "\\xg", f: "", s: "xg"},
  {p: "\\u", f: "", s: "u"},
  {p: "\\u12", f: "", s: "u12"},
  {p: "\\u0041", f: "", s: "A"},
  {p: "\\u{2}", f: "", s: "uu"},
  {p: "\\u{41}", f: "u", s: "A"},
  {p: "\\cJ", f: "", s: "\n"},
  {p: "\\c1", f: "", s: "\\c1"},
  {p: "[\\c1]", f: "", s: "\x11"},
  {p: "[\\c_]", f: "", s: "\x1f"},
  {p: "[\\c]+", f: "", s: "\\c"},
  {p: "\\0", f: "", s: "\0"},
  {p: "\\08", f: "", s: "\x008"},
  {p: "\\012", f: "", s: "\n"},
  {p: "\\101", f: "", s: "A"},
  {p: "\\377\\400", f: "", s: "\xff\x200"},
  {p: "\\8\\9", f: "", s: "89"},
  {p: "(a)\\2", f: "", s: "a\x02"},
  {p: "(a)\\10", f: "", s: "a\x08"},
  {p: "[\\1\\8]", f: "g", s: "\x018"},
  {p: "[\\b]", f: "", s: "\b"},
  {p: "\\a\\e\\g\\h\\i\\j\\l\\m\\o\\q\\y\\z", f: "", s: "aeghijlmoqyz"},
  {p: "\\A\\Z\\G\\Q\\E\\K\\R\\X\\N\\C\\H\\V\\v", f: "", s: "AZGQEKRXNCHV\x0b"},
  {p: "\\k", f: "", s: "k"},
  {p: "\\k<a>", f: "", s: "k<a>"},
  {p: "\\/\\-\\.", f: "", s: "/-."},
  {p: "[\\-\\]]+", f: "u", s: "-]"},
  {p: "a|\\|", f: "g", s: "a|"},
  {p: "\\$\\^", f: "", s: "$^"},
  {p: "[]", f: "", s: "abc"},
  {p: "[^]+", f: "", s: "a\nb"},
  {p: "a[]b|c", f: "", s: "abc"},
  {p: "[a-]", f: "g", s: "-a"},
  {p: "[-a]", f: "g", s: "-a"},
  {p: "[\\w-]+", f: "", s: "a-b_c d"},
  {p: "[.*+?^${}()|[\\]\\\\]+", f: "", s: "x.*+?^${}()|[]\\y"},
  {p: "[^]a]", f: "", s: "]ab"},
  {p: "(?:a|b)+?c", f: "", s: "ababc"},
  {p: "#\\s*comment", f: "", s: "x # comment"},
  // look-behind
  {p: "(?<=\\$)\\d+", f: "g", s: "$10 and 20 and $30"},
  {p: "(?<!\\$)\\b\\d+", f: "g", s: "$10 and 20"},
  {p: "(?<=ab|c)d", f: "g", s: "abd cd bd"},
  {p: "(?<=(a))b", f: "", s: "ab"},
  {p: "(?<=^|\\s)#\\w+", f: "g", s: "#a b#c #d"},
  // sticky and lastIndex
  {p: "a", f: "y", s: "baa"},
  {p: "a", f: "gy", s: "aab a"},
  {p: "^a", f: "gy", s: "aa"},
  {p: "a", f: "g", s: "bab", op: "lastIndex", a: [0, 2, 3, 4, -1]},
  {p: "a", f: "y", s: "bab", op: "lastIndex", a: [0, 1, 2]},
  {p: "a", f: "", s: "bab", op: "lastIndex", a: [2]},
  {p: ".", f: "gu", s: "\u{1F600}x", op: "lastIndex", a: [1]},
  {p: "x", f: "yu", s: "\u{1F600}x", op: "lastIndex", a: [1, 2]},
  {p: "^b", f: "gm", s: "a\nb", op: "lastIndex", a: [1, 2]},
  // lone surrogates
  {p: ".", f: "g", s: "a\ud800b\udc00"},
  {p: ".", f: "gu", s: "a\ud800b\udc00"},
  {p: "[^a]", f: "gu", s: "\ud800\u{1F600}"},
  {p: "\\S", f: "gu", s: "\ud83d"},
  {p: "", f: "gu", s: "\ud83d\ude00\ud800"},
  {p: "\\ud800", f: "", s: "a\ud800"},
  // replace
  {p: "(\\w+) (\\w+)", f: "", s: "John Smith", op: "replace", a: "$2, $1"},
  {p: "o", f: "g", s: "foo boo", op: "replace", a: "[$&]"},
  {p: "b", f: "", s: "abc", op: "replace", a: "($`|$'|$$|$)"},
  {p: "(a)", f: "", s: "a", op: "replace", a: "$0 $00 $01 $1 $10 $2 $11"},
  {p: "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", f: "", s: "abcdefghijk", op: "replace", a: "$11-$10-$1$0-$011"},
  {p: "(?<w>o)", f: "g", s: "foo", op: "replace", a: "[$<w>|$<none>|$<w]"},
  {p: "(o)", f: "g", s: "foo", op: "replace", a: "[$<w>]"},
  {p: "(a)|(b)", f: "g", s: "ab", op: "replace", a: "[$1$2]"},
  {p: "", f: "g", s: "abc", op: "replace", a: "-"},
  {p: "x*", f: "g", s: "abc", op: "replace", a: "-"},
  {p: "", f: "gu", s: "\u{1F600}", op: "replace", a: "-"},
  {p: "", f: "g", s: "\u{1F600}", op: "replace", a: "-"},
  {p: "a", f: "y", s: "ba", op: "replace", a: "X"},
  {p: "a", f: "gy", s: "aaba", op: "replace", a: "X"},
  {p: "\\s+$", f: "", s: "text  \n", op: "replace", a: ""},
  {p: "^\\s+|\\s+$", f: "g", s: "\ufeff a \u00a0", op: "replace", a: ""},
  // split
  {p: ",", f: "", s: "a,b,,c", op: "split"},
  {p: ",", f: "", s: "a,b,c", op: "split", a: 2},
  {p: ",", f: "", s: "a,b,c", op: "split", a: 0},
  {p: "(,)", f: "", s: "a,b", op: "split"},
  {p: "(X)|(Y)", f: "", s: "aXbX", op: "split"},
  {p: "", f: "", s: "abc", op: "split"},
  {p: "", f: "u", s: "a\u{1F600}", op: "split"},
  {p: "", f: "", s: "a\u{1F600}", op: "split"},
  {p: "a*", f: "", s: "", op: "split"},
  {p: "b", f: "", s: "", op: "split"},
  {p: "\\s*", f: "", s: "hi there", op: "split"},
  {p: "(\\s)*", f: "", s: "a b", op: "split"},
  {p: "x", f: "gy", s: "axbx", op: "split"},
  {p: "\\r?\\n", f: "", s: "a\r\nb\nc\n", op: "split"},
  {p: "(a)(b)?", f: "", s: "xaybz", op: "split", a: 3},
  // case folding, properties, lone surrogates, more Annex B
  {p: "(a)|\\1b", f: "g", s: "ab b"},
  {p: "(?:a|())*?b", f: "", s: "ab"},
  {p: "k", f: "gi", s: "kK\u212a"},
  {p: "[a-z]", f: "gi", s: "\u212a\u017f"},
  {p: "\u00e5", f: "gi", s: "\u00c5\u212b"},
  {p: "\u00df", f: "gi", s: "\u1e9e"},
  {p: "\u03c9", f: "gi", s: "\u2126\u03a9"},
  {p: "k", f: "giu", s: "kK\u212a"},
  {p: "\\w", f: "giu", s: "\u212a\u017f"},
  {p: "\\W", f: "giu", s: "\u212a\u017f"},
  {p: "[^k]", f: "gi", s: "K\u212a"},
  {p: "\\u{10FFFF}", f: "u", s: "\u{10FFFF}"},
  {p: "[^\\uD800-\\uDFFF]", f: "gu", s: "a\ud800"},
  {p: "[\\uD800-\\uDFFF]", f: "gu", s: "a\ud800\ufffd"},
  {p: "\\uD800", f: "gu", s: "a\ud800\ufffd"},
  {p: "[\\0-\\x1f]+", f: "", s: "\x00\x01a"},
  {p: "a(?=b)", f: "y", s: "ab"},
  {p: "(?:)", f: "y", s: "ab", op: "split"},
  {p: "\\b", f: "g", s: "ab cd", op: "split"},
  {p: "(?=x)", f: "", s: "axbx", op: "split"},
  {p: "$", f: "", s: "ab", op: "split"},
  {p: "^", f: "m", s: "a\nb", op: "split"},
  {p: "(?<n>a)", f: "", s: "xay", op: "replace", a: "$<n>$<n"},
  {p: "a", f: "", s: "xay", op: "replace", a: "$<n>"},
  {p: "(a)?b", f: "", s: "b", op: "replace", a: "[$1]"},
  {p: "[\\s\\S]", f: "g", s: "a\n"},
  {p: "[^\\s\\S]", f: "g", s: "a\n"},
  {p: "[\\d\\D]", f: "gi", s: "a\n"},
  {p: "[^\\w\\W]", f: "gi", s: "a\n"},
  {p: "\\ca\\cZ", f: "", s: "\x01\x1a"},
  {p: "[\\ca]", f: "", s: "\x01"},
  {p: "\\c", f: "", s: "\\c"},
  {p: "\\c$", f: "", s: "\\c"},
  {p: "[\\c-a]", f: "g", s: "\\c-_a"},
  {p: "\\u{1F600}", f: "", s: "u"},
  {p: "\\x{41}", f: "", s: "x{41}"},
  {p: "(?<\\u0061>b)\\k<a>", f: "", s: "bb"},
  {p: "(?<$>b)\\k<$>", f: "", s: "bb"},
  {p: "(?<\u00e9t\u00e9>b)", f: "", s: "b"},
  {p: "a{0}", f: "g", s: "aa"},
  {p: "(a){0}\\1", f: "", s: "b"},
  {p: "(?:ab){2,}?", f: "", s: "ababab"},
  {p: "a??b", f: "", s: "ab"},
  {p: "\\10", f: "", s: "\x08"},
  {p: "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10", f: "", s: "abcdefghijj"},
  {p: "\\7", f: "", s: "\x07"},
  {p: "\\47", f: "", s: "'"},
  {p: "[\\47]", f: "", s: "'"},
  {p: "[\\400]", f: "g", s: " 0"},
  {p: "\\p{Any}", f: "u", s: "\u{10000}"},
  {p: "\\p{ASCII}+", f: "u", s: "ab\u00e9"},
  {p: "\\p{gc=Lu}", f: "u", s: "aB"},
  {p: "\\p{General_Category=Decimal_Number}", f: "u", s: "a5"},
  {p: "\\p{Script_Extensions=Latin}", f: "u", s: "1a"},
  {p: "\\p{RGI_Emoji}", f: "u", s: "a"},
  {p: "\\p{lu}", f: "u", s: "A"},
  {p: "\\p{Greek}", f: "u", s: "\u03b1"},
  {p: "\\P{Any}", f: "u", s: "a"},
  {p: "[^\\P{Lu}]", f: "u", s: "aB"},
  {p: "\\q", f: "", s: "q"},
  {p: "a\\", f: "u", s: ""},
  {p: "(?<a>.)\\k<a", f: "", s: ""},
  {p: "(?<=a)?", f: "", s: ""},
  {p: "(?!a){2}b", f: "", s: "b"},
  {p: "[\\w-\\d]", f: "g", s: "a-1"},
  {p: "[a-\\d]", f: "g", s: "a-1"},
  {p: "[\\s-\\d]", f: "g", s: " -1"},
  {p: "[--0]", f: "g", s: "-./0"},
  {p: "[\\]-a]", f: "g", s: "]^a"},
  {p: "[a-\\]]", f: "g", s: "a"},
  {p: "^$", f: "", s: ""},
  {p: "^$", f: "m", s: "\n"},
  {p: "$", f: "g", s: "a\n"},
  {p: "\\B", f: "g", s: ""},
  {p: "\\b", f: "g", s: ""},
  {p: "\u{10400}", f: "iu", s: "\u{10428}"},
  {p: "\ud801\udc00", f: "i", s: "\u{10428}"},
  {p: "[^a]", f: "gi", s: "aAb"},
  {p: "[^\u00e9]", f: "gi", s: "\u00c9x"},
  {p: "\u0130", f: "gi", s: "i\u0130I\u0131"},
  {p: "i", f: "gi", s: "i\u0130I\u0131"},
  {p: "i", f: "giu", s: "i\u0130I\u0131"},
  {p: "\u1f80", f: "gi", s: "\u1f80\u1f88"},
  // a class under i: overlapping ranges out of order, and case partners outside the written ranges
  {p: "[\u03c2x-z\u0410-\u0415a-y]+", f: "gi", s: "\u03a3\u03c3\u03c2XZ\u0430\u0436 \u212a"},
  {p: "[\u00b5\u1e9b]", f: "gi", s: "\u03bc\u039c\u1e60\u1e61\u017f"},
  {p: "[^\u0100-\u017f]", f: "gi", s: "\u0100\u0101Aa\u0178\u00ff"},
  {p: "(?<x>a)\k<x>", f: "i", s: "aA"},
  // captures inside a repeated group are cleared at each iteration
  {p: "(?:(a)|b)+", f: "", s: "ab"},
  {p: "(z)((a+)?(b+)?(c))*", f: "", s: "zaacbbbcac"},
  {p: "(?:(?<x>\\d)|(?<y>[a-z]))+", f: "g", s: "1a b2 3"},
  {p: "((a)|(b))+", f: "", s: "abba"},
  {p: "(?:(a)(?:(b)|c)*)+", f: "", s: "abcab"},
  {p: "(?:(a)|b){2}", f: "", s: "ab"},
  {p: "(?:x(a)?)+?y", f: "", s: "xaxy"},
  {p: "(?:(a)|b)+", f: "", s: "xabab", op: "split"},
  {p: "(?:(a)|b)+", f: "g", s: "ab", op: "replace", a: "[$1]"},
  // invalid in JS
  {p: "(", f: "", s: ""},
  {p: ")", f: "", s: ""},
  {p: "[a", f: "", s: ""},
  {p: "*a", f: "", s: ""},
  {p: "a**", f: "", s: ""},
  {p: "a{2,1}", f: "", s: ""},
  {p: "{1}", f: "", s: ""},
  {p: "^*", f: "", s: ""},
  {p: "\\b+", f: "", s: ""},
  {p: "(?<=a)*", f: "", s: ""},
  {p: "[z-a]", f: "", s: ""},
  {p: "(?<a>x)(?<a>y)", f: "", s: ""},
  {p: "(?<1a>x)", f: "", s: ""},
  {p: "(?<a>x)\\k<b>", f: "", s: ""},
  {p: "(?<a>x)\\k", f: "", s: ""},
  {p: "(?<a>.)[\\k]", f: "", s: ""},
  {p: "(?x)", f: "", s: ""},
  {p: "(?i:a)", f: "", s: ""},
  {p: "a\\", f: "", s: ""},
  {p: "a", f: "gg", s: ""},
  {p: "a", f: "x", s: ""},
  {p: "\\x", f: "u", s: ""},
  {p: "\\u12", f: "u", s: ""},
  {p: "\\a", f: "u", s: ""},
  {p: "\\-", f: "u", s: ""},
  {p: "{", f: "u", s: ""},
  {p: "]", f: "u", s: ""},
  {p: "\\1(a)\\2", f: "u", s: ""},
  {p: "\\00", f: "u", s: ""},
  {p: "[\\d-a]", f: "u", s: ""},
  {p: "\\p{Nope}", f: "u", s: ""},
  {p: "\\c1", f: "u", s: ""},
  {p: "(?=a)*", f: "u", s: ""},
  {p: "\\k<a>", f: "u", s: ""},
];

function hasLoneSurrogate(str) {
  for (let i = 0; i < str.length; i++) {
    const c = str.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff) {
      const d = str.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) { i++; continue; }
      return true;
    }
    if (c >= 0xdc00 && c <= 0xdfff) return true;
  }
  return false;
}
function encUnits(str) {
  return hasLoneSurrogate(str) ? {u16: [...Array(str.length).keys()].map(k => str.charCodeAt(k))} : str;
}

function record(m) {
  const groups = m.indices.map(g => (g === undefined ? null : g));
  const out = {index: m.index, groups};
  if (m.groups) {
    out.names = {};
    for (const [k, v] of Object.entries(m.groups)) out.names[k] = v === undefined ? null : encUnits(v);
  }
  return out;
}

const out = [];
for (const c of cases) {
  const entry = {p: encUnits(c.p), f: c.f, s: encUnits(c.s), op: c.op ?? "match"};
  if (c.a !== undefined) entry.a = typeof c.a === "string" ? encUnits(c.a) : c.a;
  let re;
  try {
    re = new RegExp(c.p, c.f);
  } catch (e) {
    entry.error = e.message;
    out.push(entry);
    continue;
  }
  const flags = c.f.includes("d") ? c.f : c.f + "d";
  if (entry.op === "match") {
    const g = new RegExp(c.p, flags.includes("g") ? flags : flags + "g");
    entry.matches = [...c.s.matchAll(g)].map(record);
  } else if (entry.op === "replace") {
    entry.result = encUnits(c.s.replace(re, c.a));
  } else if (entry.op === "split") {
    entry.result = c.s.split(re, c.a).map(x => (x === undefined ? null : encUnits(x)));
  } else if (entry.op === "lastIndex") {
    const r = new RegExp(c.p, flags);
    entry.result = c.a.map(start => {
      r.lastIndex = start;
      const m = r.exec(c.s);
      return {index: m ? m.index : null, lastIndex: r.lastIndex};
    });
  }
  out.push(entry);
}
process.stdout.write(JSON.stringify(out, null, 1) + "\n");
