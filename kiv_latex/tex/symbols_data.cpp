// The symbol and accent vocabulary of the TeX engine: the base names of LaTeX, amsmath and amssymb,
// the unicode-math names, the names of stmaryrd, wasysym, mathabx and kin, the text symbols and
// the accents. Generated once from the engine's symbol lists; edit the lists, not the merge.
#include "kiv_latex/tex/symbols_p.h"

namespace tovik::latex::symboldata {

const SymbolRow kBaseSymbols[] = {
    {"\x5c"
     "alpha",
     "\xce"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "beta",
     "\xce"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "gamma",
     "\xce"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "delta",
     "\xce"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "epsilon",
     "\xcf"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "varepsilon",
     "\xce"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "zeta",
     "\xce"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "eta",
     "\xce"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "theta",
     "\xce"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "vartheta",
     "\xcf"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "thetasym",
     "\xcf"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "iota",
     "\xce"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "kappa",
     "\xce"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "varkappa",
     "\xcf"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "lambda",
     "\xce"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mu",
     "\xce"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "nu",
     "\xce"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "xi",
     "\xce"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "omicron",
     "\xce"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "pi",
     "\xcf"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "varpi",
     "\xcf"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "rho",
     "\xcf"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "varrho",
     "\xcf"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "sigma",
     "\xcf"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "varsigma",
     "\xcf"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "tau",
     "\xcf"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "upsilon",
     "\xcf"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "phi",
     "\xcf"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "varphi",
     "\xcf"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "chi",
     "\xcf"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "psi",
     "\xcf"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "omega",
     "\xcf"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "digamma",
     "\xcf"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Gamma",
     "\xce"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "Delta",
     "\xce"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "Theta",
     "\xce"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "Lambda",
     "\xce"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "Xi",
     "\xce"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "Pi",
     "\xce"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "Sigma",
     "\xce"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "Upsilon",
     "\xce"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "Phi",
     "\xce"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "Psi",
     "\xce"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "Omega",
     "\xce"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "varGamma",
     "\xce"
     "\x93"
     "",
     0, true},
    {"\x5c"
     "varDelta",
     "\xce"
     "\x94"
     "",
     0, true},
    {"\x5c"
     "varTheta",
     "\xce"
     "\x98"
     "",
     0, true},
    {"\x5c"
     "varLambda",
     "\xce"
     "\x9b"
     "",
     0, true},
    {"\x5c"
     "varXi",
     "\xce"
     "\x9e"
     "",
     0, true},
    {"\x5c"
     "varPi",
     "\xce"
     "\xa0"
     "",
     0, true},
    {"\x5c"
     "varSigma",
     "\xce"
     "\xa3"
     "",
     0, true},
    {"\x5c"
     "varUpsilon",
     "\xce"
     "\xa5"
     "",
     0, true},
    {"\x5c"
     "varPhi",
     "\xce"
     "\xa6"
     "",
     0, true},
    {"\x5c"
     "varPsi",
     "\xce"
     "\xa8"
     "",
     0, true},
    {"\x5c"
     "varOmega",
     "\xce"
     "\xa9"
     "",
     0, true},
    {"\x5c"
     "Alpha",
     "\xce"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "Beta",
     "\xce"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "Epsilon",
     "\xce"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "Zeta",
     "\xce"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "Eta",
     "\xce"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "Iota",
     "\xce"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "Kappa",
     "\xce"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "Mu",
     "\xce"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "Nu",
     "\xce"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Omicron",
     "\xce"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "Rho",
     "\xce"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "Tau",
     "\xce"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "Chi",
     "\xce"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "hbar",
     "\xe2"
     "\x84"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "hslash",
     "\xe2"
     "\x84"
     "\x8f"
     "",
     0, true},
    {"\x5c"
     "ell",
     "\xe2"
     "\x84"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "wp",
     "\xe2"
     "\x84"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "weierp",
     "\xe2"
     "\x84"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "Re",
     "\xe2"
     "\x84"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "real",
     "\xe2"
     "\x84"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "reals",
     "\xe2"
     "\x84"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Reals",
     "\xe2"
     "\x84"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Im",
     "\xe2"
     "\x84"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "image",
     "\xe2"
     "\x84"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "N",
     "\xe2"
     "\x84"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "natnums",
     "\xe2"
     "\x84"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "Z",
     "\xe2"
     "\x84"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "R",
     "\xe2"
     "\x84"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Q",
     "\xe2"
     "\x84"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "C",
     "\xe2"
     "\x84"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "cnums",
     "\xe2"
     "\x84"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "Complex",
     "\xe2"
     "\x84"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "partial",
     "\xe2"
     "\x88"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "infty",
     "\xe2"
     "\x88"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "infin",
     "\xe2"
     "\x88"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "aleph",
     "\xe2"
     "\x84"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "alef",
     "\xe2"
     "\x84"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "alefsym",
     "\xe2"
     "\x84"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "beth",
     "\xe2"
     "\x84"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "gimel",
     "\xe2"
     "\x84"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "daleth",
     "\xe2"
     "\x84"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "eth",
     "\xc3"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "imath",
     "\xc4"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "jmath",
     "\xc8"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "nabla",
     "\xe2"
     "\x88"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "forall",
     "\xe2"
     "\x88"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "exists",
     "\xe2"
     "\x88"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "exist",
     "\xe2"
     "\x88"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "nexists",
     "\xe2"
     "\x88"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "complement",
     "\xe2"
     "\x88"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "emptyset",
     "\xe2"
     "\x88"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "empty",
     "\xe2"
     "\x88"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "varnothing",
     "\xe2"
     "\x88"
     "\x85"
     "",
     0, true},
    {"\x5c"
     "Finv",
     "\xe2"
     "\x84"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "Game",
     "\xe2"
     "\x85"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mho",
     "\xe2"
     "\x84"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "Bbbk",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "prime",
     "\xe2"
     "\x80"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "backprime",
     "\xe2"
     "\x80"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "angle",
     "\xe2"
     "\x88"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "measuredangle",
     "\xe2"
     "\x88"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "sphericalangle",
     "\xe2"
     "\x88"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "top",
     "\xe2"
     "\x8a"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "bot",
     "\xe2"
     "\x8a"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "triangle",
     "\xe2"
     "\x96"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "triangledown",
     "\xe2"
     "\x96"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "blacktriangle",
     "\xe2"
     "\x96"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "blacktriangledown",
     "\xe2"
     "\x96"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "square",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "Box",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "blacksquare",
     "\xe2"
     "\x96"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "lozenge",
     "\xe2"
     "\x97"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "Diamond",
     "\xe2"
     "\x97"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "blacklozenge",
     "\xe2"
     "\xa7"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "bigstar",
     "\xe2"
     "\x98"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "diagup",
     "\xe2"
     "\x95"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "diagdown",
     "\xe2"
     "\x95"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "clubsuit",
     "\xe2"
     "\x99"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "clubs",
     "\xe2"
     "\x99"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "diamondsuit",
     "\xe2"
     "\x99"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "diamonds",
     "\xe2"
     "\x99"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "heartsuit",
     "\xe2"
     "\x99"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "hearts",
     "\xe2"
     "\x99"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "spadesuit",
     "\xe2"
     "\x99"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "spades",
     "\xe2"
     "\x99"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "flat",
     "\xe2"
     "\x99"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "natural",
     "\xe2"
     "\x99"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "sharp",
     "\xe2"
     "\x99"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "surd",
     "\xe2"
     "\x88"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "neg",
     "\xc2"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "lnot",
     "\xc2"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "degree",
     "\xc2"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "checkmark",
     "\xe2"
     "\x9c"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "maltese",
     "\xe2"
     "\x9c"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "circledR",
     "\xc2"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "circledS",
     "\xe2"
     "\x93"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "yen",
     "\xc2"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "pounds",
     "\xc2"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mathsterling",
     "\xc2"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "euro",
     "\xe2"
     "\x82"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "copyright",
     "\xc2"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "S",
     "\xc2"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "sect",
     "\xc2"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "P",
     "\xc2"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "dag",
     "\xe2"
     "\x80"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "ddag",
     "\xe2"
     "\x80"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "vert",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "Vert",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "|",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "backslash",
     "\x5c"
     "",
     0, false},
    {"\x5c"
     "#",
     "#", 0, false},
    {"\x5c"
     "$",
     "$", 0, false},
    {"\x5c"
     "%",
     "%", 0, false},
    {"\x5c"
     "&",
     "&", 0, false},
    {"\x5c"
     "And",
     "&", 0, false},
    {"\x5c"
     "_",
     "_", 0, false},
    {"\x5c"
     "mathdollar",
     "$", 0, false},
    {"\x5c"
     "sun",
     "\xe2"
     "\x98"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "varstar",
     "\xe2"
     "\x9c"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "Earth",
     "\xe2"
     "\x99"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "female",
     "\xe2"
     "\x99"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "male",
     "\xe2"
     "\x99"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "minuso",
     "\xe2"
     "\xa6"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "ldots",
     "\xe2"
     "\x80"
     "\xa6"
     "",
     7, false},
    {"\x5c"
     "mathellipsis",
     "\xe2"
     "\x80"
     "\xa6"
     "",
     7, false},
    {"\x5c"
     "cdots",
     "\xe2"
     "\x8b"
     "\xaf"
     "",
     7, false},
    {"\x5c"
     "vdots",
     "\xe2"
     "\x8b"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "varvdots",
     "\xe2"
     "\x8b"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "ddots",
     "\xe2"
     "\x8b"
     "\xb1"
     "",
     7, false},
    {"\x5c"
     "iddots",
     "\xe2"
     "\x8b"
     "\xb0"
     "",
     7, false},
    {"\x5c"
     "ldotp",
     ".", 6, false},
    {"\x5c"
     "cdotp",
     "\xe2"
     "\x8b"
     "\x85"
     "",
     6, false},
    {"\x5c"
     "pm",
     "\xc2"
     "\xb1"
     "",
     2, false},
    {"\x5c"
     "plusmn",
     "\xc2"
     "\xb1"
     "",
     2, false},
    {"\x5c"
     "mp",
     "\xe2"
     "\x88"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "times",
     "\xc3"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "div",
     "\xc3"
     "\xb7"
     "",
     2, false},
    {"\x5c"
     "cdot",
     "\xe2"
     "\x8b"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "centerdot",
     "\xe2"
     "\x8b"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "sdot",
     "\xe2"
     "\x8b"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "ast",
     "\xe2"
     "\x88"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "star",
     "\xe2"
     "\x8b"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "circ",
     "\xe2"
     "\x88"
     "\x98"
     "",
     2, false},
    {"\x5c"
     "bullet",
     "\xe2"
     "\x88"
     "\x99"
     "",
     2, false},
    {"\x5c"
     "bull",
     "\xe2"
     "\x88"
     "\x99"
     "",
     2, false},
    {"\x5c"
     "cap",
     "\xe2"
     "\x88"
     "\xa9"
     "",
     2, false},
    {"\x5c"
     "cup",
     "\xe2"
     "\x88"
     "\xaa"
     "",
     2, false},
    {"\x5c"
     "uplus",
     "\xe2"
     "\x8a"
     "\x8e"
     "",
     2, false},
    {"\x5c"
     "sqcap",
     "\xe2"
     "\x8a"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "sqcup",
     "\xe2"
     "\x8a"
     "\x94"
     "",
     2, false},
    {"\x5c"
     "vee",
     "\xe2"
     "\x88"
     "\xa8"
     "",
     2, false},
    {"\x5c"
     "lor",
     "\xe2"
     "\x88"
     "\xa8"
     "",
     2, false},
    {"\x5c"
     "wedge",
     "\xe2"
     "\x88"
     "\xa7"
     "",
     2, false},
    {"\x5c"
     "land",
     "\xe2"
     "\x88"
     "\xa7"
     "",
     2, false},
    {"\x5c"
     "setminus",
     "\xe2"
     "\x88"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "smallsetminus",
     "\xe2"
     "\x88"
     "\x96"
     "",
     2, true},
    {"\x5c"
     "wr",
     "\xe2"
     "\x89"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "diamond",
     "\xe2"
     "\x8b"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "bigtriangleup",
     "\xe2"
     "\x96"
     "\xb3"
     "",
     2, false},
    {"\x5c"
     "bigtriangledown",
     "\xe2"
     "\x96"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "triangleleft",
     "\xe2"
     "\x97"
     "\x83"
     "",
     2, false},
    {"\x5c"
     "triangleright",
     "\xe2"
     "\x96"
     "\xb9"
     "",
     2, false},
    {"\x5c"
     "lhd",
     "\xe2"
     "\x8a"
     "\xb2"
     "",
     2, false},
    {"\x5c"
     "rhd",
     "\xe2"
     "\x8a"
     "\xb3"
     "",
     2, false},
    {"\x5c"
     "unlhd",
     "\xe2"
     "\x8a"
     "\xb4"
     "",
     2, false},
    {"\x5c"
     "unrhd",
     "\xe2"
     "\x8a"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "oplus",
     "\xe2"
     "\x8a"
     "\x95"
     "",
     2, false},
    {"\x5c"
     "ominus",
     "\xe2"
     "\x8a"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "otimes",
     "\xe2"
     "\x8a"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "oslash",
     "\xe2"
     "\x8a"
     "\x98"
     "",
     2, false},
    {"\x5c"
     "odot",
     "\xe2"
     "\x8a"
     "\x99"
     "",
     2, false},
    {"\x5c"
     "bigcirc",
     "\xe2"
     "\x97"
     "\xaf"
     "",
     2, false},
    {"\x5c"
     "amalg",
     "\xe2"
     "\xa8"
     "\xbf"
     "",
     2, false},
    {"\x5c"
     "dagger",
     "\xe2"
     "\x80"
     "\xa0"
     "",
     2, false},
    {"\x5c"
     "ddagger",
     "\xe2"
     "\x80"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "Dagger",
     "\xe2"
     "\x80"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "dotplus",
     "\xe2"
     "\x88"
     "\x94"
     "",
     2, false},
    {"\x5c"
     "doublebarwedge",
     "\xe2"
     "\xa9"
     "\x9e"
     "",
     2, false},
    {"\x5c"
     "barwedge",
     "\xe2"
     "\x8a"
     "\xbc"
     "",
     2, false},
    {"\x5c"
     "veebar",
     "\xe2"
     "\x8a"
     "\xbb"
     "",
     2, false},
    {"\x5c"
     "curlywedge",
     "\xe2"
     "\x8b"
     "\x8f"
     "",
     2, false},
    {"\x5c"
     "curlyvee",
     "\xe2"
     "\x8b"
     "\x8e"
     "",
     2, false},
    {"\x5c"
     "Cap",
     "\xe2"
     "\x8b"
     "\x92"
     "",
     2, false},
    {"\x5c"
     "doublecap",
     "\xe2"
     "\x8b"
     "\x92"
     "",
     2, false},
    {"\x5c"
     "Cup",
     "\xe2"
     "\x8b"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "doublecup",
     "\xe2"
     "\x8b"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "boxminus",
     "\xe2"
     "\x8a"
     "\x9f"
     "",
     2, false},
    {"\x5c"
     "boxplus",
     "\xe2"
     "\x8a"
     "\x9e"
     "",
     2, false},
    {"\x5c"
     "boxtimes",
     "\xe2"
     "\x8a"
     "\xa0"
     "",
     2, false},
    {"\x5c"
     "boxdot",
     "\xe2"
     "\x8a"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "circleddash",
     "\xe2"
     "\x8a"
     "\x9d"
     "",
     2, false},
    {"\x5c"
     "circledast",
     "\xe2"
     "\x8a"
     "\x9b"
     "",
     2, false},
    {"\x5c"
     "circledcirc",
     "\xe2"
     "\x8a"
     "\x9a"
     "",
     2, false},
    {"\x5c"
     "divideontimes",
     "\xe2"
     "\x8b"
     "\x87"
     "",
     2, false},
    {"\x5c"
     "intercal",
     "\xe2"
     "\x8a"
     "\xba"
     "",
     2, false},
    {"\x5c"
     "leftthreetimes",
     "\xe2"
     "\x8b"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "rightthreetimes",
     "\xe2"
     "\x8b"
     "\x8c"
     "",
     2, false},
    {"\x5c"
     "ltimes",
     "\xe2"
     "\x8b"
     "\x89"
     "",
     2, false},
    {"\x5c"
     "rtimes",
     "\xe2"
     "\x8b"
     "\x8a"
     "",
     2, false},
    {"\x5c"
     "gtrdot",
     "\xe2"
     "\x8b"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "lessdot",
     "\xe2"
     "\x8b"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "leq",
     "\xe2"
     "\x89"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "le",
     "\xe2"
     "\x89"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "geq",
     "\xe2"
     "\x89"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "ge",
     "\xe2"
     "\x89"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "neq",
     "\xe2"
     "\x89"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "ne",
     "\xe2"
     "\x89"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "equiv",
     "\xe2"
     "\x89"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "sim",
     "\xe2"
     "\x88"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "simeq",
     "\xe2"
     "\x89"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "approx",
     "\xe2"
     "\x89"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "cong",
     "\xe2"
     "\x89"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "propto",
     "\xe2"
     "\x88"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "varpropto",
     "\xe2"
     "\x88"
     "\x9d"
     "",
     3, true},
    {"\x5c"
     "asymp",
     "\xe2"
     "\x89"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "doteq",
     "\xe2"
     "\x89"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "models",
     "\xe2"
     "\x8a"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "perp",
     "\xe2"
     "\x8a"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "mid",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "parallel",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "bowtie",
     "\xe2"
     "\x8b"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "Join",
     "\xe2"
     "\x8b"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "smile",
     "\xe2"
     "\x8c"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "frown",
     "\xe2"
     "\x8c"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "smallsmile",
     "\xe2"
     "\x8c"
     "\xa3"
     "",
     3, true},
    {"\x5c"
     "smallfrown",
     "\xe2"
     "\x8c"
     "\xa2"
     "",
     3, true},
    {"\x5c"
     "subset",
     "\xe2"
     "\x8a"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "sub",
     "\xe2"
     "\x8a"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "supset",
     "\xe2"
     "\x8a"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "subseteq",
     "\xe2"
     "\x8a"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "sube",
     "\xe2"
     "\x8a"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "supseteq",
     "\xe2"
     "\x8a"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "supe",
     "\xe2"
     "\x8a"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "subseteqq",
     "\xe2"
     "\xab"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "supseteqq",
     "\xe2"
     "\xab"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "Subset",
     "\xe2"
     "\x8b"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "Supset",
     "\xe2"
     "\x8b"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "sqsubset",
     "\xe2"
     "\x8a"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "sqsupset",
     "\xe2"
     "\x8a"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "sqsubseteq",
     "\xe2"
     "\x8a"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "sqsupseteq",
     "\xe2"
     "\x8a"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "in",
     "\xe2"
     "\x88"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "isin",
     "\xe2"
     "\x88"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "ni",
     "\xe2"
     "\x88"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "owns",
     "\xe2"
     "\x88"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "notin",
     "\xe2"
     "\x88"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "notni",
     "\xe2"
     "\x88"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "backepsilon",
     "\xe2"
     "\x88"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "vdash",
     "\xe2"
     "\x8a"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "dashv",
     "\xe2"
     "\x8a"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "vDash",
     "\xe2"
     "\x8a"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "Vdash",
     "\xe2"
     "\x8a"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "Vvdash",
     "\xe2"
     "\x8a"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "ll",
     "\xe2"
     "\x89"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "gg",
     "\xe2"
     "\x89"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "lll",
     "\xe2"
     "\x8b"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "llless",
     "\xe2"
     "\x8b"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "ggg",
     "\xe2"
     "\x8b"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "gggtr",
     "\xe2"
     "\x8b"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "prec",
     "\xe2"
     "\x89"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "succ",
     "\xe2"
     "\x89"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "preceq",
     "\xe2"
     "\xaa"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "succeq",
     "\xe2"
     "\xaa"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "preccurlyeq",
     "\xe2"
     "\x89"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "succcurlyeq",
     "\xe2"
     "\x89"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "curlyeqprec",
     "\xe2"
     "\x8b"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "curlyeqsucc",
     "\xe2"
     "\x8b"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "precsim",
     "\xe2"
     "\x89"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "succsim",
     "\xe2"
     "\x89"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "precapprox",
     "\xe2"
     "\xaa"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "succapprox",
     "\xe2"
     "\xaa"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "leqq",
     "\xe2"
     "\x89"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "geqq",
     "\xe2"
     "\x89"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "leqslant",
     "\xe2"
     "\xa9"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "geqslant",
     "\xe2"
     "\xa9"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "eqslantless",
     "\xe2"
     "\xaa"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "eqslantgtr",
     "\xe2"
     "\xaa"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "lesssim",
     "\xe2"
     "\x89"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "gtrsim",
     "\xe2"
     "\x89"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "lessapprox",
     "\xe2"
     "\xaa"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "gtrapprox",
     "\xe2"
     "\xaa"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "approxeq",
     "\xe2"
     "\x89"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "lessgtr",
     "\xe2"
     "\x89"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "gtrless",
     "\xe2"
     "\x89"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "lesseqgtr",
     "\xe2"
     "\x8b"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "gtreqless",
     "\xe2"
     "\x8b"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "lesseqqgtr",
     "\xe2"
     "\xaa"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "gtreqqless",
     "\xe2"
     "\xaa"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "doteqdot",
     "\xe2"
     "\x89"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "Doteq",
     "\xe2"
     "\x89"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "risingdotseq",
     "\xe2"
     "\x89"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "fallingdotseq",
     "\xe2"
     "\x89"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "backsim",
     "\xe2"
     "\x88"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "backsimeq",
     "\xe2"
     "\x8b"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "eqsim",
     "\xe2"
     "\x89"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "thicksim",
     "\xe2"
     "\x88"
     "\xbc"
     "",
     3, true},
    {"\x5c"
     "thickapprox",
     "\xe2"
     "\x89"
     "\x88"
     "",
     3, true},
    {"\x5c"
     "shortmid",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     3, true},
    {"\x5c"
     "shortparallel",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     3, true},
    {"\x5c"
     "vartriangleleft",
     "\xe2"
     "\x8a"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "vartriangleright",
     "\xe2"
     "\x8a"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "trianglelefteq",
     "\xe2"
     "\x8a"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "trianglerighteq",
     "\xe2"
     "\x8a"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "vartriangle",
     "\xe2"
     "\x96"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "blacktriangleleft",
     "\xe2"
     "\x97"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "blacktriangleright",
     "\xe2"
     "\x96"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "bumpeq",
     "\xe2"
     "\x89"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "Bumpeq",
     "\xe2"
     "\x89"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "between",
     "\xe2"
     "\x89"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "pitchfork",
     "\xe2"
     "\x8b"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "therefore",
     "\xe2"
     "\x88"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "because",
     "\xe2"
     "\x88"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "eqcirc",
     "\xe2"
     "\x89"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "circeq",
     "\xe2"
     "\x89"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "triangleq",
     "\xe2"
     "\x89"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "multimap",
     "\xe2"
     "\x8a"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "origof",
     "\xe2"
     "\x8a"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "imageof",
     "\xe2"
     "\x8a"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "coloneqq",
     "\xe2"
     "\x89"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "eqqcolon",
     "\xe2"
     "\x89"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "coloneq",
     "\xe2"
     "\x89"
     "\x94"
     "",
     3, true},
    {"\x5c"
     "eqcolon",
     "\xe2"
     "\x89"
     "\x95"
     "",
     3, true},
    {"\x5c"
     "Coloneqq",
     "\xe2"
     "\xa9"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "Coloneq",
     "\xe2"
     "\xa9"
     "\xb4"
     "",
     3, true},
    {"\x5c"
     "Eqqcolon",
     "=\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "Eqcolon",
     "\xe2"
     "\x88"
     "\x92"
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "colonapprox",
     "\xe2"
     "\x88"
     "\xb6"
     "\xe2"
     "\x89"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "Colonapprox",
     "\xe2"
     "\x88"
     "\xb7"
     "\xe2"
     "\x89"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "colonsim",
     "\xe2"
     "\x88"
     "\xb6"
     "\xe2"
     "\x88"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "Colonsim",
     "\xe2"
     "\x88"
     "\xb7"
     "\xe2"
     "\x88"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "approxcolon",
     "\xe2"
     "\x89"
     "\x88"
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "approxcoloncolon",
     "\xe2"
     "\x89"
     "\x88"
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "simcolon",
     "\xe2"
     "\x88"
     "\xbc"
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "simcoloncolon",
     "\xe2"
     "\x88"
     "\xbc"
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "dblcolon",
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "coloncolon",
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "vcentcolon",
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "ratio",
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "minuscolon",
     "\xe2"
     "\x88"
     "\x92"
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "minuscoloncolon",
     "\xe2"
     "\x88"
     "\x92"
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "equalscolon",
     "\xe2"
     "\x89"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "equalscoloncolon",
     "=\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "coloncolonapprox",
     "\xe2"
     "\x88"
     "\xb7"
     "\xe2"
     "\x89"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "coloncolonsim",
     "\xe2"
     "\x88"
     "\xb7"
     "\xe2"
     "\x88"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "coloncolonminus",
     "\xe2"
     "\x88"
     "\xb7"
     "\xe2"
     "\x88"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "colonminus",
     "\xe2"
     "\x88"
     "\xb6"
     "\xe2"
     "\x88"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "colonequals",
     "\xe2"
     "\x89"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "coloncolonequals",
     "\xe2"
     "\xa9"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "nless",
     "\xe2"
     "\x89"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "ngtr",
     "\xe2"
     "\x89"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "nleq",
     "\xe2"
     "\x89"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "ngeq",
     "\xe2"
     "\x89"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "nleqslant",
     "\xe2"
     "\xa9"
     "\xbd"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "ngeqslant",
     "\xe2"
     "\xa9"
     "\xbe"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "nleqq",
     "\xe2"
     "\x89"
     "\xa6"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "ngeqq",
     "\xe2"
     "\x89"
     "\xa7"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "lneq",
     "\xe2"
     "\xaa"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "gneq",
     "\xe2"
     "\xaa"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "lneqq",
     "\xe2"
     "\x89"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "gneqq",
     "\xe2"
     "\x89"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "lvertneqq",
     "\xe2"
     "\x89"
     "\xa8"
     "",
     3, true},
    {"\x5c"
     "gvertneqq",
     "\xe2"
     "\x89"
     "\xa9"
     "",
     3, true},
    {"\x5c"
     "lnsim",
     "\xe2"
     "\x8b"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "gnsim",
     "\xe2"
     "\x8b"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "lnapprox",
     "\xe2"
     "\xaa"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "gnapprox",
     "\xe2"
     "\xaa"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "nprec",
     "\xe2"
     "\x8a"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "nsucc",
     "\xe2"
     "\x8a"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "npreceq",
     "\xe2"
     "\x8b"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "nsucceq",
     "\xe2"
     "\x8b"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "precneqq",
     "\xe2"
     "\xaa"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "succneqq",
     "\xe2"
     "\xaa"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "precnsim",
     "\xe2"
     "\x8b"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "succnsim",
     "\xe2"
     "\x8b"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "precnapprox",
     "\xe2"
     "\xaa"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "succnapprox",
     "\xe2"
     "\xaa"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "nsim",
     "\xe2"
     "\x89"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "ncong",
     "\xe2"
     "\x89"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "nmid",
     "\xe2"
     "\x88"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "nshortmid",
     "\xe2"
     "\x88"
     "\xa4"
     "",
     3, true},
    {"\x5c"
     "nparallel",
     "\xe2"
     "\x88"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "nshortparallel",
     "\xe2"
     "\x88"
     "\xa6"
     "",
     3, true},
    {"\x5c"
     "nvdash",
     "\xe2"
     "\x8a"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "nvDash",
     "\xe2"
     "\x8a"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "nVdash",
     "\xe2"
     "\x8a"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "nVDash",
     "\xe2"
     "\x8a"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "ntriangleleft",
     "\xe2"
     "\x8b"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "ntriangleright",
     "\xe2"
     "\x8b"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "ntrianglelefteq",
     "\xe2"
     "\x8b"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "ntrianglerighteq",
     "\xe2"
     "\x8b"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "nsubseteq",
     "\xe2"
     "\x8a"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "nsupseteq",
     "\xe2"
     "\x8a"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "nsubseteqq",
     "\xe2"
     "\xab"
     "\x85"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "nsupseteqq",
     "\xe2"
     "\xab"
     "\x86"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "subsetneq",
     "\xe2"
     "\x8a"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "supsetneq",
     "\xe2"
     "\x8a"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "subsetneqq",
     "\xe2"
     "\xab"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "supsetneqq",
     "\xe2"
     "\xab"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "varsubsetneq",
     "\xe2"
     "\x8a"
     "\x8a"
     "",
     3, true},
    {"\x5c"
     "varsupsetneq",
     "\xe2"
     "\x8a"
     "\x8b"
     "",
     3, true},
    {"\x5c"
     "varsubsetneqq",
     "\xe2"
     "\xab"
     "\x8b"
     "",
     3, true},
    {"\x5c"
     "varsupsetneqq",
     "\xe2"
     "\xab"
     "\x8c"
     "",
     3, true},
    {"\x5c"
     "leftarrow",
     "\xe2"
     "\x86"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "gets",
     "\xe2"
     "\x86"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "larr",
     "\xe2"
     "\x86"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "rightarrow",
     "\xe2"
     "\x86"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "to",
     "\xe2"
     "\x86"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "rarr",
     "\xe2"
     "\x86"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "leftrightarrow",
     "\xe2"
     "\x86"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "harr",
     "\xe2"
     "\x86"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "lrarr",
     "\xe2"
     "\x86"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "Leftarrow",
     "\xe2"
     "\x87"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "Larr",
     "\xe2"
     "\x87"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "lArr",
     "\xe2"
     "\x87"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "Rightarrow",
     "\xe2"
     "\x87"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "Rarr",
     "\xe2"
     "\x87"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "rArr",
     "\xe2"
     "\x87"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "Leftrightarrow",
     "\xe2"
     "\x87"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "Harr",
     "\xe2"
     "\x87"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "hArr",
     "\xe2"
     "\x87"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "lrArr",
     "\xe2"
     "\x87"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "Lrarr",
     "\xe2"
     "\x87"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "longleftarrow",
     "\xe2"
     "\x9f"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "longrightarrow",
     "\xe2"
     "\x9f"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "longleftrightarrow",
     "\xe2"
     "\x9f"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "Longleftarrow",
     "\xe2"
     "\x9f"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "Longrightarrow",
     "\xe2"
     "\x9f"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "Longleftrightarrow",
     "\xe2"
     "\x9f"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "mapsto",
     "\xe2"
     "\x86"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "longmapsto",
     "\xe2"
     "\x9f"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "mapsfrom",
     "\xe2"
     "\x86"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "longmapsfrom",
     "\xe2"
     "\x9f"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "hookleftarrow",
     "\xe2"
     "\x86"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "hookrightarrow",
     "\xe2"
     "\x86"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "leftharpoonup",
     "\xe2"
     "\x86"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "leftharpoondown",
     "\xe2"
     "\x86"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "rightharpoonup",
     "\xe2"
     "\x87"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "rightharpoondown",
     "\xe2"
     "\x87"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "rightleftharpoons",
     "\xe2"
     "\x87"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoons",
     "\xe2"
     "\x87"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "uparrow",
     "\xe2"
     "\x86"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "uarr",
     "\xe2"
     "\x86"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "downarrow",
     "\xe2"
     "\x86"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "darr",
     "\xe2"
     "\x86"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "updownarrow",
     "\xe2"
     "\x86"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "Uparrow",
     "\xe2"
     "\x87"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "Uarr",
     "\xe2"
     "\x87"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "uArr",
     "\xe2"
     "\x87"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "Downarrow",
     "\xe2"
     "\x87"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "Darr",
     "\xe2"
     "\x87"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "dArr",
     "\xe2"
     "\x87"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "Updownarrow",
     "\xe2"
     "\x87"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "nearrow",
     "\xe2"
     "\x86"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "searrow",
     "\xe2"
     "\x86"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "swarrow",
     "\xe2"
     "\x86"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "nwarrow",
     "\xe2"
     "\x86"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "leadsto",
     "\xe2"
     "\x87"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "rightsquigarrow",
     "\xe2"
     "\x87"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "leftrightsquigarrow",
     "\xe2"
     "\x86"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "dashrightarrow",
     "\xe2"
     "\x87"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "dashleftarrow",
     "\xe2"
     "\x87"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "leftleftarrows",
     "\xe2"
     "\x87"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "rightrightarrows",
     "\xe2"
     "\x87"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "leftrightarrows",
     "\xe2"
     "\x87"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "rightleftarrows",
     "\xe2"
     "\x87"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "Lleftarrow",
     "\xe2"
     "\x87"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "Rrightarrow",
     "\xe2"
     "\x87"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "twoheadleftarrow",
     "\xe2"
     "\x86"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "twoheadrightarrow",
     "\xe2"
     "\x86"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "leftarrowtail",
     "\xe2"
     "\x86"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "rightarrowtail",
     "\xe2"
     "\x86"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "looparrowleft",
     "\xe2"
     "\x86"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "looparrowright",
     "\xe2"
     "\x86"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "curvearrowleft",
     "\xe2"
     "\x86"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "curvearrowright",
     "\xe2"
     "\x86"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "circlearrowleft",
     "\xe2"
     "\x86"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "circlearrowright",
     "\xe2"
     "\x86"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "Lsh",
     "\xe2"
     "\x86"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "Rsh",
     "\xe2"
     "\x86"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "upuparrows",
     "\xe2"
     "\x87"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "downdownarrows",
     "\xe2"
     "\x87"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "upharpoonleft",
     "\xe2"
     "\x86"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "upharpoonright",
     "\xe2"
     "\x86"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "restriction",
     "\xe2"
     "\x86"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "downharpoonleft",
     "\xe2"
     "\x87"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "downharpoonright",
     "\xe2"
     "\x87"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "nleftarrow",
     "\xe2"
     "\x86"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "nrightarrow",
     "\xe2"
     "\x86"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "nLeftarrow",
     "\xe2"
     "\x87"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "nRightarrow",
     "\xe2"
     "\x87"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "nleftrightarrow",
     "\xe2"
     "\x86"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "nLeftrightarrow",
     "\xe2"
     "\x87"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "sum",
     "\xe2"
     "\x88"
     "\x91"
     "",
     1, false},
    {"\x5c"
     "prod",
     "\xe2"
     "\x88"
     "\x8f"
     "",
     1, false},
    {"\x5c"
     "coprod",
     "\xe2"
     "\x88"
     "\x90"
     "",
     1, false},
    {"\x5c"
     "bigcup",
     "\xe2"
     "\x8b"
     "\x83"
     "",
     1, false},
    {"\x5c"
     "bigcap",
     "\xe2"
     "\x8b"
     "\x82"
     "",
     1, false},
    {"\x5c"
     "bigvee",
     "\xe2"
     "\x8b"
     "\x81"
     "",
     1, false},
    {"\x5c"
     "bigwedge",
     "\xe2"
     "\x8b"
     "\x80"
     "",
     1, false},
    {"\x5c"
     "bigoplus",
     "\xe2"
     "\xa8"
     "\x81"
     "",
     1, false},
    {"\x5c"
     "bigotimes",
     "\xe2"
     "\xa8"
     "\x82"
     "",
     1, false},
    {"\x5c"
     "bigodot",
     "\xe2"
     "\xa8"
     "\x80"
     "",
     1, false},
    {"\x5c"
     "biguplus",
     "\xe2"
     "\xa8"
     "\x84"
     "",
     1, false},
    {"\x5c"
     "bigsqcup",
     "\xe2"
     "\xa8"
     "\x86"
     "",
     1, false},
    {"\x5c"
     "bigsqcap",
     "\xe2"
     "\xa8"
     "\x85"
     "",
     1, false},
    {"\x5c"
     "int",
     "\xe2"
     "\x88"
     "\xab"
     "",
     1, false},
    {"\x5c"
     "intop",
     "\xe2"
     "\x88"
     "\xab"
     "",
     1, false},
    {"\x5c"
     "smallint",
     "\xe2"
     "\x88"
     "\xab"
     "",
     1, true},
    {"\x5c"
     "iint",
     "\xe2"
     "\x88"
     "\xac"
     "",
     1, false},
    {"\x5c"
     "iiint",
     "\xe2"
     "\x88"
     "\xad"
     "",
     1, false},
    {"\x5c"
     "iiiint",
     "\xe2"
     "\xa8"
     "\x8c"
     "",
     1, false},
    {"\x5c"
     "oint",
     "\xe2"
     "\x88"
     "\xae"
     "",
     1, false},
    {"\x5c"
     "oiint",
     "\xe2"
     "\x88"
     "\xaf"
     "",
     1, false},
    {"\x5c"
     "oiiint",
     "\xe2"
     "\x88"
     "\xb0"
     "",
     1, false},
    {"\x5c"
     "intclockwise",
     "\xe2"
     "\x88"
     "\xb1"
     "",
     1, false},
    {"\x5c"
     "varointclockwise",
     "\xe2"
     "\x88"
     "\xb2"
     "",
     1, false},
    {"\x5c"
     "ointctrclockwise",
     "\xe2"
     "\x88"
     "\xb3"
     "",
     1, false},
    {"\x5c"
     "lbrace",
     "{", 4, false},
    {"\x5c"
     "rbrace",
     "}", 5, false},
    {"\x5c"
     "{",
     "{", 4, false},
    {"\x5c"
     "}",
     "}", 5, false},
    {"\x5c"
     "lbrack",
     "[", 4, false},
    {"\x5c"
     "rbrack",
     "]", 5, false},
    {"\x5c"
     "lparen",
     "(", 4, false},
    {"\x5c"
     "rparen",
     ")", 5, false},
    {"\x5c"
     "langle",
     "\xe2"
     "\x9f"
     "\xa8"
     "",
     4, false},
    {"\x5c"
     "rangle",
     "\xe2"
     "\x9f"
     "\xa9"
     "",
     5, false},
    {"\x5c"
     "lang",
     "\xe2"
     "\x9f"
     "\xa8"
     "",
     4, false},
    {"\x5c"
     "rang",
     "\xe2"
     "\x9f"
     "\xa9"
     "",
     5, false},
    {"\x5c"
     "lt",
     "<", 3, false},
    {"\x5c"
     "gt",
     ">", 3, false},
    {"\x5c"
     "lvert",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     4, false},
    {"\x5c"
     "rvert",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     5, false},
    {"\x5c"
     "lVert",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     4, false},
    {"\x5c"
     "rVert",
     "\xe2"
     "\x88"
     "\xa5"
     "",
     5, false},
    {"\x5c"
     "lfloor",
     "\xe2"
     "\x8c"
     "\x8a"
     "",
     4, false},
    {"\x5c"
     "rfloor",
     "\xe2"
     "\x8c"
     "\x8b"
     "",
     5, false},
    {"\x5c"
     "lceil",
     "\xe2"
     "\x8c"
     "\x88"
     "",
     4, false},
    {"\x5c"
     "rceil",
     "\xe2"
     "\x8c"
     "\x89"
     "",
     5, false},
    {"\x5c"
     "lgroup",
     "\xe2"
     "\x9f"
     "\xae"
     "",
     4, false},
    {"\x5c"
     "rgroup",
     "\xe2"
     "\x9f"
     "\xaf"
     "",
     5, false},
    {"\x5c"
     "lmoustache",
     "\xe2"
     "\x8e"
     "\xb0"
     "",
     4, false},
    {"\x5c"
     "rmoustache",
     "\xe2"
     "\x8e"
     "\xb1"
     "",
     5, false},
    {"\x5c"
     "llbracket",
     "\xe2"
     "\x9f"
     "\xa6"
     "",
     4, false},
    {"\x5c"
     "rrbracket",
     "\xe2"
     "\x9f"
     "\xa7"
     "",
     5, false},
    {"\x5c"
     "lBrace",
     "\xe2"
     "\xa6"
     "\x83"
     "",
     4, false},
    {"\x5c"
     "rBrace",
     "\xe2"
     "\xa6"
     "\x84"
     "",
     5, false},
    {"\x5c"
     "ulcorner",
     "\xe2"
     "\x8c"
     "\x9c"
     "",
     4, false},
    {"\x5c"
     "urcorner",
     "\xe2"
     "\x8c"
     "\x9d"
     "",
     5, false},
    {"\x5c"
     "llcorner",
     "\xe2"
     "\x8c"
     "\x9e"
     "",
     4, false},
    {"\x5c"
     "lrcorner",
     "\xe2"
     "\x8c"
     "\x9f"
     "",
     5, false},
    {"\x5c"
     "colon",
     ":", 6, false},
};
const int kBaseSymbolsCount = 607;

const SymbolRow kUnicodeMathSymbols[] = {
    {"\x5c"
     "mbfA",
     "\xf0"
     "\x9d"
     "\x90"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfB",
     "\xf0"
     "\x9d"
     "\x90"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfC",
     "\xf0"
     "\x9d"
     "\x90"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfD",
     "\xf0"
     "\x9d"
     "\x90"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfE",
     "\xf0"
     "\x9d"
     "\x90"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfF",
     "\xf0"
     "\x9d"
     "\x90"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfG",
     "\xf0"
     "\x9d"
     "\x90"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfH",
     "\xf0"
     "\x9d"
     "\x90"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfI",
     "\xf0"
     "\x9d"
     "\x90"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfJ",
     "\xf0"
     "\x9d"
     "\x90"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfK",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfL",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbfM",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfN",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfO",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfP",
     "\xf0"
     "\x9d"
     "\x90"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfQ",
     "\xf0"
     "\x9d"
     "\x90"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfR",
     "\xf0"
     "\x9d"
     "\x90"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfS",
     "\xf0"
     "\x9d"
     "\x90"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfT",
     "\xf0"
     "\x9d"
     "\x90"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfU",
     "\xf0"
     "\x9d"
     "\x90"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfV",
     "\xf0"
     "\x9d"
     "\x90"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfW",
     "\xf0"
     "\x9d"
     "\x90"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfX",
     "\xf0"
     "\x9d"
     "\x90"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfY",
     "\xf0"
     "\x9d"
     "\x90"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfZ",
     "\xf0"
     "\x9d"
     "\x90"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfa",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfb",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfc",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfd",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfe",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbff",
     "\xf0"
     "\x9d"
     "\x90"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfg",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfh",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfi",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfj",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfk",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfl",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfm",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfn",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfo",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfp",
     "\xf0"
     "\x9d"
     "\x90"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfq",
     "\xf0"
     "\x9d"
     "\x90"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfr",
     "\xf0"
     "\x9d"
     "\x90"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfs",
     "\xf0"
     "\x9d"
     "\x90"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbft",
     "\xf0"
     "\x9d"
     "\x90"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfu",
     "\xf0"
     "\x9d"
     "\x90"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfv",
     "\xf0"
     "\x9d"
     "\x90"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfw",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfx",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfy",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfz",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfzero",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfone",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbftwo",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfthree",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbffour",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbffive",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfsix",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfseven",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfeight",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfnine",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfAlpha",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfBeta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfGamma",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfDelta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfEpsilon",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfZeta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfEta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfTheta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfIota",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfKappa",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfLambda",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfMu",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfNu",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfXi",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfOmicron",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfPi",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfRho",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfSigma",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfTau",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfUpsilon",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfPhi",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfChi",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfPsi",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfOmega",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfvarTheta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfalpha",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfbeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfgamma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfdelta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfepsilon",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfzeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbftheta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfiota",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfkappa",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbflambda",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfmu",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfnu",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfxi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfomicron",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfpi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfrho",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfsigma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbftau",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfupsilon",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfphi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfchi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfpsi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfomega",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfvarepsilon",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfvartheta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfvarkappa",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfvarphi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfvarrho",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfvarpi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfvarsigma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfnabla",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfpartial",
     "\xf0"
     "\x9d"
     "\x9b"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfDigamma",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfdigamma",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mitA",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mitB",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mitC",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mitD",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mitE",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mitF",
     "\xf0"
     "\x9d"
     "\x90"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mitG",
     "\xf0"
     "\x9d"
     "\x90"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mitH",
     "\xf0"
     "\x9d"
     "\x90"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mitI",
     "\xf0"
     "\x9d"
     "\x90"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mitJ",
     "\xf0"
     "\x9d"
     "\x90"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mitK",
     "\xf0"
     "\x9d"
     "\x90"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mitL",
     "\xf0"
     "\x9d"
     "\x90"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mitM",
     "\xf0"
     "\x9d"
     "\x91"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mitN",
     "\xf0"
     "\x9d"
     "\x91"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mitO",
     "\xf0"
     "\x9d"
     "\x91"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mitP",
     "\xf0"
     "\x9d"
     "\x91"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mitQ",
     "\xf0"
     "\x9d"
     "\x91"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mitR",
     "\xf0"
     "\x9d"
     "\x91"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mitS",
     "\xf0"
     "\x9d"
     "\x91"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mitT",
     "\xf0"
     "\x9d"
     "\x91"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mitU",
     "\xf0"
     "\x9d"
     "\x91"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mitV",
     "\xf0"
     "\x9d"
     "\x91"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mitW",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mitX",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mitY",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mitZ",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mita",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mitb",
     "\xf0"
     "\x9d"
     "\x91"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mitc",
     "\xf0"
     "\x9d"
     "\x91"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mitd",
     "\xf0"
     "\x9d"
     "\x91"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mite",
     "\xf0"
     "\x9d"
     "\x91"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mitf",
     "\xf0"
     "\x9d"
     "\x91"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mitg",
     "\xf0"
     "\x9d"
     "\x91"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "miti",
     "\xf0"
     "\x9d"
     "\x91"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mitj",
     "\xf0"
     "\x9d"
     "\x91"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mitk",
     "\xf0"
     "\x9d"
     "\x91"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mitl",
     "\xf0"
     "\x9d"
     "\x91"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mitm",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mitn",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mito",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mitp",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mitq",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mitr",
     "\xf0"
     "\x9d"
     "\x91"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mits",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mitt",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mitu",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mitv",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mitw",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mitx",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mity",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mitz",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mitAlpha",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mitBeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mitGamma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mitDelta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mitEpsilon",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mitZeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mitEta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mitTheta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mitIota",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mitKappa",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mitLambda",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mitMu",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mitNu",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mitXi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mitOmicron",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mitPi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mitRho",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mitSigma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mitTau",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mitUpsilon",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mitPhi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mitChi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mitPsi",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mitOmega",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mitvarTheta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mitalpha",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mitbeta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mitgamma",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mitdelta",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mitepsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mitzeta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "miteta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mittheta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mitiota",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mitkappa",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mitlambda",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mitmu",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mitnu",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mitxi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mitomicron",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mitpi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mitrho",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mitsigma",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mittau",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mitupsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mitphi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mitchi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mitpsi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mitomega",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mitvarepsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mitvartheta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mitvarkappa",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mitvarphi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mitvarrho",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mitvarpi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mitvarsigma",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mitnabla",
     "\xf0"
     "\x9d"
     "\x9b"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mitpartial",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfitA",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfitB",
     "\xf0"
     "\x9d"
     "\x91"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfitC",
     "\xf0"
     "\x9d"
     "\x91"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfitD",
     "\xf0"
     "\x9d"
     "\x91"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfitE",
     "\xf0"
     "\x9d"
     "\x91"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfitF",
     "\xf0"
     "\x9d"
     "\x91"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfitG",
     "\xf0"
     "\x9d"
     "\x91"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfitH",
     "\xf0"
     "\x9d"
     "\x91"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfitI",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfitJ",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfitK",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfitL",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfitM",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfitN",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfitO",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfitP",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfitQ",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfitR",
     "\xf0"
     "\x9d"
     "\x91"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfitS",
     "\xf0"
     "\x9d"
     "\x91"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfitT",
     "\xf0"
     "\x9d"
     "\x91"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfitU",
     "\xf0"
     "\x9d"
     "\x91"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfitV",
     "\xf0"
     "\x9d"
     "\x91"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfitW",
     "\xf0"
     "\x9d"
     "\x91"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfitX",
     "\xf0"
     "\x9d"
     "\x91"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfitY",
     "\xf0"
     "\x9d"
     "\x92"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfitZ",
     "\xf0"
     "\x9d"
     "\x92"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfita",
     "\xf0"
     "\x9d"
     "\x92"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfitb",
     "\xf0"
     "\x9d"
     "\x92"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfitc",
     "\xf0"
     "\x9d"
     "\x92"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfitd",
     "\xf0"
     "\x9d"
     "\x92"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfite",
     "\xf0"
     "\x9d"
     "\x92"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfitf",
     "\xf0"
     "\x9d"
     "\x92"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfitg",
     "\xf0"
     "\x9d"
     "\x92"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfith",
     "\xf0"
     "\x9d"
     "\x92"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfiti",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfitj",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbfitk",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfitl",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfitm",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfitn",
     "\xf0"
     "\x9d"
     "\x92"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfito",
     "\xf0"
     "\x9d"
     "\x92"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfitp",
     "\xf0"
     "\x9d"
     "\x92"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfitq",
     "\xf0"
     "\x9d"
     "\x92"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfitr",
     "\xf0"
     "\x9d"
     "\x92"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfits",
     "\xf0"
     "\x9d"
     "\x92"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfitt",
     "\xf0"
     "\x9d"
     "\x92"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfitu",
     "\xf0"
     "\x9d"
     "\x92"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfitv",
     "\xf0"
     "\x9d"
     "\x92"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfitw",
     "\xf0"
     "\x9d"
     "\x92"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfitx",
     "\xf0"
     "\x9d"
     "\x92"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfity",
     "\xf0"
     "\x9d"
     "\x92"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfitz",
     "\xf0"
     "\x9d"
     "\x92"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfitAlpha",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfitBeta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfitGamma",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfitDelta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfitEpsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfitZeta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfitEta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfitTheta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfitIota",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfitKappa",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfitLambda",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfitMu",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfitNu",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfitXi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfitOmicron",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfitPi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfitRho",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfitSigma",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfitTau",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfitUpsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfitPhi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfitChi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfitPsi",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfitOmega",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfitvarTheta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfitalpha",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfitbeta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfitgamma",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfitdelta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfitepsilon",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfitzeta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfiteta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfittheta",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfitiota",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfitkappa",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfitlambda",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfitmu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfitnu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfitxi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfitomicron",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfitpi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfitrho",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfitsigma",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfittau",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfitupsilon",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfitphi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfitchi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfitpsi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfitomega",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfitvarepsilon",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfitvartheta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfitvarkappa",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfitvarphi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbfitvarrho",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfitvarpi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfitvarsigma",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfitnabla",
     "\xf0"
     "\x9d"
     "\x9c"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfitpartial",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "msansA",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "msansB",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "msansC",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "msansD",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "msansE",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "msansF",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "msansG",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "msansH",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "msansI",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "msansJ",
     "\xf0"
     "\x9d"
     "\x96"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "msansK",
     "\xf0"
     "\x9d"
     "\x96"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "msansL",
     "\xf0"
     "\x9d"
     "\x96"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "msansM",
     "\xf0"
     "\x9d"
     "\x96"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "msansN",
     "\xf0"
     "\x9d"
     "\x96"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "msansO",
     "\xf0"
     "\x9d"
     "\x96"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "msansP",
     "\xf0"
     "\x9d"
     "\x96"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "msansQ",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "msansR",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "msansS",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "msansT",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "msansU",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "msansV",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "msansW",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "msansX",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "msansY",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "msansZ",
     "\xf0"
     "\x9d"
     "\x96"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "msansa",
     "\xf0"
     "\x9d"
     "\x96"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "msansb",
     "\xf0"
     "\x9d"
     "\x96"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "msansc",
     "\xf0"
     "\x9d"
     "\x96"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "msansd",
     "\xf0"
     "\x9d"
     "\x96"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "msanse",
     "\xf0"
     "\x9d"
     "\x96"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "msansf",
     "\xf0"
     "\x9d"
     "\x96"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "msansg",
     "\xf0"
     "\x9d"
     "\x97"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "msansh",
     "\xf0"
     "\x9d"
     "\x97"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "msansi",
     "\xf0"
     "\x9d"
     "\x97"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "msansj",
     "\xf0"
     "\x9d"
     "\x97"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "msansk",
     "\xf0"
     "\x9d"
     "\x97"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "msansl",
     "\xf0"
     "\x9d"
     "\x97"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "msansm",
     "\xf0"
     "\x9d"
     "\x97"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "msansn",
     "\xf0"
     "\x9d"
     "\x97"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "msanso",
     "\xf0"
     "\x9d"
     "\x97"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "msansp",
     "\xf0"
     "\x9d"
     "\x97"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "msansq",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "msansr",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "msanss",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "msanst",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "msansu",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "msansv",
     "\xf0"
     "\x9d"
     "\x97"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "msansw",
     "\xf0"
     "\x9d"
     "\x97"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "msansx",
     "\xf0"
     "\x9d"
     "\x97"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "msansy",
     "\xf0"
     "\x9d"
     "\x97"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "msansz",
     "\xf0"
     "\x9d"
     "\x97"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "msanszero",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "msansone",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "msanstwo",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "msansthree",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "msansfour",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "msansfive",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "msanssix",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "msansseven",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "msanseight",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "msansnine",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfsansA",
     "\xf0"
     "\x9d"
     "\x97"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfsansB",
     "\xf0"
     "\x9d"
     "\x97"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfsansC",
     "\xf0"
     "\x9d"
     "\x97"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfsansD",
     "\xf0"
     "\x9d"
     "\x97"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfsansE",
     "\xf0"
     "\x9d"
     "\x97"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfsansF",
     "\xf0"
     "\x9d"
     "\x97"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfsansG",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfsansH",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfsansI",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfsansJ",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfsansK",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfsansL",
     "\xf0"
     "\x9d"
     "\x97"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfsansM",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfsansN",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfsansO",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfsansP",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfsansQ",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfsansR",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfsansS",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfsansT",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfsansU",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfsansV",
     "\xf0"
     "\x9d"
     "\x97"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfsansW",
     "\xf0"
     "\x9d"
     "\x97"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfsansX",
     "\xf0"
     "\x9d"
     "\x97"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfsansY",
     "\xf0"
     "\x9d"
     "\x97"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfsansZ",
     "\xf0"
     "\x9d"
     "\x97"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfsansa",
     "\xf0"
     "\x9d"
     "\x97"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfsansb",
     "\xf0"
     "\x9d"
     "\x97"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfsansc",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfsansd",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfsanse",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfsansf",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfsansg",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfsansh",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfsansi",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfsansj",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfsansk",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfsansl",
     "\xf0"
     "\x9d"
     "\x97"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfsansm",
     "\xf0"
     "\x9d"
     "\x97"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfsansn",
     "\xf0"
     "\x9d"
     "\x97"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfsanso",
     "\xf0"
     "\x9d"
     "\x97"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfsansp",
     "\xf0"
     "\x9d"
     "\x97"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfsansq",
     "\xf0"
     "\x9d"
     "\x97"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfsansr",
     "\xf0"
     "\x9d"
     "\x97"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfsanss",
     "\xf0"
     "\x9d"
     "\x98"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfsanst",
     "\xf0"
     "\x9d"
     "\x98"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfsansu",
     "\xf0"
     "\x9d"
     "\x98"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfsansv",
     "\xf0"
     "\x9d"
     "\x98"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfsansw",
     "\xf0"
     "\x9d"
     "\x98"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfsansx",
     "\xf0"
     "\x9d"
     "\x98"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfsansy",
     "\xf0"
     "\x9d"
     "\x98"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfsansz",
     "\xf0"
     "\x9d"
     "\x98"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfsanszero",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfsansone",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfsanstwo",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfsansthree",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfsansfour",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfsansfive",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfsanssix",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfsansseven",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfsanseight",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfsansnine",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfsansAlpha",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfsansBeta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfsansGamma",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfsansDelta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfsansEpsilon",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfsansZeta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfsansEta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfsansTheta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfsansIota",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfsansKappa",
     "\xf0"
     "\x9d"
     "\x9d"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfsansLambda",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfsansMu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfsansNu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfsansXi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfsansOmicron",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfsansPi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfsansRho",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfsansSigma",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfsansTau",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfsansUpsilon",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfsansPhi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfsansChi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfsansPsi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfsansOmega",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarTheta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfsansalpha",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfsansbeta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfsansgamma",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfsansdelta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfsansepsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfsanszeta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfsanseta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfsanstheta",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfsansiota",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfsanskappa",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfsanslambda",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfsansmu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfsansnu",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfsansxi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfsansomicron",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfsanspi",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfsansrho",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfsanssigma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfsanstau",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfsansupsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfsansphi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfsanschi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfsanspsi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfsansomega",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarepsilon",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfsansvartheta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarkappa",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarphi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarrho",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarpi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfsansvarsigma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfsansnabla",
     "\xf0"
     "\x9d"
     "\x9d"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfsanspartial",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mitsansA",
     "\xf0"
     "\x9d"
     "\x98"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mitsansB",
     "\xf0"
     "\x9d"
     "\x98"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mitsansC",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mitsansD",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mitsansE",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mitsansF",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mitsansG",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mitsansH",
     "\xf0"
     "\x9d"
     "\x98"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mitsansI",
     "\xf0"
     "\x9d"
     "\x98"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mitsansJ",
     "\xf0"
     "\x9d"
     "\x98"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mitsansK",
     "\xf0"
     "\x9d"
     "\x98"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mitsansL",
     "\xf0"
     "\x9d"
     "\x98"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mitsansM",
     "\xf0"
     "\x9d"
     "\x98"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mitsansN",
     "\xf0"
     "\x9d"
     "\x98"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mitsansO",
     "\xf0"
     "\x9d"
     "\x98"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mitsansP",
     "\xf0"
     "\x9d"
     "\x98"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mitsansQ",
     "\xf0"
     "\x9d"
     "\x98"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mitsansR",
     "\xf0"
     "\x9d"
     "\x98"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mitsansS",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mitsansT",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mitsansU",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mitsansV",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mitsansW",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mitsansX",
     "\xf0"
     "\x9d"
     "\x98"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mitsansY",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mitsansZ",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mitsansa",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mitsansb",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mitsansc",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mitsansd",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mitsanse",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mitsansf",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mitsansg",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mitsansh",
     "\xf0"
     "\x9d"
     "\x98"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mitsansi",
     "\xf0"
     "\x9d"
     "\x98"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mitsansj",
     "\xf0"
     "\x9d"
     "\x98"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mitsansk",
     "\xf0"
     "\x9d"
     "\x98"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mitsansl",
     "\xf0"
     "\x9d"
     "\x98"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mitsansm",
     "\xf0"
     "\x9d"
     "\x98"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mitsansn",
     "\xf0"
     "\x9d"
     "\x98"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mitsanso",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mitsansp",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mitsansq",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mitsansr",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mitsanss",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mitsanst",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mitsansu",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mitsansv",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mitsansw",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mitsansx",
     "\xf0"
     "\x9d"
     "\x98"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mitsansy",
     "\xf0"
     "\x9d"
     "\x98"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mitsansz",
     "\xf0"
     "\x9d"
     "\x98"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfitsansA",
     "\xf0"
     "\x9d"
     "\x98"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfitsansB",
     "\xf0"
     "\x9d"
     "\x98"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfitsansC",
     "\xf0"
     "\x9d"
     "\x98"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfitsansD",
     "\xf0"
     "\x9d"
     "\x98"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfitsansE",
     "\xf0"
     "\x9d"
     "\x99"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfitsansF",
     "\xf0"
     "\x9d"
     "\x99"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfitsansG",
     "\xf0"
     "\x9d"
     "\x99"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfitsansH",
     "\xf0"
     "\x9d"
     "\x99"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbfitsansI",
     "\xf0"
     "\x9d"
     "\x99"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfitsansJ",
     "\xf0"
     "\x9d"
     "\x99"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfitsansK",
     "\xf0"
     "\x9d"
     "\x99"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfitsansL",
     "\xf0"
     "\x9d"
     "\x99"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfitsansM",
     "\xf0"
     "\x9d"
     "\x99"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfitsansN",
     "\xf0"
     "\x9d"
     "\x99"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfitsansO",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbfitsansP",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbfitsansQ",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbfitsansR",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbfitsansS",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbfitsansT",
     "\xf0"
     "\x9d"
     "\x99"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfitsansU",
     "\xf0"
     "\x9d"
     "\x99"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfitsansV",
     "\xf0"
     "\x9d"
     "\x99"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfitsansW",
     "\xf0"
     "\x9d"
     "\x99"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfitsansX",
     "\xf0"
     "\x9d"
     "\x99"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfitsansY",
     "\xf0"
     "\x9d"
     "\x99"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfitsansZ",
     "\xf0"
     "\x9d"
     "\x99"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfitsansa",
     "\xf0"
     "\x9d"
     "\x99"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfitsansb",
     "\xf0"
     "\x9d"
     "\x99"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfitsansc",
     "\xf0"
     "\x9d"
     "\x99"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfitsansd",
     "\xf0"
     "\x9d"
     "\x99"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfitsanse",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfitsansf",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfitsansg",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfitsansh",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfitsansi",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfitsansj",
     "\xf0"
     "\x9d"
     "\x99"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfitsansk",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfitsansl",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfitsansm",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfitsansn",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfitsanso",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfitsansp",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfitsansq",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfitsansr",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfitsanss",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfitsanst",
     "\xf0"
     "\x9d"
     "\x99"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfitsansu",
     "\xf0"
     "\x9d"
     "\x99"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfitsansv",
     "\xf0"
     "\x9d"
     "\x99"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfitsansw",
     "\xf0"
     "\x9d"
     "\x99"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfitsansx",
     "\xf0"
     "\x9d"
     "\x99"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfitsansy",
     "\xf0"
     "\x9d"
     "\x99"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfitsansz",
     "\xf0"
     "\x9d"
     "\x99"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfitsansAlpha",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfitsansBeta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfitsansGamma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfitsansDelta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfitsansEpsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfitsansZeta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfitsansEta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfitsansTheta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfitsansIota",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfitsansKappa",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfitsansLambda",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfitsansMu",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfitsansNu",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfitsansXi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfitsansOmicron",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfitsansPi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfitsansRho",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfitsansSigma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfitsansTau",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfitsansUpsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfitsansPhi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfitsansChi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfitsansPsi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfitsansOmega",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarTheta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfitsansalpha",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfitsansbeta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfitsansgamma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfitsansdelta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfitsansepsilon",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbfitsanszeta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfitsanseta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfitsanstheta",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfitsansiota",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfitsanskappa",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfitsanslambda",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfitsansmu",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfitsansnu",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfitsansxi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfitsansomicron",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfitsanspi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfitsansrho",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfitsanssigma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfitsanstau",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfitsansupsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfitsansphi",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbfitsanschi",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfitsanspsi",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfitsansomega",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarepsilon",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvartheta",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarkappa",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarphi",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarrho",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarpi",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbfitsansvarsigma",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfitsansnabla",
     "\xf0"
     "\x9d"
     "\x9e"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfitsanspartial",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mscrA",
     "\xf0"
     "\x9d"
     "\x92"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mscrB",
     "\xe2"
     "\x84"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mscrC",
     "\xf0"
     "\x9d"
     "\x92"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mscrD",
     "\xf0"
     "\x9d"
     "\x92"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mscrE",
     "\xe2"
     "\x84"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mscrF",
     "\xe2"
     "\x84"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mscrG",
     "\xf0"
     "\x9d"
     "\x92"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mscrH",
     "\xe2"
     "\x84"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mscrI",
     "\xe2"
     "\x84"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mscrJ",
     "\xf0"
     "\x9d"
     "\x92"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mscrK",
     "\xf0"
     "\x9d"
     "\x92"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mscrL",
     "\xe2"
     "\x84"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mscrM",
     "\xe2"
     "\x84"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mscrN",
     "\xf0"
     "\x9d"
     "\x92"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mscrO",
     "\xf0"
     "\x9d"
     "\x92"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mscrP",
     "\xf0"
     "\x9d"
     "\x92"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mscrQ",
     "\xf0"
     "\x9d"
     "\x92"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mscrR",
     "\xe2"
     "\x84"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mscrS",
     "\xf0"
     "\x9d"
     "\x92"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mscrT",
     "\xf0"
     "\x9d"
     "\x92"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mscrU",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mscrV",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mscrW",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mscrX",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mscrY",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mscrZ",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mscra",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mscrb",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mscrc",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mscrd",
     "\xf0"
     "\x9d"
     "\x92"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mscre",
     "\xe2"
     "\x84"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mscrf",
     "\xf0"
     "\x9d"
     "\x92"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mscrg",
     "\xe2"
     "\x84"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mscrh",
     "\xf0"
     "\x9d"
     "\x92"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mscri",
     "\xf0"
     "\x9d"
     "\x92"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mscrj",
     "\xf0"
     "\x9d"
     "\x92"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mscrk",
     "\xf0"
     "\x9d"
     "\x93"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mscrl",
     "\xf0"
     "\x9d"
     "\x93"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mscrm",
     "\xf0"
     "\x9d"
     "\x93"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mscrn",
     "\xf0"
     "\x9d"
     "\x93"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mscro",
     "\xe2"
     "\x84"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mscrp",
     "\xf0"
     "\x9d"
     "\x93"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mscrq",
     "\xf0"
     "\x9d"
     "\x93"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mscrr",
     "\xf0"
     "\x9d"
     "\x93"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mscrs",
     "\xf0"
     "\x9d"
     "\x93"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mscrt",
     "\xf0"
     "\x9d"
     "\x93"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mscru",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mscrv",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mscrw",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mscrx",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mscry",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mscrz",
     "\xf0"
     "\x9d"
     "\x93"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbfscrA",
     "\xf0"
     "\x9d"
     "\x93"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbfscrB",
     "\xf0"
     "\x9d"
     "\x93"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbfscrC",
     "\xf0"
     "\x9d"
     "\x93"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbfscrD",
     "\xf0"
     "\x9d"
     "\x93"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbfscrE",
     "\xf0"
     "\x9d"
     "\x93"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbfscrF",
     "\xf0"
     "\x9d"
     "\x93"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbfscrG",
     "\xf0"
     "\x9d"
     "\x93"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbfscrH",
     "\xf0"
     "\x9d"
     "\x93"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbfscrI",
     "\xf0"
     "\x9d"
     "\x93"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbfscrJ",
     "\xf0"
     "\x9d"
     "\x93"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbfscrK",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbfscrL",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbfscrM",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbfscrN",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbfscrO",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbfscrP",
     "\xf0"
     "\x9d"
     "\x93"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mbfscrQ",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mbfscrR",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mbfscrS",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mbfscrT",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mbfscrU",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mbfscrV",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mbfscrW",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mbfscrX",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mbfscrY",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mbfscrZ",
     "\xf0"
     "\x9d"
     "\x93"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mbfscra",
     "\xf0"
     "\x9d"
     "\x93"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mbfscrb",
     "\xf0"
     "\x9d"
     "\x93"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mbfscrc",
     "\xf0"
     "\x9d"
     "\x93"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbfscrd",
     "\xf0"
     "\x9d"
     "\x93"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbfscre",
     "\xf0"
     "\x9d"
     "\x93"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbfscrf",
     "\xf0"
     "\x9d"
     "\x93"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbfscrg",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbfscrh",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbfscri",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbfscrj",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbfscrk",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbfscrl",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbfscrm",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbfscrn",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbfscro",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbfscrp",
     "\xf0"
     "\x9d"
     "\x93"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbfscrq",
     "\xf0"
     "\x9d"
     "\x93"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbfscrr",
     "\xf0"
     "\x9d"
     "\x93"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbfscrs",
     "\xf0"
     "\x9d"
     "\x93"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbfscrt",
     "\xf0"
     "\x9d"
     "\x93"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbfscru",
     "\xf0"
     "\x9d"
     "\x93"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbfscrv",
     "\xf0"
     "\x9d"
     "\x93"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbfscrw",
     "\xf0"
     "\x9d"
     "\x94"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbfscrx",
     "\xf0"
     "\x9d"
     "\x94"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbfscry",
     "\xf0"
     "\x9d"
     "\x94"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbfscrz",
     "\xf0"
     "\x9d"
     "\x94"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mfrakA",
     "\xf0"
     "\x9d"
     "\x94"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mfrakB",
     "\xf0"
     "\x9d"
     "\x94"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mfrakC",
     "\xe2"
     "\x84"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mfrakD",
     "\xf0"
     "\x9d"
     "\x94"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mfrakE",
     "\xf0"
     "\x9d"
     "\x94"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mfrakF",
     "\xf0"
     "\x9d"
     "\x94"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mfrakG",
     "\xf0"
     "\x9d"
     "\x94"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mfrakH",
     "\xe2"
     "\x84"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mfrakJ",
     "\xf0"
     "\x9d"
     "\x94"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mfrakK",
     "\xf0"
     "\x9d"
     "\x94"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mfrakL",
     "\xf0"
     "\x9d"
     "\x94"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mfrakM",
     "\xf0"
     "\x9d"
     "\x94"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mfrakN",
     "\xf0"
     "\x9d"
     "\x94"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mfrakO",
     "\xf0"
     "\x9d"
     "\x94"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mfrakP",
     "\xf0"
     "\x9d"
     "\x94"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mfrakQ",
     "\xf0"
     "\x9d"
     "\x94"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mfrakS",
     "\xf0"
     "\x9d"
     "\x94"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mfrakT",
     "\xf0"
     "\x9d"
     "\x94"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mfrakU",
     "\xf0"
     "\x9d"
     "\x94"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mfrakV",
     "\xf0"
     "\x9d"
     "\x94"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mfrakW",
     "\xf0"
     "\x9d"
     "\x94"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mfrakX",
     "\xf0"
     "\x9d"
     "\x94"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mfrakY",
     "\xf0"
     "\x9d"
     "\x94"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mfrakZ",
     "\xe2"
     "\x84"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mfraka",
     "\xf0"
     "\x9d"
     "\x94"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mfrakb",
     "\xf0"
     "\x9d"
     "\x94"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mfrakc",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mfrakd",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mfrake",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mfrakf",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mfrakg",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mfrakh",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mfraki",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mfrakj",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mfrakk",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "mfrakl",
     "\xf0"
     "\x9d"
     "\x94"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "mfrakm",
     "\xf0"
     "\x9d"
     "\x94"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mfrakn",
     "\xf0"
     "\x9d"
     "\x94"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mfrako",
     "\xf0"
     "\x9d"
     "\x94"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mfrakp",
     "\xf0"
     "\x9d"
     "\x94"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mfrakq",
     "\xf0"
     "\x9d"
     "\x94"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mfrakr",
     "\xf0"
     "\x9d"
     "\x94"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mfraks",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mfrakt",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mfraku",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mfrakv",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mfrakw",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mfrakx",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mfraky",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mfrakz",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbffrakA",
     "\xf0"
     "\x9d"
     "\x95"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "mbffrakB",
     "\xf0"
     "\x9d"
     "\x95"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "mbffrakC",
     "\xf0"
     "\x9d"
     "\x95"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "mbffrakD",
     "\xf0"
     "\x9d"
     "\x95"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "mbffrakE",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mbffrakF",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mbffrakG",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mbffrakH",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mbffrakI",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mbffrakJ",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mbffrakK",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mbffrakL",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mbffrakM",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mbffrakN",
     "\xf0"
     "\x9d"
     "\x95"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mbffrakO",
     "\xf0"
     "\x9d"
     "\x95"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mbffrakP",
     "\xf0"
     "\x9d"
     "\x95"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mbffrakQ",
     "\xf0"
     "\x9d"
     "\x95"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mbffrakR",
     "\xf0"
     "\x9d"
     "\x95"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mbffrakS",
     "\xf0"
     "\x9d"
     "\x95"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mbffrakT",
     "\xf0"
     "\x9d"
     "\x95"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mbffrakU",
     "\xf0"
     "\x9d"
     "\x96"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mbffrakV",
     "\xf0"
     "\x9d"
     "\x96"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mbffrakW",
     "\xf0"
     "\x9d"
     "\x96"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mbffrakX",
     "\xf0"
     "\x9d"
     "\x96"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mbffrakY",
     "\xf0"
     "\x9d"
     "\x96"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mbffrakZ",
     "\xf0"
     "\x9d"
     "\x96"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mbffraka",
     "\xf0"
     "\x9d"
     "\x96"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mbffrakb",
     "\xf0"
     "\x9d"
     "\x96"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mbffrakc",
     "\xf0"
     "\x9d"
     "\x96"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mbffrakd",
     "\xf0"
     "\x9d"
     "\x96"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mbffrake",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mbffrakf",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mbffrakg",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mbffrakh",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mbffraki",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mbffrakj",
     "\xf0"
     "\x9d"
     "\x96"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mbffrakk",
     "\xf0"
     "\x9d"
     "\x96"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mbffrakl",
     "\xf0"
     "\x9d"
     "\x96"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mbffrakm",
     "\xf0"
     "\x9d"
     "\x96"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mbffrakn",
     "\xf0"
     "\x9d"
     "\x96"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mbffrako",
     "\xf0"
     "\x9d"
     "\x96"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mbffrakp",
     "\xf0"
     "\x9d"
     "\x96"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mbffrakq",
     "\xf0"
     "\x9d"
     "\x96"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mbffrakr",
     "\xf0"
     "\x9d"
     "\x96"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mbffraks",
     "\xf0"
     "\x9d"
     "\x96"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mbffrakt",
     "\xf0"
     "\x9d"
     "\x96"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mbffraku",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mbffrakv",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mbffrakw",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mbffrakx",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mbffraky",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mbffrakz",
     "\xf0"
     "\x9d"
     "\x96"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "BbbA",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "BbbB",
     "\xf0"
     "\x9d"
     "\x94"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "BbbC",
     "\xe2"
     "\x84"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "BbbD",
     "\xf0"
     "\x9d"
     "\x94"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "BbbE",
     "\xf0"
     "\x9d"
     "\x94"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "BbbF",
     "\xf0"
     "\x9d"
     "\x94"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "BbbG",
     "\xf0"
     "\x9d"
     "\x94"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "BbbH",
     "\xe2"
     "\x84"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "BbbI",
     "\xf0"
     "\x9d"
     "\x95"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "BbbJ",
     "\xf0"
     "\x9d"
     "\x95"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "BbbK",
     "\xf0"
     "\x9d"
     "\x95"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "BbbL",
     "\xf0"
     "\x9d"
     "\x95"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "BbbM",
     "\xf0"
     "\x9d"
     "\x95"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "BbbN",
     "\xe2"
     "\x84"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "BbbO",
     "\xf0"
     "\x9d"
     "\x95"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "BbbP",
     "\xe2"
     "\x84"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "BbbQ",
     "\xe2"
     "\x84"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "BbbR",
     "\xe2"
     "\x84"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "BbbS",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "BbbT",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "BbbU",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "BbbV",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "BbbW",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "BbbX",
     "\xf0"
     "\x9d"
     "\x95"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "BbbY",
     "\xf0"
     "\x9d"
     "\x95"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "BbbZ",
     "\xe2"
     "\x84"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "Bbba",
     "\xf0"
     "\x9d"
     "\x95"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "Bbbb",
     "\xf0"
     "\x9d"
     "\x95"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "Bbbc",
     "\xf0"
     "\x9d"
     "\x95"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "Bbbd",
     "\xf0"
     "\x9d"
     "\x95"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "Bbbe",
     "\xf0"
     "\x9d"
     "\x95"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "Bbbf",
     "\xf0"
     "\x9d"
     "\x95"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "Bbbg",
     "\xf0"
     "\x9d"
     "\x95"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "Bbbh",
     "\xf0"
     "\x9d"
     "\x95"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "Bbbi",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "Bbbj",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "Bbbk",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "Bbbl",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Bbbm",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "Bbbn",
     "\xf0"
     "\x9d"
     "\x95"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "Bbbo",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "Bbbp",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "Bbbq",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "Bbbr",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "Bbbs",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "Bbbt",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "Bbbu",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "Bbbv",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "Bbbw",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "Bbbx",
     "\xf0"
     "\x9d"
     "\x95"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "Bbby",
     "\xf0"
     "\x9d"
     "\x95"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "Bbbz",
     "\xf0"
     "\x9d"
     "\x95"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "Bbbzero",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "Bbbone",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "Bbbtwo",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "Bbbthree",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "Bbbfour",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "Bbbfive",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Bbbsix",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "Bbbseven",
     "\xf0"
     "\x9d"
     "\x9f"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "Bbbeight",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "Bbbnine",
     "\xf0"
     "\x9d"
     "\x9f"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "BbbGamma",
     "\xe2"
     "\x84"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "Bbbgamma",
     "\xe2"
     "\x84"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "BbbPi",
     "\xe2"
     "\x84"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "Bbbpi",
     "\xe2"
     "\x84"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "Bbbsum",
     "\xe2"
     "\x85"
     "\x80"
     "",
     1, false},
    {"\x5c"
     "mitBbbD",
     "\xe2"
     "\x85"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mitBbbd",
     "\xe2"
     "\x85"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mitBbbe",
     "\xe2"
     "\x85"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mitBbbi",
     "\xe2"
     "\x85"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mitBbbj",
     "\xe2"
     "\x85"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mttA",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "mttB",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "mttC",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "mttD",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "mttE",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "mttF",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "mttG",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mttH",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "mttI",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "mttJ",
     "\xf0"
     "\x9d"
     "\x99"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "mttK",
     "\xf0"
     "\x9d"
     "\x99"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mttL",
     "\xf0"
     "\x9d"
     "\x99"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mttM",
     "\xf0"
     "\x9d"
     "\x99"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mttN",
     "\xf0"
     "\x9d"
     "\x99"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mttO",
     "\xf0"
     "\x9d"
     "\x99"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "mttP",
     "\xf0"
     "\x9d"
     "\x99"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "mttQ",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mttR",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mttS",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "mttT",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "mttU",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "mttV",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mttW",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mttX",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "mttY",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "mttZ",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mtta",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mttb",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "mttc",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "mttd",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "mtte",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mttf",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "mttg",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "mtth",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "mtti",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "mttj",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mttk",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "mttl",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "mttm",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "mttn",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "mtto",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "mttp",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "mttq",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "mttr",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "mtts",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mttt",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "mttu",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "mttv",
     "\xf0"
     "\x9d"
     "\x9a"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mttw",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mttx",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "mtty",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mttz",
     "\xf0"
     "\x9d"
     "\x9a"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "mathexclam",
     "!", 5, false},
    {"\x5c"
     "mathoctothorpe",
     "#", 0, false},
    {"\x5c"
     "mathpercent",
     "%", 0, false},
    {"\x5c"
     "mathampersand",
     "&", 0, false},
    {"\x5c"
     "mathplus",
     "+", 2, false},
    {"\x5c"
     "mathcomma",
     ",", 6, false},
    {"\x5c"
     "mathperiod",
     ".", 0, false},
    {"\x5c"
     "mathslash",
     "/", 0, false},
    {"\x5c"
     "mathcolon",
     ":", 6, false},
    {"\x5c"
     "mathsemicolon",
     ";", 6, false},
    {"\x5c"
     "less",
     "<", 3, false},
    {"\x5c"
     "equal",
     "=", 3, false},
    {"\x5c"
     "greater",
     ">", 3, false},
    {"\x5c"
     "mathquestion",
     "\x3f"
     "",
     0, false},
    {"\x5c"
     "mathatsign",
     "@", 0, false},
    {"\x5c"
     "mathyen",
     "\xc2"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mathsection",
     "\xc2"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mathparagraph",
     "\xc2"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "matheth",
     "\xc3"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "Zbar",
     "\xc6"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "upbackepsilon",
     "\xcf"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "mathhyphen",
     "\xe2"
     "\x80"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "horizbar",
     "\xe2"
     "\x80"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "twolowline",
     "\xe2"
     "\x80"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "smblkcircle",
     "\xe2"
     "\x80"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "enleadertwodots",
     "\xe2"
     "\x80"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "unicodeellipsis",
     "\xe2"
     "\x80"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "dprime",
     "\xe2"
     "\x80"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "trprime",
     "\xe2"
     "\x80"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "backdprime",
     "\xe2"
     "\x80"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "backtrprime",
     "\xe2"
     "\x80"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "caretinsert",
     "\xe2"
     "\x80"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "Exclam",
     "\xe2"
     "\x80"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "tieconcat",
     "\xe2"
     "\x81"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "hyphenbullet",
     "\xe2"
     "\x81"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "fracslash",
     "\xe2"
     "\x81"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "Question",
     "\xe2"
     "\x81"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "closure",
     "\xe2"
     "\x81"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "qprime",
     "\xe2"
     "\x81"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "enclosecircle",
     "\xe2"
     "\x83"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "enclosesquare",
     "\xe2"
     "\x83"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "enclosediamond",
     "\xe2"
     "\x83"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "enclosetriangle",
     "\xe2"
     "\x83"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "Eulerconst",
     "\xe2"
     "\x84"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "Planckconst",
     "\xe2"
     "\x84"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "turnediota",
     "\xe2"
     "\x84"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "Angstrom",
     "\xc3"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "sansLturned",
     "\xe2"
     "\x85"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "sansLmirrored",
     "\xe2"
     "\x85"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "Yup",
     "\xe2"
     "\x85"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "PropertyLine",
     "\xe2"
     "\x85"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "upand",
     "\xe2"
     "\x85"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "leftwavearrow",
     "\xe2"
     "\x86"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "rightwavearrow",
     "\xe2"
     "\x86"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "twoheaduparrow",
     "\xe2"
     "\x86"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "twoheaddownarrow",
     "\xe2"
     "\x86"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "mapsup",
     "\xe2"
     "\x86"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "mapsdown",
     "\xe2"
     "\x86"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "updownarrowbar",
     "\xe2"
     "\x86"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "downzigzagarrow",
     "\xe2"
     "\x86"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "Ldsh",
     "\xe2"
     "\x86"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "Rdsh",
     "\xe2"
     "\x86"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "linefeed",
     "\xe2"
     "\x86"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "carriagereturn",
     "\xe2"
     "\x86"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "barovernorthwestarrow",
     "\xe2"
     "\x86"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "barleftarrowrightarrowbar",
     "\xe2"
     "\x86"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "acwopencirclearrow",
     "\xe2"
     "\x86"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "cwopencirclearrow",
     "\xe2"
     "\x86"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "updownarrows",
     "\xe2"
     "\x87"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "Nwarrow",
     "\xe2"
     "\x87"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "Nearrow",
     "\xe2"
     "\x87"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "Searrow",
     "\xe2"
     "\x87"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "Swarrow",
     "\xe2"
     "\x87"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "leftsquigarrow",
     "\xe2"
     "\x87"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "nHuparrow",
     "\xe2"
     "\x87"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "nHdownarrow",
     "\xe2"
     "\x87"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "leftdasharrow",
     "\xe2"
     "\x87"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "updasharrow",
     "\xe2"
     "\x87"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "rightdasharrow",
     "\xe2"
     "\x87"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "downdasharrow",
     "\xe2"
     "\x87"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "barleftarrow",
     "\xe2"
     "\x87"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "rightarrowbar",
     "\xe2"
     "\x87"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "leftwhitearrow",
     "\xe2"
     "\x87"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "upwhitearrow",
     "\xe2"
     "\x87"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "rightwhitearrow",
     "\xe2"
     "\x87"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "downwhitearrow",
     "\xe2"
     "\x87"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "whitearrowupfrombar",
     "\xe2"
     "\x87"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "circleonrightarrow",
     "\xe2"
     "\x87"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "downuparrows",
     "\xe2"
     "\x87"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "rightthreearrows",
     "\xe2"
     "\x87"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "nvleftarrow",
     "\xe2"
     "\x87"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "nvrightarrow",
     "\xe2"
     "\x87"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "nvleftrightarrow",
     "\xe2"
     "\x87"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "nVleftarrow",
     "\xe2"
     "\x87"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "nVrightarrow",
     "\xe2"
     "\x87"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "nVleftrightarrow",
     "\xe2"
     "\x87"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "leftarrowtriangle",
     "\xe2"
     "\x87"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "rightarrowtriangle",
     "\xe2"
     "\x87"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "leftrightarrowtriangle",
     "\xe2"
     "\x87"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "increment",
     "\xe2"
     "\x88"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "smallin",
     "\xe2"
     "\x88"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "nni",
     "\xe2"
     "\x88"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "smallni",
     "\xe2"
     "\x88"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "QED",
     "\xe2"
     "\x88"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "minus",
     "\xe2"
     "\x88"
     "\x92"
     "",
     2, false},
    {"\x5c"
     "divslash",
     "\xe2"
     "\x88"
     "\x95"
     "",
     2, false},
    {"\x5c"
     "vysmwhtcircle",
     "\xe2"
     "\x88"
     "\x98"
     "",
     2, false},
    {"\x5c"
     "vysmblkcircle",
     "\xe2"
     "\x88"
     "\x99"
     "",
     2, false},
    {"\x5c"
     "cuberoot",
     "\xe2"
     "\x88"
     "\x9b"
     "",
     4, false},
    {"\x5c"
     "fourthroot",
     "\xe2"
     "\x88"
     "\x9c"
     "",
     4, false},
    {"\x5c"
     "rightangle",
     "\xe2"
     "\x88"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "mathratio",
     "\xe2"
     "\x88"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "Colon",
     "\xe2"
     "\x88"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "dotminus",
     "\xe2"
     "\x88"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "dashcolon",
     "\xe2"
     "\x88"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "dotsminusdots",
     "\xe2"
     "\x88"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "kernelcontraction",
     "\xe2"
     "\x88"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "invlazys",
     "\xe2"
     "\x88"
     "\xbe"
     "",
     2, false},
    {"\x5c"
     "sinewave",
     "\xe2"
     "\x88"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "nsime",
     "\xe2"
     "\x89"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "sime",
     "\xe2"
     "\x89"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "nsimeq",
     "\xe2"
     "\x89"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "simneqq",
     "\xe2"
     "\x89"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "napprox",
     "\xe2"
     "\x89"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "approxident",
     "\xe2"
     "\x89"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "backcong",
     "\xe2"
     "\x89"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "arceq",
     "\xe2"
     "\x89"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "wedgeq",
     "\xe2"
     "\x89"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "veeeq",
     "\xe2"
     "\x89"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "stareq",
     "\xe2"
     "\x89"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "eqdef",
     "\xe2"
     "\x89"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "measeq",
     "\xe2"
     "\x89"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "questeq",
     "\xe2"
     "\x89"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "nequiv",
     "\xe2"
     "\x89"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "Equiv",
     "\xe2"
     "\x89"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "nasymp",
     "\xe2"
     "\x89"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "nlesssim",
     "\xe2"
     "\x89"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "ngtrsim",
     "\xe2"
     "\x89"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "nlessgtr",
     "\xe2"
     "\x89"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "ngtrless",
     "\xe2"
     "\x89"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "nsubset",
     "\xe2"
     "\x8a"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "nsupset",
     "\xe2"
     "\x8a"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "cupleftarrow",
     "\xe2"
     "\x8a"
     "\x8c"
     "",
     2, false},
    {"\x5c"
     "cupdot",
     "\xe2"
     "\x8a"
     "\x8d"
     "",
     2, false},
    {"\x5c"
     "circledequal",
     "\xe2"
     "\x8a"
     "\x9c"
     "",
     2, false},
    {"\x5c"
     "assert",
     "\xe2"
     "\x8a"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "VDash",
     "\xe2"
     "\x8a"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "prurel",
     "\xe2"
     "\x8a"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "scurel",
     "\xe2"
     "\x8a"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "hermitmatrix",
     "\xe2"
     "\x8a"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "barvee",
     "\xe2"
     "\x8a"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "measuredrightangle",
     "\xe2"
     "\x8a"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "varlrtriangle",
     "\xe2"
     "\x8a"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "smwhtdiamond",
     "\xe2"
     "\x8b"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "equalparallel",
     "\xe2"
     "\x8b"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "eqless",
     "\xe2"
     "\x8b"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "eqgtr",
     "\xe2"
     "\x8b"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "npreccurlyeq",
     "\xe2"
     "\x8b"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "nsucccurlyeq",
     "\xe2"
     "\x8b"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "nsqsubseteq",
     "\xe2"
     "\x8b"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "nsqsupseteq",
     "\xe2"
     "\x8b"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "sqsubsetneq",
     "\xe2"
     "\x8b"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "sqsupsetneq",
     "\xe2"
     "\x8b"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "nvartriangleleft",
     "\xe2"
     "\x8b"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "nvartriangleright",
     "\xe2"
     "\x8b"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "unicodecdots",
     "\xe2"
     "\x8b"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "adots",
     "\xe2"
     "\x8b"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "disin",
     "\xe2"
     "\x8b"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "varisins",
     "\xe2"
     "\x8b"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "isins",
     "\xe2"
     "\x8b"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "isindot",
     "\xe2"
     "\x8b"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "varisinobar",
     "\xe2"
     "\x8b"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "isinobar",
     "\xe2"
     "\x8b"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "isinvb",
     "\xe2"
     "\x8b"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "isinE",
     "\xe2"
     "\x8b"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "nisd",
     "\xe2"
     "\x8b"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "varnis",
     "\xe2"
     "\x8b"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "nis",
     "\xe2"
     "\x8b"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "varniobar",
     "\xe2"
     "\x8b"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "niobar",
     "\xe2"
     "\x8b"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "bagmember",
     "\xe2"
     "\x8b"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "diameter",
     "\xe2"
     "\x8c"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "house",
     "\xe2"
     "\x8c"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "varbarwedge",
     "\xe2"
     "\x8c"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "vardoublebarwedge",
     "\xe2"
     "\x8c"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "invnot",
     "\xe2"
     "\x8c"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "sqlozenge",
     "\xe2"
     "\x8c"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "profline",
     "\xe2"
     "\x8c"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "profsurf",
     "\xe2"
     "\x8c"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "viewdata",
     "\xe2"
     "\x8c"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "turnednot",
     "\xe2"
     "\x8c"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "inttop",
     "\xe2"
     "\x8c"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "intbottom",
     "\xe2"
     "\x8c"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "varhexagonlrbonds",
     "\xe2"
     "\x8c"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "conictaper",
     "\xe2"
     "\x8c"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "topbot",
     "\xe2"
     "\x8c"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "obar",
     "\xe2"
     "\x8c"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "APLnotslash",
     "\xe2"
     "\x8c"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "APLnotbackslash",
     "\xe2"
     "\x8d"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "APLboxupcaret",
     "\xe2"
     "\x8d"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "APLboxquestion",
     "\xe2"
     "\x8d"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "rangledownzigzagarrow",
     "\xe2"
     "\x8d"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "hexagon",
     "\xe2"
     "\x8e"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "lparenuend",
     "\xe2"
     "\x8e"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "lparenextender",
     "\xe2"
     "\x8e"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "lparenlend",
     "\xe2"
     "\x8e"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "rparenuend",
     "\xe2"
     "\x8e"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "rparenextender",
     "\xe2"
     "\x8e"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "rparenlend",
     "\xe2"
     "\x8e"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "lbrackuend",
     "\xe2"
     "\x8e"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "lbrackextender",
     "\xe2"
     "\x8e"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "lbracklend",
     "\xe2"
     "\x8e"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "rbrackuend",
     "\xe2"
     "\x8e"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "rbrackextender",
     "\xe2"
     "\x8e"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "rbracklend",
     "\xe2"
     "\x8e"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "lbraceuend",
     "\xe2"
     "\x8e"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "lbracemid",
     "\xe2"
     "\x8e"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "lbracelend",
     "\xe2"
     "\x8e"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "vbraceextender",
     "\xe2"
     "\x8e"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "rbraceuend",
     "\xe2"
     "\x8e"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "rbracemid",
     "\xe2"
     "\x8e"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "rbracelend",
     "\xe2"
     "\x8e"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "intextender",
     "\xe2"
     "\x8e"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "harrowextender",
     "\xe2"
     "\x8e"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "sumtop",
     "\xe2"
     "\x8e"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "sumbottom",
     "\xe2"
     "\x8e"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "bbrktbrk",
     "\xe2"
     "\x8e"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "sqrtbottom",
     "\xe2"
     "\x8e"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "lvboxline",
     "\xe2"
     "\x8e"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "rvboxline",
     "\xe2"
     "\x8e"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "varcarriagereturn",
     "\xe2"
     "\x8f"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "obrbrak",
     "\xe2"
     "\x8f"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "ubrbrak",
     "\xe2"
     "\x8f"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "trapezium",
     "\xe2"
     "\x8f"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "benzenr",
     "\xe2"
     "\x8f"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "strns",
     "\xe2"
     "\x8f"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "fltns",
     "\xe2"
     "\x8f"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "accurrent",
     "\xe2"
     "\x8f"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "elinters",
     "\xe2"
     "\x8f"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "blanksymbol",
     "\xe2"
     "\x90"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "mathvisiblespace",
     "\xe2"
     "\x90"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "bdtriplevdash",
     "\xe2"
     "\x94"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "blockuphalf",
     "\xe2"
     "\x96"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "blocklowhalf",
     "\xe2"
     "\x96"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "blockfull",
     "\xe2"
     "\x96"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "blocklefthalf",
     "\xe2"
     "\x96"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "blockrighthalf",
     "\xe2"
     "\x96"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "blockqtrshaded",
     "\xe2"
     "\x96"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "blockhalfshaded",
     "\xe2"
     "\x96"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "blockthreeqtrshaded",
     "\xe2"
     "\x96"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "mdlgblksquare",
     "\xe2"
     "\x96"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "mdlgwhtsquare",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "squoval",
     "\xe2"
     "\x96"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "blackinwhitesquare",
     "\xe2"
     "\x96"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "squarehfill",
     "\xe2"
     "\x96"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "squarevfill",
     "\xe2"
     "\x96"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "squarehvfill",
     "\xe2"
     "\x96"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "squarenwsefill",
     "\xe2"
     "\x96"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "squareneswfill",
     "\xe2"
     "\x96"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "squarecrossfill",
     "\xe2"
     "\x96"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "smblksquare",
     "\xe2"
     "\x96"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "smwhtsquare",
     "\xe2"
     "\x96"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "hrectangleblack",
     "\xe2"
     "\x96"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "hrectangle",
     "\xe2"
     "\x96"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "vrectangleblack",
     "\xe2"
     "\x96"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "vrectangle",
     "\xe2"
     "\x96"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "parallelogramblack",
     "\xe2"
     "\x96"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "parallelogram",
     "\xe2"
     "\x96"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "bigblacktriangleup",
     "\xe2"
     "\x96"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "smallblacktriangleright",
     "\xe2"
     "\x96"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "smalltriangleright",
     "\xe2"
     "\x96"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "blackpointerright",
     "\xe2"
     "\x96"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "whitepointerright",
     "\xe2"
     "\x96"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "bigblacktriangledown",
     "\xe2"
     "\x96"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "smallblacktriangleleft",
     "\xe2"
     "\x97"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "smalltriangleleft",
     "\xe2"
     "\x97"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "blackpointerleft",
     "\xe2"
     "\x97"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "whitepointerleft",
     "\xe2"
     "\x97"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "mdlgblkdiamond",
     "\xe2"
     "\x97"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "mdlgwhtdiamond",
     "\xe2"
     "\x97"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "blackinwhitediamond",
     "\xe2"
     "\x97"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "fisheye",
     "\xe2"
     "\x97"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "mdlgwhtlozenge",
     "\xe2"
     "\x97"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "mdlgwhtcircle",
     "\xe2"
     "\x97"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "dottedcircle",
     "\xe2"
     "\x97"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "circlevertfill",
     "\xe2"
     "\x97"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "bullseye",
     "\xe2"
     "\x97"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "mdlgblkcircle",
     "\xe2"
     "\x97"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "circlelefthalfblack",
     "\xe2"
     "\x97"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "circlerighthalfblack",
     "\xe2"
     "\x97"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "circlebottomhalfblack",
     "\xe2"
     "\x97"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "circletophalfblack",
     "\xe2"
     "\x97"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "circleurquadblack",
     "\xe2"
     "\x97"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "blackcircleulquadwhite",
     "\xe2"
     "\x97"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "blacklefthalfcircle",
     "\xe2"
     "\x97"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "blackrighthalfcircle",
     "\xe2"
     "\x97"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "inversebullet",
     "\xe2"
     "\x97"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "inversewhitecircle",
     "\xe2"
     "\x97"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "invwhiteupperhalfcircle",
     "\xe2"
     "\x97"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "invwhitelowerhalfcircle",
     "\xe2"
     "\x97"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "ularc",
     "\xe2"
     "\x97"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "urarc",
     "\xe2"
     "\x97"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "lrarc",
     "\xe2"
     "\x97"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "llarc",
     "\xe2"
     "\x97"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "topsemicircle",
     "\xe2"
     "\x97"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "botsemicircle",
     "\xe2"
     "\x97"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "lrblacktriangle",
     "\xe2"
     "\x97"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "llblacktriangle",
     "\xe2"
     "\x97"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "ulblacktriangle",
     "\xe2"
     "\x97"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "urblacktriangle",
     "\xe2"
     "\x97"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "smwhtcircle",
     "\xe2"
     "\x97"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "squareleftblack",
     "\xe2"
     "\x97"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "squarerightblack",
     "\xe2"
     "\x97"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "squareulblack",
     "\xe2"
     "\x97"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "squarelrblack",
     "\xe2"
     "\x97"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "boxbar",
     "\xe2"
     "\x97"
     "\xab"
     "",
     2, false},
    {"\x5c"
     "trianglecdot",
     "\xe2"
     "\x97"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "triangleleftblack",
     "\xe2"
     "\x97"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "trianglerightblack",
     "\xe2"
     "\x97"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "lgwhtcircle",
     "\xe2"
     "\x97"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "squareulquad",
     "\xe2"
     "\x97"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "squarellquad",
     "\xe2"
     "\x97"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "squarelrquad",
     "\xe2"
     "\x97"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "squareurquad",
     "\xe2"
     "\x97"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "circleulquad",
     "\xe2"
     "\x97"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "circlellquad",
     "\xe2"
     "\x97"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "circlelrquad",
     "\xe2"
     "\x97"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "circleurquad",
     "\xe2"
     "\x97"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "ultriangle",
     "\xe2"
     "\x97"
     "\xb8"
     "",
     0, false},
    {"\x5c"
     "urtriangle",
     "\xe2"
     "\x97"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "lltriangle",
     "\xe2"
     "\x97"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "mdwhtsquare",
     "\xe2"
     "\x97"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "mdblksquare",
     "\xe2"
     "\x97"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "mdsmwhtsquare",
     "\xe2"
     "\x97"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "mdsmblksquare",
     "\xe2"
     "\x97"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "lrtriangle",
     "\xe2"
     "\x97"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "bigwhitestar",
     "\xe2"
     "\x98"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "astrosun",
     "\xe2"
     "\x98"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "danger",
     "\xe2"
     "\x98"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "blacksmiley",
     "\xe2"
     "\x98"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "rightmoon",
     "\xe2"
     "\x98"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "leftmoon",
     "\xe2"
     "\x98"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "varspadesuit",
     "\xe2"
     "\x99"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "varheartsuit",
     "\xe2"
     "\x99"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "vardiamondsuit",
     "\xe2"
     "\x99"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "varclubsuit",
     "\xe2"
     "\x99"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "quarternote",
     "\xe2"
     "\x99"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "eighthnote",
     "\xe2"
     "\x99"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "twonotes",
     "\xe2"
     "\x99"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "acidfree",
     "\xe2"
     "\x99"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "dicei",
     "\xe2"
     "\x9a"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "diceii",
     "\xe2"
     "\x9a"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "diceiii",
     "\xe2"
     "\x9a"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "diceiv",
     "\xe2"
     "\x9a"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "dicev",
     "\xe2"
     "\x9a"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "dicevi",
     "\xe2"
     "\x9a"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "circledrightdot",
     "\xe2"
     "\x9a"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "circledtwodots",
     "\xe2"
     "\x9a"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "blackcircledrightdot",
     "\xe2"
     "\x9a"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "blackcircledtwodots",
     "\xe2"
     "\x9a"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "Hermaphrodite",
     "\xe2"
     "\x9a"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mdwhtcircle",
     "\xe2"
     "\x9a"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mdblkcircle",
     "\xe2"
     "\x9a"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "mdsmwhtcircle",
     "\xe2"
     "\x9a"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "neuter",
     "\xe2"
     "\x9a"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "circledstar",
     "\xe2"
     "\x9c"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "dingasterisk",
     "\xe2"
     "\x9c"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "lbrbrak",
     "\xe2"
     "\x9d"
     "\xb2"
     "",
     4, false},
    {"\x5c"
     "rbrbrak",
     "\xe2"
     "\x9d"
     "\xb3"
     "",
     5, false},
    {"\x5c"
     "draftingarrow",
     "\xe2"
     "\x9e"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "threedangle",
     "\xe2"
     "\x9f"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "whiteinwhitetriangle",
     "\xe2"
     "\x9f"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "subsetcirc",
     "\xe2"
     "\x9f"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "supsetcirc",
     "\xe2"
     "\x9f"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "lbag",
     "\xe2"
     "\x9f"
     "\x85"
     "",
     4, false},
    {"\x5c"
     "rbag",
     "\xe2"
     "\x9f"
     "\x86"
     "",
     5, false},
    {"\x5c"
     "veedot",
     "\xe2"
     "\x9f"
     "\x87"
     "",
     2, false},
    {"\x5c"
     "bsolhsub",
     "\xe2"
     "\x9f"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "suphsol",
     "\xe2"
     "\x9f"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "longdivision",
     "\xe2"
     "\x9f"
     "\x8c"
     "",
     4, false},
    {"\x5c"
     "diamondcdot",
     "\xe2"
     "\x9f"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "wedgedot",
     "\xe2"
     "\x9f"
     "\x91"
     "",
     2, false},
    {"\x5c"
     "upin",
     "\xe2"
     "\x9f"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "pullback",
     "\xe2"
     "\x9f"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "pushout",
     "\xe2"
     "\x9f"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "leftouterjoin",
     "\xe2"
     "\x9f"
     "\x95"
     "",
     1, false},
    {"\x5c"
     "rightouterjoin",
     "\xe2"
     "\x9f"
     "\x96"
     "",
     1, false},
    {"\x5c"
     "fullouterjoin",
     "\xe2"
     "\x9f"
     "\x97"
     "",
     1, false},
    {"\x5c"
     "bigbot",
     "\xe2"
     "\x9f"
     "\x98"
     "",
     1, false},
    {"\x5c"
     "bigtop",
     "\xe2"
     "\x9f"
     "\x99"
     "",
     1, false},
    {"\x5c"
     "DashVDash",
     "\xe2"
     "\x9f"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "dashVdash",
     "\xe2"
     "\x9f"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "multimapinv",
     "\xe2"
     "\x9f"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "vlongdash",
     "\xe2"
     "\x9f"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "longdashv",
     "\xe2"
     "\x9f"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "cirbot",
     "\xe2"
     "\x9f"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "lozengeminus",
     "\xe2"
     "\x9f"
     "\xa0"
     "",
     2, false},
    {"\x5c"
     "concavediamond",
     "\xe2"
     "\x9f"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "concavediamondtickleft",
     "\xe2"
     "\x9f"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "concavediamondtickright",
     "\xe2"
     "\x9f"
     "\xa3"
     "",
     2, false},
    {"\x5c"
     "whitesquaretickleft",
     "\xe2"
     "\x9f"
     "\xa4"
     "",
     2, false},
    {"\x5c"
     "whitesquaretickright",
     "\xe2"
     "\x9f"
     "\xa5"
     "",
     2, false},
    {"\x5c"
     "lBrack",
     "\xe2"
     "\x9f"
     "\xa6"
     "",
     4, false},
    {"\x5c"
     "rBrack",
     "\xe2"
     "\x9f"
     "\xa7"
     "",
     5, false},
    {"\x5c"
     "lAngle",
     "\xe2"
     "\x9f"
     "\xaa"
     "",
     4, false},
    {"\x5c"
     "rAngle",
     "\xe2"
     "\x9f"
     "\xab"
     "",
     5, false},
    {"\x5c"
     "Lbrbrak",
     "\xe2"
     "\x9f"
     "\xac"
     "",
     4, false},
    {"\x5c"
     "Rbrbrak",
     "\xe2"
     "\x9f"
     "\xad"
     "",
     5, false},
    {"\x5c"
     "UUparrow",
     "\xe2"
     "\x9f"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "DDownarrow",
     "\xe2"
     "\x9f"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "acwgapcirclearrow",
     "\xe2"
     "\x9f"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "cwgapcirclearrow",
     "\xe2"
     "\x9f"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "rightarrowonoplus",
     "\xe2"
     "\x9f"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "Longmapsfrom",
     "\xe2"
     "\x9f"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "Longmapsto",
     "\xe2"
     "\x9f"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "longrightsquigarrow",
     "\xe2"
     "\x9f"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "nvtwoheadrightarrow",
     "\xe2"
     "\xa4"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "nVtwoheadrightarrow",
     "\xe2"
     "\xa4"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "nvLeftarrow",
     "\xe2"
     "\xa4"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "nvRightarrow",
     "\xe2"
     "\xa4"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "nvLeftrightarrow",
     "\xe2"
     "\xa4"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "twoheadmapsto",
     "\xe2"
     "\xa4"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "Mapsfrom",
     "\xe2"
     "\xa4"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "Mapsto",
     "\xe2"
     "\xa4"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "downarrowbarred",
     "\xe2"
     "\xa4"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "uparrowbarred",
     "\xe2"
     "\xa4"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "Uuparrow",
     "\xe2"
     "\xa4"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "Ddownarrow",
     "\xe2"
     "\xa4"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "leftbkarrow",
     "\xe2"
     "\xa4"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "rightbkarrow",
     "\xe2"
     "\xa4"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "leftdbkarrow",
     "\xe2"
     "\xa4"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "dbkarrow",
     "\xe2"
     "\xa4"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "drbkarrow",
     "\xe2"
     "\xa4"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "rightdotarrow",
     "\xe2"
     "\xa4"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "baruparrow",
     "\xe2"
     "\xa4"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "downarrowbar",
     "\xe2"
     "\xa4"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "nvrightarrowtail",
     "\xe2"
     "\xa4"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "nVrightarrowtail",
     "\xe2"
     "\xa4"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "twoheadrightarrowtail",
     "\xe2"
     "\xa4"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "nvtwoheadrightarrowtail",
     "\xe2"
     "\xa4"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "nVtwoheadrightarrowtail",
     "\xe2"
     "\xa4"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "lefttail",
     "\xe2"
     "\xa4"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "righttail",
     "\xe2"
     "\xa4"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "leftdbltail",
     "\xe2"
     "\xa4"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "rightdbltail",
     "\xe2"
     "\xa4"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "diamondleftarrow",
     "\xe2"
     "\xa4"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "rightarrowdiamond",
     "\xe2"
     "\xa4"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "diamondleftarrowbar",
     "\xe2"
     "\xa4"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "barrightarrowdiamond",
     "\xe2"
     "\xa4"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "nwsearrow",
     "\xe2"
     "\xa4"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "neswarrow",
     "\xe2"
     "\xa4"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "hknwarrow",
     "\xe2"
     "\xa4"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "hknearrow",
     "\xe2"
     "\xa4"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "hksearrow",
     "\xe2"
     "\xa4"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "hkswarrow",
     "\xe2"
     "\xa4"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "tona",
     "\xe2"
     "\xa4"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "toea",
     "\xe2"
     "\xa4"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "tosa",
     "\xe2"
     "\xa4"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "towa",
     "\xe2"
     "\xa4"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "rdiagovfdiag",
     "\xe2"
     "\xa4"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "fdiagovrdiag",
     "\xe2"
     "\xa4"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "seovnearrow",
     "\xe2"
     "\xa4"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "neovsearrow",
     "\xe2"
     "\xa4"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "fdiagovnearrow",
     "\xe2"
     "\xa4"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "rdiagovsearrow",
     "\xe2"
     "\xa4"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "neovnwarrow",
     "\xe2"
     "\xa4"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "nwovnearrow",
     "\xe2"
     "\xa4"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "rightcurvedarrow",
     "\xe2"
     "\xa4"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "uprightcurvearrow",
     "\xe2"
     "\xa4"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "downrightcurvedarrow",
     "\xe2"
     "\xa4"
     "\xb5"
     "",
     0, false},
    {"\x5c"
     "leftdowncurvedarrow",
     "\xe2"
     "\xa4"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "rightdowncurvedarrow",
     "\xe2"
     "\xa4"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "cwrightarcarrow",
     "\xe2"
     "\xa4"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "acwleftarcarrow",
     "\xe2"
     "\xa4"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "acwoverarcarrow",
     "\xe2"
     "\xa4"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "acwunderarcarrow",
     "\xe2"
     "\xa4"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "curvearrowrightminus",
     "\xe2"
     "\xa4"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "curvearrowleftplus",
     "\xe2"
     "\xa4"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "cwundercurvearrow",
     "\xe2"
     "\xa4"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "ccwundercurvearrow",
     "\xe2"
     "\xa4"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "acwcirclearrow",
     "\xe2"
     "\xa5"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "cwcirclearrow",
     "\xe2"
     "\xa5"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "rightarrowshortleftarrow",
     "\xe2"
     "\xa5"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "leftarrowshortrightarrow",
     "\xe2"
     "\xa5"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "shortrightarrowleftarrow",
     "\xe2"
     "\xa5"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "rightarrowplus",
     "\xe2"
     "\xa5"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "leftarrowplus",
     "\xe2"
     "\xa5"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "rightarrowx",
     "\xe2"
     "\xa5"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "leftrightarrowcircle",
     "\xe2"
     "\xa5"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "twoheaduparrowcircle",
     "\xe2"
     "\xa5"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoonupdown",
     "\xe2"
     "\xa5"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoondownup",
     "\xe2"
     "\xa5"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "updownharpoonrightleft",
     "\xe2"
     "\xa5"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "updownharpoonleftright",
     "\xe2"
     "\xa5"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoonupup",
     "\xe2"
     "\xa5"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "updownharpoonrightright",
     "\xe2"
     "\xa5"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoondowndown",
     "\xe2"
     "\xa5"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "updownharpoonleftleft",
     "\xe2"
     "\xa5"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "barleftharpoonup",
     "\xe2"
     "\xa5"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "rightharpoonupbar",
     "\xe2"
     "\xa5"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "barupharpoonright",
     "\xe2"
     "\xa5"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "downharpoonrightbar",
     "\xe2"
     "\xa5"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "barleftharpoondown",
     "\xe2"
     "\xa5"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "rightharpoondownbar",
     "\xe2"
     "\xa5"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "barupharpoonleft",
     "\xe2"
     "\xa5"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "downharpoonleftbar",
     "\xe2"
     "\xa5"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "leftharpoonupbar",
     "\xe2"
     "\xa5"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "barrightharpoonup",
     "\xe2"
     "\xa5"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "upharpoonrightbar",
     "\xe2"
     "\xa5"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "bardownharpoonright",
     "\xe2"
     "\xa5"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "leftharpoondownbar",
     "\xe2"
     "\xa5"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "barrightharpoondown",
     "\xe2"
     "\xa5"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "upharpoonleftbar",
     "\xe2"
     "\xa5"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "bardownharpoonleft",
     "\xe2"
     "\xa5"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "leftharpoonsupdown",
     "\xe2"
     "\xa5"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "upharpoonsleftright",
     "\xe2"
     "\xa5"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "rightharpoonsupdown",
     "\xe2"
     "\xa5"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "downharpoonsleftright",
     "\xe2"
     "\xa5"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoonsup",
     "\xe2"
     "\xa5"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "leftrightharpoonsdown",
     "\xe2"
     "\xa5"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "rightleftharpoonsup",
     "\xe2"
     "\xa5"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "rightleftharpoonsdown",
     "\xe2"
     "\xa5"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "leftharpoonupdash",
     "\xe2"
     "\xa5"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "dashleftharpoondown",
     "\xe2"
     "\xa5"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "rightharpoonupdash",
     "\xe2"
     "\xa5"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "dashrightharpoondown",
     "\xe2"
     "\xa5"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "updownharpoonsleftright",
     "\xe2"
     "\xa5"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "downupharpoonsleftright",
     "\xe2"
     "\xa5"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "rightimply",
     "\xe2"
     "\xa5"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "equalrightarrow",
     "\xe2"
     "\xa5"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "similarrightarrow",
     "\xe2"
     "\xa5"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "leftarrowsimilar",
     "\xe2"
     "\xa5"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "rightarrowsimilar",
     "\xe2"
     "\xa5"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "rightarrowapprox",
     "\xe2"
     "\xa5"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "ltlarr",
     "\xe2"
     "\xa5"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "leftarrowless",
     "\xe2"
     "\xa5"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "gtrarr",
     "\xe2"
     "\xa5"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "subrarr",
     "\xe2"
     "\xa5"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "leftarrowsubset",
     "\xe2"
     "\xa5"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "suplarr",
     "\xe2"
     "\xa5"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "leftfishtail",
     "\xe2"
     "\xa5"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "rightfishtail",
     "\xe2"
     "\xa5"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "upfishtail",
     "\xe2"
     "\xa5"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "downfishtail",
     "\xe2"
     "\xa5"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "Vvert",
     "\xe2"
     "\xa6"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "mdsmblkcircle",
     "\xe2"
     "\xa6"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "typecolon",
     "\xe2"
     "\xa6"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "lParen",
     "\xe2"
     "\xa6"
     "\x85"
     "",
     4, false},
    {"\x5c"
     "rParen",
     "\xe2"
     "\xa6"
     "\x86"
     "",
     5, false},
    {"\x5c"
     "llparenthesis",
     "\xe2"
     "\xa6"
     "\x87"
     "",
     4, false},
    {"\x5c"
     "rrparenthesis",
     "\xe2"
     "\xa6"
     "\x88"
     "",
     5, false},
    {"\x5c"
     "llangle",
     "\xe2"
     "\xa6"
     "\x89"
     "",
     4, false},
    {"\x5c"
     "rrangle",
     "\xe2"
     "\xa6"
     "\x8a"
     "",
     5, false},
    {"\x5c"
     "lbrackubar",
     "\xe2"
     "\xa6"
     "\x8b"
     "",
     4, false},
    {"\x5c"
     "rbrackubar",
     "\xe2"
     "\xa6"
     "\x8c"
     "",
     5, false},
    {"\x5c"
     "lbrackultick",
     "\xe2"
     "\xa6"
     "\x8d"
     "",
     4, false},
    {"\x5c"
     "rbracklrtick",
     "\xe2"
     "\xa6"
     "\x8e"
     "",
     5, false},
    {"\x5c"
     "lbracklltick",
     "\xe2"
     "\xa6"
     "\x8f"
     "",
     4, false},
    {"\x5c"
     "rbrackurtick",
     "\xe2"
     "\xa6"
     "\x90"
     "",
     5, false},
    {"\x5c"
     "langledot",
     "\xe2"
     "\xa6"
     "\x91"
     "",
     4, false},
    {"\x5c"
     "rangledot",
     "\xe2"
     "\xa6"
     "\x92"
     "",
     5, false},
    {"\x5c"
     "lparenless",
     "\xe2"
     "\xa6"
     "\x93"
     "",
     4, false},
    {"\x5c"
     "rparengtr",
     "\xe2"
     "\xa6"
     "\x94"
     "",
     5, false},
    {"\x5c"
     "Lparengtr",
     "\xe2"
     "\xa6"
     "\x95"
     "",
     4, false},
    {"\x5c"
     "Rparenless",
     "\xe2"
     "\xa6"
     "\x96"
     "",
     5, false},
    {"\x5c"
     "lblkbrbrak",
     "\xe2"
     "\xa6"
     "\x97"
     "",
     4, false},
    {"\x5c"
     "rblkbrbrak",
     "\xe2"
     "\xa6"
     "\x98"
     "",
     5, false},
    {"\x5c"
     "fourvdots",
     "\xe2"
     "\xa6"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "vzigzag",
     "\xe2"
     "\xa6"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "measuredangleleft",
     "\xe2"
     "\xa6"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "rightanglesqr",
     "\xe2"
     "\xa6"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "rightanglemdot",
     "\xe2"
     "\xa6"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "angles",
     "\xe2"
     "\xa6"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "angdnr",
     "\xe2"
     "\xa6"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "gtlpar",
     "\xe2"
     "\xa6"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "sphericalangleup",
     "\xe2"
     "\xa6"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "turnangle",
     "\xe2"
     "\xa6"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "revangle",
     "\xe2"
     "\xa6"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "angleubar",
     "\xe2"
     "\xa6"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "revangleubar",
     "\xe2"
     "\xa6"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "wideangledown",
     "\xe2"
     "\xa6"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "wideangleup",
     "\xe2"
     "\xa6"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "measanglerutone",
     "\xe2"
     "\xa6"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "measanglelutonw",
     "\xe2"
     "\xa6"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "measanglerdtose",
     "\xe2"
     "\xa6"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "measangleldtosw",
     "\xe2"
     "\xa6"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "measangleurtone",
     "\xe2"
     "\xa6"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "measangleultonw",
     "\xe2"
     "\xa6"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "measangledrtose",
     "\xe2"
     "\xa6"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "measangledltosw",
     "\xe2"
     "\xa6"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "revemptyset",
     "\xe2"
     "\xa6"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "emptysetobar",
     "\xe2"
     "\xa6"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "emptysetocirc",
     "\xe2"
     "\xa6"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "emptysetoarr",
     "\xe2"
     "\xa6"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "emptysetoarrl",
     "\xe2"
     "\xa6"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "circlehbar",
     "\xe2"
     "\xa6"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "circledvert",
     "\xe2"
     "\xa6"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "circledparallel",
     "\xe2"
     "\xa6"
     "\xb7"
     "",
     2, false},
    {"\x5c"
     "obslash",
     "\xe2"
     "\xa6"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "operp",
     "\xe2"
     "\xa6"
     "\xb9"
     "",
     2, false},
    {"\x5c"
     "obot",
     "\xe2"
     "\xa6"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "olcross",
     "\xe2"
     "\xa6"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "odotslashdot",
     "\xe2"
     "\xa6"
     "\xbc"
     "",
     0, false},
    {"\x5c"
     "uparrowoncircle",
     "\xe2"
     "\xa6"
     "\xbd"
     "",
     0, false},
    {"\x5c"
     "circledwhitebullet",
     "\xe2"
     "\xa6"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "circledbullet",
     "\xe2"
     "\xa6"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "olessthan",
     "\xe2"
     "\xa7"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "ogreaterthan",
     "\xe2"
     "\xa7"
     "\x81"
     "",
     2, false},
    {"\x5c"
     "cirscir",
     "\xe2"
     "\xa7"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "cirE",
     "\xe2"
     "\xa7"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "boxdiag",
     "\xe2"
     "\xa7"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "boxbslash",
     "\xe2"
     "\xa7"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "boxast",
     "\xe2"
     "\xa7"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "boxcircle",
     "\xe2"
     "\xa7"
     "\x87"
     "",
     2, false},
    {"\x5c"
     "boxbox",
     "\xe2"
     "\xa7"
     "\x88"
     "",
     2, false},
    {"\x5c"
     "boxonbox",
     "\xe2"
     "\xa7"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "triangleodot",
     "\xe2"
     "\xa7"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "triangleubar",
     "\xe2"
     "\xa7"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "triangles",
     "\xe2"
     "\xa7"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "triangleserifs",
     "\xe2"
     "\xa7"
     "\x8d"
     "",
     2, false},
    {"\x5c"
     "rtriltri",
     "\xe2"
     "\xa7"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "ltrivb",
     "\xe2"
     "\xa7"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "vbrtri",
     "\xe2"
     "\xa7"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "lfbowtie",
     "\xe2"
     "\xa7"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "rfbowtie",
     "\xe2"
     "\xa7"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "fbowtie",
     "\xe2"
     "\xa7"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "lftimes",
     "\xe2"
     "\xa7"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "rftimes",
     "\xe2"
     "\xa7"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "hourglass",
     "\xe2"
     "\xa7"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "blackhourglass",
     "\xe2"
     "\xa7"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "lvzigzag",
     "\xe2"
     "\xa7"
     "\x98"
     "",
     4, false},
    {"\x5c"
     "rvzigzag",
     "\xe2"
     "\xa7"
     "\x99"
     "",
     5, false},
    {"\x5c"
     "Lvzigzag",
     "\xe2"
     "\xa7"
     "\x9a"
     "",
     4, false},
    {"\x5c"
     "Rvzigzag",
     "\xe2"
     "\xa7"
     "\x9b"
     "",
     5, false},
    {"\x5c"
     "iinfin",
     "\xe2"
     "\xa7"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "tieinfty",
     "\xe2"
     "\xa7"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "nvinfty",
     "\xe2"
     "\xa7"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "dualmap",
     "\xe2"
     "\xa7"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "laplac",
     "\xe2"
     "\xa7"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "lrtriangleeq",
     "\xe2"
     "\xa7"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "shuffle",
     "\xe2"
     "\xa7"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "eparsl",
     "\xe2"
     "\xa7"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "smeparsl",
     "\xe2"
     "\xa7"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "eqvparsl",
     "\xe2"
     "\xa7"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "gleichstark",
     "\xe2"
     "\xa7"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "thermod",
     "\xe2"
     "\xa7"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "downtriangleleftblack",
     "\xe2"
     "\xa7"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "downtrianglerightblack",
     "\xe2"
     "\xa7"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "blackdiamonddownarrow",
     "\xe2"
     "\xa7"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mdlgblklozenge",
     "\xe2"
     "\xa7"
     "\xab"
     "",
     2, false},
    {"\x5c"
     "circledownarrow",
     "\xe2"
     "\xa7"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "blackcircledownarrow",
     "\xe2"
     "\xa7"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "errbarsquare",
     "\xe2"
     "\xa7"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "errbarblacksquare",
     "\xe2"
     "\xa7"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "errbardiamond",
     "\xe2"
     "\xa7"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "errbarblackdiamond",
     "\xe2"
     "\xa7"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "errbarcircle",
     "\xe2"
     "\xa7"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "errbarblackcircle",
     "\xe2"
     "\xa7"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "ruledelayed",
     "\xe2"
     "\xa7"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "reversesolidus",
     "\xe2"
     "\xa7"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "dsol",
     "\xe2"
     "\xa7"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "rsolbar",
     "\xe2"
     "\xa7"
     "\xb7"
     "",
     2, false},
    {"\x5c"
     "xsol",
     "\xe2"
     "\xa7"
     "\xb8"
     "",
     1, false},
    {"\x5c"
     "xbsol",
     "\xe2"
     "\xa7"
     "\xb9"
     "",
     1, false},
    {"\x5c"
     "doubleplus",
     "\xe2"
     "\xa7"
     "\xba"
     "",
     2, false},
    {"\x5c"
     "tripleplus",
     "\xe2"
     "\xa7"
     "\xbb"
     "",
     2, false},
    {"\x5c"
     "lcurvyangle",
     "\xe2"
     "\xa7"
     "\xbc"
     "",
     4, false},
    {"\x5c"
     "rcurvyangle",
     "\xe2"
     "\xa7"
     "\xbd"
     "",
     5, false},
    {"\x5c"
     "tplus",
     "\xe2"
     "\xa7"
     "\xbe"
     "",
     2, false},
    {"\x5c"
     "tminus",
     "\xe2"
     "\xa7"
     "\xbf"
     "",
     2, false},
    {"\x5c"
     "bigcupdot",
     "\xe2"
     "\xa8"
     "\x83"
     "",
     1, false},
    {"\x5c"
     "conjquant",
     "\xe2"
     "\xa8"
     "\x87"
     "",
     1, false},
    {"\x5c"
     "disjquant",
     "\xe2"
     "\xa8"
     "\x88"
     "",
     1, false},
    {"\x5c"
     "bigtimes",
     "\xe2"
     "\xa8"
     "\x89"
     "",
     1, false},
    {"\x5c"
     "modtwosum",
     "\xe2"
     "\xa8"
     "\x8a"
     "",
     1, false},
    {"\x5c"
     "sumint",
     "\xe2"
     "\xa8"
     "\x8b"
     "",
     1, false},
    {"\x5c"
     "intbar",
     "\xe2"
     "\xa8"
     "\x8d"
     "",
     1, false},
    {"\x5c"
     "intBar",
     "\xe2"
     "\xa8"
     "\x8e"
     "",
     1, false},
    {"\x5c"
     "fint",
     "\xe2"
     "\xa8"
     "\x8f"
     "",
     1, false},
    {"\x5c"
     "cirfnint",
     "\xe2"
     "\xa8"
     "\x90"
     "",
     1, false},
    {"\x5c"
     "awint",
     "\xe2"
     "\xa8"
     "\x91"
     "",
     1, false},
    {"\x5c"
     "rppolint",
     "\xe2"
     "\xa8"
     "\x92"
     "",
     1, false},
    {"\x5c"
     "scpolint",
     "\xe2"
     "\xa8"
     "\x93"
     "",
     1, false},
    {"\x5c"
     "npolint",
     "\xe2"
     "\xa8"
     "\x94"
     "",
     1, false},
    {"\x5c"
     "pointint",
     "\xe2"
     "\xa8"
     "\x95"
     "",
     1, false},
    {"\x5c"
     "sqint",
     "\xe2"
     "\xa8"
     "\x96"
     "",
     1, false},
    {"\x5c"
     "intlarhk",
     "\xe2"
     "\xa8"
     "\x97"
     "",
     1, false},
    {"\x5c"
     "intx",
     "\xe2"
     "\xa8"
     "\x98"
     "",
     1, false},
    {"\x5c"
     "intcap",
     "\xe2"
     "\xa8"
     "\x99"
     "",
     1, false},
    {"\x5c"
     "intcup",
     "\xe2"
     "\xa8"
     "\x9a"
     "",
     1, false},
    {"\x5c"
     "upint",
     "\xe2"
     "\xa8"
     "\x9b"
     "",
     1, false},
    {"\x5c"
     "lowint",
     "\xe2"
     "\xa8"
     "\x9c"
     "",
     1, false},
    {"\x5c"
     "bigtriangleleft",
     "\xe2"
     "\xa8"
     "\x9e"
     "",
     1, false},
    {"\x5c"
     "zcmp",
     "\xe2"
     "\xa8"
     "\x9f"
     "",
     1, false},
    {"\x5c"
     "zpipe",
     "\xe2"
     "\xa8"
     "\xa0"
     "",
     1, false},
    {"\x5c"
     "zproject",
     "\xe2"
     "\xa8"
     "\xa1"
     "",
     1, false},
    {"\x5c"
     "ringplus",
     "\xe2"
     "\xa8"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "plushat",
     "\xe2"
     "\xa8"
     "\xa3"
     "",
     2, false},
    {"\x5c"
     "simplus",
     "\xe2"
     "\xa8"
     "\xa4"
     "",
     2, false},
    {"\x5c"
     "plusdot",
     "\xe2"
     "\xa8"
     "\xa5"
     "",
     2, false},
    {"\x5c"
     "plussim",
     "\xe2"
     "\xa8"
     "\xa6"
     "",
     2, false},
    {"\x5c"
     "plussubtwo",
     "\xe2"
     "\xa8"
     "\xa7"
     "",
     2, false},
    {"\x5c"
     "plustrif",
     "\xe2"
     "\xa8"
     "\xa8"
     "",
     2, false},
    {"\x5c"
     "commaminus",
     "\xe2"
     "\xa8"
     "\xa9"
     "",
     2, false},
    {"\x5c"
     "minusdot",
     "\xe2"
     "\xa8"
     "\xaa"
     "",
     2, false},
    {"\x5c"
     "minusfdots",
     "\xe2"
     "\xa8"
     "\xab"
     "",
     2, false},
    {"\x5c"
     "minusrdots",
     "\xe2"
     "\xa8"
     "\xac"
     "",
     2, false},
    {"\x5c"
     "opluslhrim",
     "\xe2"
     "\xa8"
     "\xad"
     "",
     2, false},
    {"\x5c"
     "oplusrhrim",
     "\xe2"
     "\xa8"
     "\xae"
     "",
     2, false},
    {"\x5c"
     "vectimes",
     "\xe2"
     "\xa8"
     "\xaf"
     "",
     2, false},
    {"\x5c"
     "dottimes",
     "\xe2"
     "\xa8"
     "\xb0"
     "",
     2, false},
    {"\x5c"
     "timesbar",
     "\xe2"
     "\xa8"
     "\xb1"
     "",
     2, false},
    {"\x5c"
     "btimes",
     "\xe2"
     "\xa8"
     "\xb2"
     "",
     2, false},
    {"\x5c"
     "smashtimes",
     "\xe2"
     "\xa8"
     "\xb3"
     "",
     2, false},
    {"\x5c"
     "otimeslhrim",
     "\xe2"
     "\xa8"
     "\xb4"
     "",
     2, false},
    {"\x5c"
     "otimesrhrim",
     "\xe2"
     "\xa8"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "otimeshat",
     "\xe2"
     "\xa8"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "Otimes",
     "\xe2"
     "\xa8"
     "\xb7"
     "",
     2, false},
    {"\x5c"
     "odiv",
     "\xe2"
     "\xa8"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "triangleplus",
     "\xe2"
     "\xa8"
     "\xb9"
     "",
     2, false},
    {"\x5c"
     "triangleminus",
     "\xe2"
     "\xa8"
     "\xba"
     "",
     2, false},
    {"\x5c"
     "triangletimes",
     "\xe2"
     "\xa8"
     "\xbb"
     "",
     2, false},
    {"\x5c"
     "intprod",
     "\xe2"
     "\xa8"
     "\xbc"
     "",
     2, false},
    {"\x5c"
     "intprodr",
     "\xe2"
     "\xa8"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "fcmp",
     "\xe2"
     "\xa8"
     "\xbe"
     "",
     2, false},
    {"\x5c"
     "capdot",
     "\xe2"
     "\xa9"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "uminus",
     "\xe2"
     "\xa9"
     "\x81"
     "",
     2, false},
    {"\x5c"
     "barcup",
     "\xe2"
     "\xa9"
     "\x82"
     "",
     2, false},
    {"\x5c"
     "barcap",
     "\xe2"
     "\xa9"
     "\x83"
     "",
     2, false},
    {"\x5c"
     "capwedge",
     "\xe2"
     "\xa9"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "cupvee",
     "\xe2"
     "\xa9"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "cupovercap",
     "\xe2"
     "\xa9"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "capovercup",
     "\xe2"
     "\xa9"
     "\x87"
     "",
     2, false},
    {"\x5c"
     "cupbarcap",
     "\xe2"
     "\xa9"
     "\x88"
     "",
     2, false},
    {"\x5c"
     "capbarcup",
     "\xe2"
     "\xa9"
     "\x89"
     "",
     2, false},
    {"\x5c"
     "twocups",
     "\xe2"
     "\xa9"
     "\x8a"
     "",
     2, false},
    {"\x5c"
     "twocaps",
     "\xe2"
     "\xa9"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "closedvarcup",
     "\xe2"
     "\xa9"
     "\x8c"
     "",
     2, false},
    {"\x5c"
     "closedvarcap",
     "\xe2"
     "\xa9"
     "\x8d"
     "",
     2, false},
    {"\x5c"
     "Sqcap",
     "\xe2"
     "\xa9"
     "\x8e"
     "",
     2, false},
    {"\x5c"
     "Sqcup",
     "\xe2"
     "\xa9"
     "\x8f"
     "",
     2, false},
    {"\x5c"
     "closedvarcupsmashprod",
     "\xe2"
     "\xa9"
     "\x90"
     "",
     2, false},
    {"\x5c"
     "wedgeodot",
     "\xe2"
     "\xa9"
     "\x91"
     "",
     2, false},
    {"\x5c"
     "veeodot",
     "\xe2"
     "\xa9"
     "\x92"
     "",
     2, false},
    {"\x5c"
     "Wedge",
     "\xe2"
     "\xa9"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "Vee",
     "\xe2"
     "\xa9"
     "\x94"
     "",
     2, false},
    {"\x5c"
     "wedgeonwedge",
     "\xe2"
     "\xa9"
     "\x95"
     "",
     2, false},
    {"\x5c"
     "veeonvee",
     "\xe2"
     "\xa9"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "bigslopedvee",
     "\xe2"
     "\xa9"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "bigslopedwedge",
     "\xe2"
     "\xa9"
     "\x98"
     "",
     2, false},
    {"\x5c"
     "veeonwedge",
     "\xe2"
     "\xa9"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "wedgemidvert",
     "\xe2"
     "\xa9"
     "\x9a"
     "",
     2, false},
    {"\x5c"
     "veemidvert",
     "\xe2"
     "\xa9"
     "\x9b"
     "",
     2, false},
    {"\x5c"
     "midbarwedge",
     "\xe2"
     "\xa9"
     "\x9c"
     "",
     2, false},
    {"\x5c"
     "midbarvee",
     "\xe2"
     "\xa9"
     "\x9d"
     "",
     2, false},
    {"\x5c"
     "wedgebar",
     "\xe2"
     "\xa9"
     "\x9f"
     "",
     2, false},
    {"\x5c"
     "wedgedoublebar",
     "\xe2"
     "\xa9"
     "\xa0"
     "",
     2, false},
    {"\x5c"
     "varveebar",
     "\xe2"
     "\xa9"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "doublebarvee",
     "\xe2"
     "\xa9"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "veedoublebar",
     "\xe2"
     "\xa9"
     "\xa3"
     "",
     2, false},
    {"\x5c"
     "dsub",
     "\xe2"
     "\xa9"
     "\xa4"
     "",
     2, false},
    {"\x5c"
     "rsub",
     "\xe2"
     "\xa9"
     "\xa5"
     "",
     2, false},
    {"\x5c"
     "eqdot",
     "\xe2"
     "\xa9"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "dotequiv",
     "\xe2"
     "\xa9"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "equivVert",
     "\xe2"
     "\xa9"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "equivVvert",
     "\xe2"
     "\xa9"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "dotsim",
     "\xe2"
     "\xa9"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "simrdots",
     "\xe2"
     "\xa9"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "simminussim",
     "\xe2"
     "\xa9"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "congdot",
     "\xe2"
     "\xa9"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "asteq",
     "\xe2"
     "\xa9"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "hatapprox",
     "\xe2"
     "\xa9"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "approxeqq",
     "\xe2"
     "\xa9"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "eqqplus",
     "\xe2"
     "\xa9"
     "\xb1"
     "",
     2, false},
    {"\x5c"
     "pluseqq",
     "\xe2"
     "\xa9"
     "\xb2"
     "",
     2, false},
    {"\x5c"
     "eqqsim",
     "\xe2"
     "\xa9"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "eqeq",
     "\xe2"
     "\xa9"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "eqeqeq",
     "\xe2"
     "\xa9"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "ddotseq",
     "\xe2"
     "\xa9"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "equivDD",
     "\xe2"
     "\xa9"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "ltcir",
     "\xe2"
     "\xa9"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "gtcir",
     "\xe2"
     "\xa9"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "ltquest",
     "\xe2"
     "\xa9"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "gtquest",
     "\xe2"
     "\xa9"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "lesdot",
     "\xe2"
     "\xa9"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "gesdot",
     "\xe2"
     "\xaa"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "lesdoto",
     "\xe2"
     "\xaa"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "gesdoto",
     "\xe2"
     "\xaa"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "lesdotor",
     "\xe2"
     "\xaa"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "gesdotol",
     "\xe2"
     "\xaa"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "lsime",
     "\xe2"
     "\xaa"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "gsime",
     "\xe2"
     "\xaa"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "lsimg",
     "\xe2"
     "\xaa"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "gsiml",
     "\xe2"
     "\xaa"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "lgE",
     "\xe2"
     "\xaa"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "glE",
     "\xe2"
     "\xaa"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "lesges",
     "\xe2"
     "\xaa"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "gesles",
     "\xe2"
     "\xaa"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "elsdot",
     "\xe2"
     "\xaa"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "egsdot",
     "\xe2"
     "\xaa"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "eqqless",
     "\xe2"
     "\xaa"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "eqqgtr",
     "\xe2"
     "\xaa"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "eqqslantless",
     "\xe2"
     "\xaa"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "eqqslantgtr",
     "\xe2"
     "\xaa"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "simless",
     "\xe2"
     "\xaa"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "simgtr",
     "\xe2"
     "\xaa"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "simlE",
     "\xe2"
     "\xaa"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "simgE",
     "\xe2"
     "\xaa"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "Lt",
     "\xe2"
     "\xaa"
     "\xa1"
     "",
     3, false},
    {"\x5c"
     "Gt",
     "\xe2"
     "\xaa"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "partialmeetcontraction",
     "\xe2"
     "\xaa"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "glj",
     "\xe2"
     "\xaa"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "gla",
     "\xe2"
     "\xaa"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "ltcc",
     "\xe2"
     "\xaa"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "gtcc",
     "\xe2"
     "\xaa"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "lescc",
     "\xe2"
     "\xaa"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "gescc",
     "\xe2"
     "\xaa"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "smt",
     "\xe2"
     "\xaa"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "lat",
     "\xe2"
     "\xaa"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "smte",
     "\xe2"
     "\xaa"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "late",
     "\xe2"
     "\xaa"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "bumpeqq",
     "\xe2"
     "\xaa"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "precneq",
     "\xe2"
     "\xaa"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "succneq",
     "\xe2"
     "\xaa"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "preceqq",
     "\xe2"
     "\xaa"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "succeqq",
     "\xe2"
     "\xaa"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "Prec",
     "\xe2"
     "\xaa"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "Succ",
     "\xe2"
     "\xaa"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "subsetdot",
     "\xe2"
     "\xaa"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "supsetdot",
     "\xe2"
     "\xaa"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "subsetplus",
     "\xe2"
     "\xaa"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "supsetplus",
     "\xe2"
     "\xab"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "submult",
     "\xe2"
     "\xab"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "supmult",
     "\xe2"
     "\xab"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "subedot",
     "\xe2"
     "\xab"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "supedot",
     "\xe2"
     "\xab"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "subsim",
     "\xe2"
     "\xab"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "supsim",
     "\xe2"
     "\xab"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "subsetapprox",
     "\xe2"
     "\xab"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "supsetapprox",
     "\xe2"
     "\xab"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "lsqhook",
     "\xe2"
     "\xab"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "rsqhook",
     "\xe2"
     "\xab"
     "\x8e"
     "",
     3, false},
    {"\x5c"
     "csub",
     "\xe2"
     "\xab"
     "\x8f"
     "",
     3, false},
    {"\x5c"
     "csup",
     "\xe2"
     "\xab"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "csube",
     "\xe2"
     "\xab"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "csupe",
     "\xe2"
     "\xab"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "subsup",
     "\xe2"
     "\xab"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "supsub",
     "\xe2"
     "\xab"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "subsub",
     "\xe2"
     "\xab"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "supsup",
     "\xe2"
     "\xab"
     "\x96"
     "",
     3, false},
    {"\x5c"
     "suphsub",
     "\xe2"
     "\xab"
     "\x97"
     "",
     3, false},
    {"\x5c"
     "supdsub",
     "\xe2"
     "\xab"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "forkv",
     "\xe2"
     "\xab"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "topfork",
     "\xe2"
     "\xab"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "mlcp",
     "\xe2"
     "\xab"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "forks",
     "\xe2"
     "\xab"
     "\x9d"
     "\xe2"
     "\x83"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "forksnot",
     "\xe2"
     "\xab"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "shortlefttack",
     "\xe2"
     "\xab"
     "\x9e"
     "",
     3, false},
    {"\x5c"
     "shortdowntack",
     "\xe2"
     "\xab"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "shortuptack",
     "\xe2"
     "\xab"
     "\xa0"
     "",
     3, false},
    {"\x5c"
     "perps",
     "\xe2"
     "\xab"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "vDdash",
     "\xe2"
     "\xab"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "dashV",
     "\xe2"
     "\xab"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "Dashv",
     "\xe2"
     "\xab"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "DashV",
     "\xe2"
     "\xab"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "varVdash",
     "\xe2"
     "\xab"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "Barv",
     "\xe2"
     "\xab"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "vBar",
     "\xe2"
     "\xab"
     "\xa8"
     "",
     3, false},
    {"\x5c"
     "vBarv",
     "\xe2"
     "\xab"
     "\xa9"
     "",
     3, false},
    {"\x5c"
     "barV",
     "\xe2"
     "\xab"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "Vbar",
     "\xe2"
     "\xab"
     "\xab"
     "",
     3, false},
    {"\x5c"
     "Not",
     "\xe2"
     "\xab"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "bNot",
     "\xe2"
     "\xab"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "revnmid",
     "\xe2"
     "\xab"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "cirmid",
     "\xe2"
     "\xab"
     "\xaf"
     "",
     3, false},
    {"\x5c"
     "midcir",
     "\xe2"
     "\xab"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "topcir",
     "\xe2"
     "\xab"
     "\xb1"
     "",
     0, false},
    {"\x5c"
     "nhpar",
     "\xe2"
     "\xab"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "parsim",
     "\xe2"
     "\xab"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "interleave",
     "\xe2"
     "\xab"
     "\xb4"
     "",
     2, false},
    {"\x5c"
     "nhVvert",
     "\xe2"
     "\xab"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "threedotcolon",
     "\xe2"
     "\xab"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "lllnest",
     "\xe2"
     "\xab"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "gggnest",
     "\xe2"
     "\xab"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "leqqslant",
     "\xe2"
     "\xab"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "geqqslant",
     "\xe2"
     "\xab"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "trslash",
     "\xe2"
     "\xab"
     "\xbb"
     "",
     2, false},
    {"\x5c"
     "biginterleave",
     "\xe2"
     "\xab"
     "\xbc"
     "",
     1, false},
    {"\x5c"
     "sslash",
     "\xe2"
     "\xab"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "talloblong",
     "\xe2"
     "\xab"
     "\xbe"
     "",
     2, false},
    {"\x5c"
     "bigtalloblong",
     "\xe2"
     "\xab"
     "\xbf"
     "",
     1, false},
    {"\x5c"
     "squaretopblack",
     "\xe2"
     "\xac"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "squarebotblack",
     "\xe2"
     "\xac"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "squareurblack",
     "\xe2"
     "\xac"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "squarellblack",
     "\xe2"
     "\xac"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "diamondleftblack",
     "\xe2"
     "\xac"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "diamondrightblack",
     "\xe2"
     "\xac"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "diamondtopblack",
     "\xe2"
     "\xac"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "diamondbotblack",
     "\xe2"
     "\xac"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "dottedsquare",
     "\xe2"
     "\xac"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "lgblksquare",
     "\xe2"
     "\xac"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "lgwhtsquare",
     "\xe2"
     "\xac"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "vysmblksquare",
     "\xe2"
     "\xac"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "vysmwhtsquare",
     "\xe2"
     "\xac"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "pentagonblack",
     "\xe2"
     "\xac"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "pentagon",
     "\xe2"
     "\xac"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "varhexagon",
     "\xe2"
     "\xac"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "varhexagonblack",
     "\xe2"
     "\xac"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "hexagonblack",
     "\xe2"
     "\xac"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "lgblkcircle",
     "\xe2"
     "\xac"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "mdblkdiamond",
     "\xe2"
     "\xac"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "mdwhtdiamond",
     "\xe2"
     "\xac"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "mdblklozenge",
     "\xe2"
     "\xac"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "mdwhtlozenge",
     "\xe2"
     "\xac"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "smblkdiamond",
     "\xe2"
     "\xac"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "smblklozenge",
     "\xe2"
     "\xac"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "smwhtlozenge",
     "\xe2"
     "\xac"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "blkhorzoval",
     "\xe2"
     "\xac"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "whthorzoval",
     "\xe2"
     "\xac"
     "\xad"
     "",
     0, false},
    {"\x5c"
     "blkvertoval",
     "\xe2"
     "\xac"
     "\xae"
     "",
     0, false},
    {"\x5c"
     "whtvertoval",
     "\xe2"
     "\xac"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "circleonleftarrow",
     "\xe2"
     "\xac"
     "\xb0"
     "",
     3, false},
    {"\x5c"
     "leftthreearrows",
     "\xe2"
     "\xac"
     "\xb1"
     "",
     3, false},
    {"\x5c"
     "leftarrowonoplus",
     "\xe2"
     "\xac"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "longleftsquigarrow",
     "\xe2"
     "\xac"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "nvtwoheadleftarrow",
     "\xe2"
     "\xac"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "nVtwoheadleftarrow",
     "\xe2"
     "\xac"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "twoheadmapsfrom",
     "\xe2"
     "\xac"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "twoheadleftdbkarrow",
     "\xe2"
     "\xac"
     "\xb7"
     "",
     3, false},
    {"\x5c"
     "leftdotarrow",
     "\xe2"
     "\xac"
     "\xb8"
     "",
     3, false},
    {"\x5c"
     "nvleftarrowtail",
     "\xe2"
     "\xac"
     "\xb9"
     "",
     3, false},
    {"\x5c"
     "nVleftarrowtail",
     "\xe2"
     "\xac"
     "\xba"
     "",
     3, false},
    {"\x5c"
     "twoheadleftarrowtail",
     "\xe2"
     "\xac"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "nvtwoheadleftarrowtail",
     "\xe2"
     "\xac"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "nVtwoheadleftarrowtail",
     "\xe2"
     "\xac"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "leftarrowx",
     "\xe2"
     "\xac"
     "\xbe"
     "",
     3, false},
    {"\x5c"
     "leftcurvedarrow",
     "\xe2"
     "\xac"
     "\xbf"
     "",
     3, false},
    {"\x5c"
     "equalleftarrow",
     "\xe2"
     "\xad"
     "\x80"
     "",
     3, false},
    {"\x5c"
     "bsimilarleftarrow",
     "\xe2"
     "\xad"
     "\x81"
     "",
     3, false},
    {"\x5c"
     "leftarrowbackapprox",
     "\xe2"
     "\xad"
     "\x82"
     "",
     3, false},
    {"\x5c"
     "rightarrowgtr",
     "\xe2"
     "\xad"
     "\x83"
     "",
     3, false},
    {"\x5c"
     "rightarrowsupset",
     "\xe2"
     "\xad"
     "\x84"
     "",
     3, false},
    {"\x5c"
     "LLeftarrow",
     "\xe2"
     "\xad"
     "\x85"
     "",
     3, false},
    {"\x5c"
     "RRightarrow",
     "\xe2"
     "\xad"
     "\x86"
     "",
     3, false},
    {"\x5c"
     "bsimilarrightarrow",
     "\xe2"
     "\xad"
     "\x87"
     "",
     3, false},
    {"\x5c"
     "rightarrowbackapprox",
     "\xe2"
     "\xad"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "similarleftarrow",
     "\xe2"
     "\xad"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "leftarrowapprox",
     "\xe2"
     "\xad"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "leftarrowbsimilar",
     "\xe2"
     "\xad"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "rightarrowbsimilar",
     "\xe2"
     "\xad"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "medwhitestar",
     "\xe2"
     "\xad"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "medblackstar",
     "\xe2"
     "\xad"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "smwhitestar",
     "\xe2"
     "\xad"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "rightpentagonblack",
     "\xe2"
     "\xad"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "rightpentagon",
     "\xe2"
     "\xad"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "postalmark",
     "\xe3"
     "\x80"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "hzigzag",
     "\xe3"
     "\x80"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "arabicmaj",
     "\xf0"
     "\x9e"
     "\xbb"
     "\xb0"
     "",
     1, false},
    {"\x5c"
     "arabichad",
     "\xf0"
     "\x9e"
     "\xbb"
     "\xb1"
     "",
     1, false},
};
const int kUnicodeMathSymbolsCount = 1974;

const SymbolRow kPackageSymbols[] = {
    {"\x5c"
     "ointop",
     "\xe2"
     "\x88"
     "\xae"
     "",
     1, false},
    {"\x5c"
     "arrowvert",
     "|", 0, false},
    {"\x5c"
     "Arrowvert",
     "\xe2"
     "\x80"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "bracevert",
     "\xe2"
     "\x8e"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "mathunderscore",
     "_", 0, false},
    {"\x5c"
     "Lbag",
     "\xe2"
     "\x9f"
     "\x85"
     "",
     4, false},
    {"\x5c"
     "Rbag",
     "\xe2"
     "\x9f"
     "\x86"
     "",
     5, false},
    {"\x5c"
     "bbslash",
     "\xe2"
     "\x91"
     "\x8a"
     "",
     2, false},
    {"\x5c"
     "binampersand",
     "&", 2, false},
    {"\x5c"
     "bindnasrepma",
     "\xe2"
     "\x85"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "boxempty",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "boxslash",
     "\xe2"
     "\xa7"
     "\x84"
     "",
     2, false},
    {"\x5c"
     "fatbslash",
     "\xe2"
     "\xa7"
     "\xb9"
     "",
     2, false},
    {"\x5c"
     "fatslash",
     "\xe2"
     "\xa7"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "fatsemi",
     "\xe2"
     "\xa8"
     "\x9f"
     "",
     2, false},
    {"\x5c"
     "leftslice",
     "\xe2"
     "\xaa"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "rightslice",
     "\xe2"
     "\xaa"
     "\xa7"
     "",
     3, false},
    {"\x5c"
     "lightning",
     "\xe2"
     "\x86"
     "\xaf"
     "",
     0, false},
    {"\x5c"
     "oast",
     "\xe2"
     "\x8a"
     "\x9b"
     "",
     2, false},
    {"\x5c"
     "oblong",
     "\xe2"
     "\x96"
     "\xaf"
     "",
     2, false},
    {"\x5c"
     "ocircle",
     "\xe2"
     "\x8a"
     "\x9a"
     "",
     2, false},
    {"\x5c"
     "varoast",
     "\xe2"
     "\x8a"
     "\x9b"
     "",
     2, false},
    {"\x5c"
     "varobar",
     "\xe2"
     "\xa6"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "varobslash",
     "\xe2"
     "\xa6"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "varocircle",
     "\xe2"
     "\x8a"
     "\x9a"
     "",
     2, false},
    {"\x5c"
     "varodot",
     "\xe2"
     "\x8a"
     "\x99"
     "",
     2, false},
    {"\x5c"
     "varogreaterthan",
     "\xe2"
     "\xa7"
     "\x81"
     "",
     2, false},
    {"\x5c"
     "varolessthan",
     "\xe2"
     "\xa7"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "varominus",
     "\xe2"
     "\x8a"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "varoplus",
     "\xe2"
     "\x8a"
     "\x95"
     "",
     2, false},
    {"\x5c"
     "varoslash",
     "\xe2"
     "\x8a"
     "\x98"
     "",
     2, false},
    {"\x5c"
     "varotimes",
     "\xe2"
     "\x8a"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "varbigcirc",
     "\xe2"
     "\x97"
     "\xaf"
     "",
     2, false},
    {"\x5c"
     "varcopyright",
     "\xc2"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "varcurlyvee",
     "\xe2"
     "\x8b"
     "\x8e"
     "",
     2, false},
    {"\x5c"
     "varcurlywedge",
     "\xe2"
     "\x8b"
     "\x8f"
     "",
     2, false},
    {"\x5c"
     "vartimes",
     "\xc3"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "baro",
     "\xe2"
     "\x8c"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "llceil",
     "\xf3"
     "\xb0"
     "\x80"
     "\x81"
     "",
     4, false},
    {"\x5c"
     "rrceil",
     "\xf3"
     "\xb0"
     "\x80"
     "\x82"
     "",
     5, false},
    {"\x5c"
     "llfloor",
     "\xf3"
     "\xb0"
     "\x80"
     "\x83"
     "",
     4, false},
    {"\x5c"
     "rrfloor",
     "\xf3"
     "\xb0"
     "\x80"
     "\x84"
     "",
     5, false},
    {"\x5c"
     "ovee",
     "\xf3"
     "\xb0"
     "\x80"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "owedge",
     "\xf3"
     "\xb0"
     "\x80"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "varovee",
     "\xf3"
     "\xb0"
     "\x80"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "varowedge",
     "\xf3"
     "\xb0"
     "\x80"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "Yleft",
     "\xf3"
     "\xb0"
     "\x80"
     "\x87"
     "",
     2, false},
    {"\x5c"
     "Yright",
     "\xf3"
     "\xb0"
     "\x80"
     "\x88"
     "",
     2, false},
    {"\x5c"
     "Ydown",
     "\xf3"
     "\xb0"
     "\x80"
     "\x89"
     "",
     2, false},
    {"\x5c"
     "nnearrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8a"
     "",
     3, false},
    {"\x5c"
     "braceld",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "bracerd",
     "\xf3"
     "\xb0"
     "\x80"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "bracelu",
     "\xf3"
     "\xb0"
     "\x80"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "braceru",
     "\xf3"
     "\xb0"
     "\x80"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "lhook",
     "\xf3"
     "\xb0"
     "\x80"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "rhook",
     "\xf3"
     "\xb0"
     "\x80"
     "\xae"
     "",
     3, false},
    {"\x5c"
     "varbigtriangleup",
     "\xe2"
     "\x96"
     "\xb3"
     "",
     2, false},
    {"\x5c"
     "varbigtriangledown",
     "\xe2"
     "\x96"
     "\xbd"
     "",
     2, false},
    {"\x5c"
     "inplus",
     "\xf3"
     "\xb0"
     "\x80"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "niplus",
     "\xf3"
     "\xb0"
     "\x80"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "nplus",
     "\xf3"
     "\xb0"
     "\x80"
     "\x93"
     "",
     2, false},
    {"\x5c"
     "subsetpluseq",
     "\xf3"
     "\xb0"
     "\x80"
     "\x94"
     "",
     3, false},
    {"\x5c"
     "supsetpluseq",
     "\xf3"
     "\xb0"
     "\x80"
     "\x95"
     "",
     3, false},
    {"\x5c"
     "merge",
     "\xf3"
     "\xb0"
     "\x80"
     "\x96"
     "",
     2, false},
    {"\x5c"
     "moo",
     "\xf3"
     "\xb0"
     "\x80"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "curlywedgeuparrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x98"
     "",
     3, false},
    {"\x5c"
     "curlywedgedownarrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "curlyveeuparrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9a"
     "",
     3, false},
    {"\x5c"
     "curlyveedownarrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9b"
     "",
     3, false},
    {"\x5c"
     "leftrightarroweq",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9c"
     "",
     3, false},
    {"\x5c"
     "bignplus",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9d"
     "",
     1, false},
    {"\x5c"
     "bigparallel",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9e"
     "",
     1, false},
    {"\x5c"
     "nnwarrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8b"
     "",
     3, false},
    {"\x5c"
     "ssearrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "sswarrow",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8d"
     "",
     3, false},
    {"\x5c"
     "bigcurlyvee",
     "\xe2"
     "\x8b"
     "\x8e"
     "",
     1, false},
    {"\x5c"
     "bigcurlywedge",
     "\xe2"
     "\x8b"
     "\x8f"
     "",
     1, false},
    {"\x5c"
     "bigbox",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     1, false},
    {"\x5c"
     "shortdownarrow",
     "\xe2"
     "\x86"
     "\x93"
     "",
     3, false},
    {"\x5c"
     "shortleftarrow",
     "\xe2"
     "\x86"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "shortrightarrow",
     "\xe2"
     "\x86"
     "\x92"
     "",
     3, false},
    {"\x5c"
     "shortuparrow",
     "\xe2"
     "\x86"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "trianglelefteqslant",
     "\xe2"
     "\x8a"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "trianglerighteqslant",
     "\xe2"
     "\x8a"
     "\xb5"
     "",
     3, false},
    {"\x5c"
     "ntrianglelefteqslant",
     "\xe2"
     "\x8b"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "ntrianglerighteqslant",
     "\xe2"
     "\x8b"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "ointclockwise",
     "\xe2"
     "\x88"
     "\xb2"
     "",
     1, false},
    {"\x5c"
     "varointctrclockwise",
     "\xe2"
     "\x88"
     "\xb3"
     "",
     1, false},
    {"\x5c"
     "varoiint",
     "\xe2"
     "\x88"
     "\xaf"
     "",
     1, false},
    {"\x5c"
     "dasharrow",
     "\xe2"
     "\x87"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "varint",
     "\xe2"
     "\x88"
     "\xab"
     "",
     1, false},
    {"\x5c"
     "mercury",
     "\xe2"
     "\x98"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "venus",
     "\xe2"
     "\x99"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "earth",
     "\xe2"
     "\x99"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "mars",
     "\xe2"
     "\x99"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "jupiter",
     "\xe2"
     "\x99"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "saturn",
     "\xe2"
     "\x99"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "uranus",
     "\xe2"
     "\x99"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "neptune",
     "\xe2"
     "\x99"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "pluto",
     "\xe2"
     "\x99"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "aries",
     "\xe2"
     "\x99"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "taurus",
     "\xe2"
     "\x99"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "gemini",
     "\xe2"
     "\x99"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "cancer",
     "\xe2"
     "\x99"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "leo",
     "\xe2"
     "\x99"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "virgo",
     "\xe2"
     "\x99"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "libra",
     "\xe2"
     "\x99"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "scorpio",
     "\xe2"
     "\x99"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "sagittarius",
     "\xe2"
     "\x99"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "capricornus",
     "\xe2"
     "\x99"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "aquarius",
     "\xe2"
     "\x99"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "pisces",
     "\xe2"
     "\x99"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "vernal",
     "\xe2"
     "\x99"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "ascnode",
     "\xe2"
     "\x98"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "descnode",
     "\xe2"
     "\x98"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "conjunction",
     "\xe2"
     "\x98"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "opposition",
     "\xe2"
     "\x98"
     "\x8d"
     "",
     0, false},
    {"\x5c"
     "fullmoon",
     "\xe2"
     "\x97"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "newmoon",
     "\xe2"
     "\x97"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "smiley",
     "\xe2"
     "\x98"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "frownie",
     "\xe2"
     "\x98"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "phone",
     "\xe2"
     "\x98"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "clock",
     "\xe2"
     "\x8f"
     "\xb2"
     "",
     0, false},
    {"\x5c"
     "checked",
     "\xe2"
     "\x9c"
     "\x93"
     "",
     0, false},
    {"\x5c"
     "XBox",
     "\xe2"
     "\x98"
     "\x92"
     "",
     0, false},
    {"\x5c"
     "CheckedBox",
     "\xe2"
     "\x98"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "Square",
     "\xe2"
     "\x98"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "eighthnote",
     "\xe2"
     "\x99"
     "\xaa"
     "",
     0, false},
    {"\x5c"
     "quarternote",
     "\xe2"
     "\x99"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "twonotes",
     "\xe2"
     "\x99"
     "\xab"
     "",
     0, false},
    {"\x5c"
     "halfnote",
     "\xf0"
     "\x9d"
     "\x85"
     "\x97"
     "\xf0"
     "\x9d"
     "\x85"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "fullnote",
     "\xf0"
     "\x9d"
     "\x85"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "Circle",
     "\xe2"
     "\x97"
     "\x8b"
     "",
     0, false},
    {"\x5c"
     "CIRCLE",
     "\xe2"
     "\x97"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "LEFTcircle",
     "\xe2"
     "\x97"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "RIGHTcircle",
     "\xe2"
     "\x97"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "hexagon",
     "\xe2"
     "\xac"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "varhexagon",
     "\xe2"
     "\xac"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "pentagon",
     "\xe2"
     "\xac"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "davidsstar",
     "\xe2"
     "\x9c"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "kreuz",
     "\xe2"
     "\x9c"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "recorder",
     "\xe2"
     "\x8c"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "AC",
     "\xe2"
     "\x88"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "applecmd",
     "\xe2"
     "\x8c"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "leftturn",
     "\xe2"
     "\x86"
     "\xba"
     "",
     0, false},
    {"\x5c"
     "rightturn",
     "\xe2"
     "\x86"
     "\xbb"
     "",
     0, false},
    {"\x5c"
     "UParrow",
     "\xe2"
     "\x87"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "DOWNarrow",
     "\xe2"
     "\x87"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "LEFTarrow",
     "\xe2"
     "\x87"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "RIGHTarrow",
     "\xe2"
     "\x87"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "permil",
     "\xe2"
     "\x80"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "cent",
     "\xc2"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "currency",
     "\xc2"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "brokenvert",
     "\xc2"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "thorn",
     "\xc3"
     "\xbe"
     "",
     0, false},
    {"\x5c"
     "Thorn",
     "\xc3"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "dh",
     "\xc3"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "DH",
     "\xc3"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "openo",
     "\xc9"
     "\x94"
     "",
     0, false},
    {"\x5c"
     "longs",
     "\xc5"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "agemO",
     "\xe2"
     "\x84"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "invneg",
     "\xe2"
     "\x8c"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "notbackslash",
     "\xe2"
     "\x8d"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "notslash",
     "\xe2"
     "\x8c"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "APLbox",
     "\xe2"
     "\x8e"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "APLcomment",
     "\xe2"
     "\x8d"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "APLinput",
     "\xe2"
     "\x8d"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "APLlog",
     "\xe2"
     "\x8d"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "APLinv",
     "\xe2"
     "\x8c"
     "\xb9"
     "",
     0, false},
    {"\x5c"
     "APLleftarrowbox",
     "\xe2"
     "\x8d"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "APLrightarrowbox",
     "\xe2"
     "\x8d"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "APLuparrowbox",
     "\xe2"
     "\x8d"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "APLdownarrowbox",
     "\xe2"
     "\x8d"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "invdiameter",
     "\xe2"
     "\xa6"
     "\xb0"
     "",
     0, false},
    {"\x5c"
     "hexstar",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "varhexstar",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "bell",
     "\xf3"
     "\xb0"
     "\x80"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "Leftcircle",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "Rightcircle",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "VHF",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa4"
     "",
     0, false},
    {"\x5c"
     "ataribox",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "APLstar",
     "\xf3"
     "\xb0"
     "\x80"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "pointer",
     "\xe2"
     "\x87"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "logof",
     "\xe2"
     "\x8d"
     "\x9f"
     "",
     3, false},
    {"\x5c"
     "octagon",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "photon",
     "\xf3"
     "\xb0"
     "\x80"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "gluon",
     "\xf3"
     "\xb0"
     "\x80"
     "\x90"
     "",
     0, false},
    {"\x5c"
     "LHD",
     "\xe2"
     "\x97"
     "\x80"
     "",
     2, false},
    {"\x5c"
     "RHD",
     "\xe2"
     "\x96"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "Bowtie",
     "\xe2"
     "\x8b"
     "\x88"
     "",
     3, false},
    {"\x5c"
     "apprle",
     "\xe2"
     "\x89"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "apprge",
     "\xe2"
     "\x89"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "wasylozenge",
     "\xe2"
     "\x8c"
     "\x91"
     "",
     0, false},
    {"\x5c"
     "wasypropto",
     "\xe2"
     "\x88"
     "\x9d"
     "",
     3, false},
    {"\x5c"
     "wasytherefore",
     "\xe2"
     "\x88"
     "\xb4"
     "",
     3, false},
    {"\x5c"
     "varangle",
     "\xe2"
     "\x88"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "Paragraph",
     "\xc2"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "wasyparagraph",
     "\xc2"
     "\xb6"
     "",
     0, false},
    {"\x5c"
     "wasyeuro",
     "\xe2"
     "\x82"
     "\xac"
     "",
     0, false},
    {"\x5c"
     "LEFTCIRCLE",
     "\xe2"
     "\x97"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "RIGHTCIRCLE",
     "\xe2"
     "\x97"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "iintop",
     "\xe2"
     "\x88"
     "\xac"
     "",
     1, false},
    {"\x5c"
     "iiintop",
     "\xe2"
     "\x88"
     "\xad"
     "",
     1, false},
    {"\x5c"
     "oiintop",
     "\xe2"
     "\x88"
     "\xaf"
     "",
     1, false},
    {"\x5c"
     "Sun",
     "\xe2"
     "\x98"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "Mercury",
     "\xe2"
     "\x98"
     "\xbf"
     "",
     0, false},
    {"\x5c"
     "Venus",
     "\xe2"
     "\x99"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "varEarth",
     "\xe2"
     "\x99"
     "\x81"
     "",
     0, false},
    {"\x5c"
     "Mars",
     "\xe2"
     "\x99"
     "\x82"
     "",
     0, false},
    {"\x5c"
     "Jupiter",
     "\xe2"
     "\x99"
     "\x83"
     "",
     0, false},
    {"\x5c"
     "Saturn",
     "\xe2"
     "\x99"
     "\x84"
     "",
     0, false},
    {"\x5c"
     "Uranus",
     "\xe2"
     "\x99"
     "\x85"
     "",
     0, false},
    {"\x5c"
     "Neptune",
     "\xe2"
     "\x99"
     "\x86"
     "",
     0, false},
    {"\x5c"
     "Pluto",
     "\xe2"
     "\x99"
     "\x87"
     "",
     0, false},
    {"\x5c"
     "Aries",
     "\xe2"
     "\x99"
     "\x88"
     "",
     0, false},
    {"\x5c"
     "Taurus",
     "\xe2"
     "\x99"
     "\x89"
     "",
     0, false},
    {"\x5c"
     "Gemini",
     "\xe2"
     "\x99"
     "\x8a"
     "",
     0, false},
    {"\x5c"
     "Leo",
     "\xe2"
     "\x99"
     "\x8c"
     "",
     0, false},
    {"\x5c"
     "Libra",
     "\xe2"
     "\x99"
     "\x8e"
     "",
     0, false},
    {"\x5c"
     "Scorpio",
     "\xe2"
     "\x99"
     "\x8f"
     "",
     0, false},
    {"\x5c"
     "asterisk",
     "\xe2"
     "\x88"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "truc",
     "\xe2"
     "\x88"
     "\x97"
     "",
     2, false},
    {"\x5c"
     "bigvarstar",
     "\xe2"
     "\x9c"
     "\xb6"
     "",
     2, false},
    {"\x5c"
     "circplus",
     "\xe2"
     "\xa8"
     "\xa2"
     "",
     2, false},
    {"\x5c"
     "dotdiv",
     "\xe2"
     "\x88"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "divdot",
     "\xe2"
     "\xa8"
     "\xaa"
     "",
     2, false},
    {"\x5c"
     "sqbullet",
     "\xe2"
     "\x96"
     "\xaa"
     "",
     2, false},
    {"\x5c"
     "smalltriangleup",
     "\xe2"
     "\x96"
     "\xb5"
     "",
     2, false},
    {"\x5c"
     "smalltriangledown",
     "\xe2"
     "\x96"
     "\xbf"
     "",
     2, false},
    {"\x5c"
     "blacktriangleup",
     "\xe2"
     "\x96"
     "\xb4"
     "",
     2, false},
    {"\x5c"
     "sqdoublecap",
     "\xe2"
     "\xa9"
     "\x8e"
     "",
     2, false},
    {"\x5c"
     "sqdoublecup",
     "\xe2"
     "\xa9"
     "\x8f"
     "",
     2, false},
    {"\x5c"
     "oasterisk",
     "\xe2"
     "\x8a"
     "\x9b"
     "",
     2, false},
    {"\x5c"
     "obackslash",
     "\xe2"
     "\xa6"
     "\xb8"
     "",
     2, false},
    {"\x5c"
     "ovoid",
     "\xe2"
     "\x97"
     "\x8b"
     "",
     2, false},
    {"\x5c"
     "boxasterisk",
     "\xe2"
     "\xa7"
     "\x86"
     "",
     2, false},
    {"\x5c"
     "boxbackslash",
     "\xe2"
     "\xa7"
     "\x85"
     "",
     2, false},
    {"\x5c"
     "boxvoid",
     "\xe2"
     "\x96"
     "\xa1"
     "",
     2, false},
    {"\x5c"
     "divides",
     "\xe2"
     "\x88"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "notdivides",
     "\xe2"
     "\x88"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "notequiv",
     "\xe2"
     "\x89"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "notasymp",
     "\xe2"
     "\x89"
     "\xad"
     "",
     3, false},
    {"\x5c"
     "topdoteq",
     "\xe2"
     "\x89"
     "\x90"
     "",
     3, false},
    {"\x5c"
     "botdoteq",
     "\xe2"
     "\xa9"
     "\xa6"
     "",
     3, false},
    {"\x5c"
     "dotseq",
     "\xe2"
     "\x89"
     "\x91"
     "",
     3, false},
    {"\x5c"
     "corresponds",
     "\xe2"
     "\x89"
     "\x99"
     "",
     3, false},
    {"\x5c"
     "varleq",
     "\xe2"
     "\x89"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "vargeq",
     "\xe2"
     "\x89"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "llcurly",
     "\xe2"
     "\xaa"
     "\xbb"
     "",
     3, false},
    {"\x5c"
     "ggcurly",
     "\xe2"
     "\xaa"
     "\xbc"
     "",
     3, false},
    {"\x5c"
     "barin",
     "\xe2"
     "\x8b"
     "\xb6"
     "",
     3, false},
    {"\x5c"
     "ownsbar",
     "\xe2"
     "\x8b"
     "\xbd"
     "",
     3, false},
    {"\x5c"
     "varnotin",
     "\xe2"
     "\x88"
     "\x89"
     "",
     3, false},
    {"\x5c"
     "notowner",
     "\xe2"
     "\x88"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "varnotowner",
     "\xe2"
     "\x88"
     "\x8c"
     "",
     3, false},
    {"\x5c"
     "leftleftharpoons",
     "\xe2"
     "\xa5"
     "\xa2"
     "",
     3, false},
    {"\x5c"
     "rightrightharpoons",
     "\xe2"
     "\xa5"
     "\xa4"
     "",
     3, false},
    {"\x5c"
     "upupharpoons",
     "\xe2"
     "\xa5"
     "\xa3"
     "",
     3, false},
    {"\x5c"
     "downdownharpoons",
     "\xe2"
     "\xa5"
     "\xa5"
     "",
     3, false},
    {"\x5c"
     "leftbarharpoon",
     "\xe2"
     "\xa5"
     "\xaa"
     "",
     3, false},
    {"\x5c"
     "rightbarharpoon",
     "\xe2"
     "\xa5"
     "\xac"
     "",
     3, false},
    {"\x5c"
     "dlsh",
     "\xe2"
     "\x86"
     "\xb2"
     "",
     3, false},
    {"\x5c"
     "drsh",
     "\xe2"
     "\x86"
     "\xb3"
     "",
     3, false},
    {"\x5c"
     "hash",
     "\xe2"
     "\x8b"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "varhash",
     "#", 0, false},
    {"\x5c"
     "second",
     "\xe2"
     "\x80"
     "\xb3"
     "",
     0, false},
    {"\x5c"
     "third",
     "\xe2"
     "\x80"
     "\xb4"
     "",
     0, false},
    {"\x5c"
     "vvvert",
     "\xe2"
     "\xa6"
     "\x80"
     "",
     0, false},
    {"\x5c"
     "ldbrack",
     "\xe2"
     "\x9f"
     "\xa6"
     "",
     4, false},
    {"\x5c"
     "rdbrack",
     "\xe2"
     "\x9f"
     "\xa7"
     "",
     5, false},
    {"\x5c"
     "gimmel",
     "\xe2"
     "\x84"
     "\xb7"
     "",
     0, false},
    {"\x5c"
     "vav",
     "\xd7"
     "\x95"
     "",
     0, false},
    {"\x5c"
     "zayin",
     "\xd7"
     "\x96"
     "",
     0, false},
    {"\x5c"
     "het",
     "\xd7"
     "\x97"
     "",
     0, false},
    {"\x5c"
     "tet",
     "\xd7"
     "\x98"
     "",
     0, false},
    {"\x5c"
     "yod",
     "\xd7"
     "\x99"
     "",
     0, false},
    {"\x5c"
     "kaf",
     "\xd7"
     "\x9b"
     "",
     0, false},
    {"\x5c"
     "finalkaf",
     "\xd7"
     "\x9a"
     "",
     0, false},
    {"\x5c"
     "lamed",
     "\xd7"
     "\x9c"
     "",
     0, false},
    {"\x5c"
     "mem",
     "\xd7"
     "\x9e"
     "",
     0, false},
    {"\x5c"
     "finalmem",
     "\xd7"
     "\x9d"
     "",
     0, false},
    {"\x5c"
     "nun",
     "\xd7"
     "\xa0"
     "",
     0, false},
    {"\x5c"
     "finalnun",
     "\xd7"
     "\x9f"
     "",
     0, false},
    {"\x5c"
     "samekh",
     "\xd7"
     "\xa1"
     "",
     0, false},
    {"\x5c"
     "ayin",
     "\xd7"
     "\xa2"
     "",
     0, false},
    {"\x5c"
     "finalpe",
     "\xd7"
     "\xa3"
     "",
     0, false},
    {"\x5c"
     "tzadik",
     "\xd7"
     "\xa6"
     "",
     0, false},
    {"\x5c"
     "finaltzadik",
     "\xd7"
     "\xa5"
     "",
     0, false},
    {"\x5c"
     "qof",
     "\xd7"
     "\xa7"
     "",
     0, false},
    {"\x5c"
     "resh",
     "\xd7"
     "\xa8"
     "",
     0, false},
    {"\x5c"
     "shin",
     "\xd7"
     "\xa9"
     "",
     0, false},
    {"\x5c"
     "tav",
     "\xd7"
     "\xaa"
     "",
     0, false},
};
const int kPackageSymbolsCount = 292;

const TextRow kTextSymbols[] = {
    {"\x5c"
     "textasciitilde",
     "~"},
    {"\x5c"
     "textasciicircum",
     "^"},
    {"\x5c"
     "textbackslash",
     "\x5c"
     ""},
    {"\x5c"
     "textbar",
     "|"},
    {"\x5c"
     "textbardbl",
     "\xe2"
     "\x80"
     "\x96"
     ""},
    {"\x5c"
     "textbraceleft",
     "{"},
    {"\x5c"
     "textbraceright",
     "}"},
    {"\x5c"
     "textdagger",
     "\xe2"
     "\x80"
     "\xa0"
     ""},
    {"\x5c"
     "textdaggerdbl",
     "\xe2"
     "\x80"
     "\xa1"
     ""},
    {"\x5c"
     "textdollar",
     "$"},
    {"\x5c"
     "textellipsis",
     "\xe2"
     "\x80"
     "\xa6"
     ""},
    {"\x5c"
     "textemdash",
     "\xe2"
     "\x80"
     "\x94"
     ""},
    {"\x5c"
     "textendash",
     "\xe2"
     "\x80"
     "\x93"
     ""},
    {"\x5c"
     "textgreater",
     ">"},
    {"\x5c"
     "textless",
     "<"},
    {"\x5c"
     "textquotedblleft",
     "\xe2"
     "\x80"
     "\x9c"
     ""},
    {"\x5c"
     "textquotedblright",
     "\xe2"
     "\x80"
     "\x9d"
     ""},
    {"\x5c"
     "textquoteleft",
     "\xe2"
     "\x80"
     "\x98"
     ""},
    {"\x5c"
     "textquoteright",
     "\xe2"
     "\x80"
     "\x99"
     ""},
    {"\x5c"
     "textregistered",
     "\xc2"
     "\xae"
     ""},
    {"\x5c"
     "textsterling",
     "\xc2"
     "\xa3"
     ""},
    {"\x5c"
     "textunderscore",
     "_"},
    {"\x5c"
     "textdegree",
     "\xc2"
     "\xb0"
     ""},
    {"\x5c"
     "textperiodcentered",
     "\xc2"
     "\xb7"
     ""},
    {"\x5c"
     "textbullet",
     "\xe2"
     "\x80"
     "\xa2"
     ""},
    {"\x5c"
     "textvisiblespace",
     "\xe2"
     "\x90"
     "\xa3"
     ""},
    {"\x5c"
     "textyen",
     "\xc2"
     "\xa5"
     ""},
    {"\x5c"
     "texteuro",
     "\xe2"
     "\x82"
     "\xac"
     ""},
    {"\x5c"
     "textcopyright",
     "\xc2"
     "\xa9"
     ""},
    {"\x5c"
     "textsection",
     "\xc2"
     "\xa7"
     ""},
    {"\x5c"
     "textparagraph",
     "\xc2"
     "\xb6"
     ""},
    {"\x5c"
     "lq",
     "\xe2"
     "\x80"
     "\x98"
     ""},
    {"\x5c"
     "rq",
     "\xe2"
     "\x80"
     "\x99"
     ""},
    {"\x5c"
     "ss",
     "\xc3"
     "\x9f"
     ""},
    {"\x5c"
     "ae",
     "\xc3"
     "\xa6"
     ""},
    {"\x5c"
     "AE",
     "\xc3"
     "\x86"
     ""},
    {"\x5c"
     "oe",
     "\xc5"
     "\x93"
     ""},
    {"\x5c"
     "OE",
     "\xc5"
     "\x92"
     ""},
    {"\x5c"
     "o",
     "\xc3"
     "\xb8"
     ""},
    {"\x5c"
     "O",
     "\xc3"
     "\x98"
     ""},
    {"\x5c"
     "aa",
     "\xc3"
     "\xa5"
     ""},
    {"\x5c"
     "AA",
     "\xc3"
     "\x85"
     ""},
    {"\x5c"
     "i",
     "\xc4"
     "\xb1"
     ""},
    {"\x5c"
     "j",
     "\xc8"
     "\xb7"
     ""},
    {"\x5c"
     "l",
     "\xc5"
     "\x82"
     ""},
    {"\x5c"
     "L",
     "\xc5"
     "\x81"
     ""},
    {"\x5c"
     "dag",
     "\xe2"
     "\x80"
     "\xa0"
     ""},
    {"\x5c"
     "ddag",
     "\xe2"
     "\x80"
     "\xa1"
     ""},
    {"\x5c"
     "S",
     "\xc2"
     "\xa7"
     ""},
    {"\x5c"
     "sect",
     "\xc2"
     "\xa7"
     ""},
    {"\x5c"
     "P",
     "\xc2"
     "\xb6"
     ""},
    {"\x5c"
     "pounds",
     "\xc2"
     "\xa3"
     ""},
    {"\x5c"
     "copyright",
     "\xc2"
     "\xa9"
     ""},
    {"\x5c"
     "ldots",
     "\xe2"
     "\x80"
     "\xa6"
     ""},
    {"\x5c"
     "dots",
     "\xe2"
     "\x80"
     "\xa6"
     ""},
    {"\x5c"
     "#",
     "#"},
    {"\x5c"
     "$",
     "$"},
    {"\x5c"
     "%",
     "%"},
    {"\x5c"
     "&",
     "&"},
    {"\x5c"
     "_",
     "_"},
    {"\x5c"
     "{",
     "{"},
    {"\x5c"
     "}",
     "}"},
    {"\x5c"
     "textbackprime",
     "\xe2"
     "\x80"
     "\xb5"
     ""},
    {"\x5c"
     "textexclamdown",
     "\xc2"
     "\xa1"
     ""},
    {"\x5c"
     "textcent",
     "\xc2"
     "\xa2"
     ""},
    {"\x5c"
     "textcurrency",
     "\xc2"
     "\xa4"
     ""},
    {"\x5c"
     "textbrokenbar",
     "\xc2"
     "\xa6"
     ""},
    {"\x5c"
     "textasciidieresis",
     "\xc2"
     "\xa8"
     ""},
    {"\x5c"
     "textordfeminine",
     "\xc2"
     "\xaa"
     ""},
    {"\x5c"
     "guillemetleft",
     "\xc2"
     "\xab"
     ""},
    {"\x5c"
     "guillemotleft",
     "\xc2"
     "\xab"
     ""},
    {"\x5c"
     "textlnot",
     "\xc2"
     "\xac"
     ""},
    {"\x5c"
     "textasciimacron",
     "\xc2"
     "\xaf"
     ""},
    {"\x5c"
     "textpm",
     "\xc2"
     "\xb1"
     ""},
    {"\x5c"
     "texttwosuperior",
     "\xc2"
     "\xb2"
     ""},
    {"\x5c"
     "textthreesuperior",
     "\xc2"
     "\xb3"
     ""},
    {"\x5c"
     "textasciiacute",
     "\xc2"
     "\xb4"
     ""},
    {"\x5c"
     "textmu",
     "\xc2"
     "\xb5"
     ""},
    {"\x5c"
     "textonesuperior",
     "\xc2"
     "\xb9"
     ""},
    {"\x5c"
     "textordmasculine",
     "\xc2"
     "\xba"
     ""},
    {"\x5c"
     "guillemetright",
     "\xc2"
     "\xbb"
     ""},
    {"\x5c"
     "guillemotright",
     "\xc2"
     "\xbb"
     ""},
    {"\x5c"
     "textonequarter",
     "\xc2"
     "\xbc"
     ""},
    {"\x5c"
     "textonehalf",
     "\xc2"
     "\xbd"
     ""},
    {"\x5c"
     "textthreequarters",
     "\xc2"
     "\xbe"
     ""},
    {"\x5c"
     "textquestiondown",
     "\xc2"
     "\xbf"
     ""},
    {"\x5c"
     "texttimes",
     "\xc3"
     "\x97"
     ""},
    {"\x5c"
     "TH",
     "\xc3"
     "\x9e"
     ""},
    {"\x5c"
     "textdiv",
     "\xc3"
     "\xb7"
     ""},
    {"\x5c"
     "DJ",
     "\xc4"
     "\x90"
     ""},
    {"\x5c"
     "dj",
     "\xc4"
     "\x91"
     ""},
    {"\x5c"
     "IJ",
     "\xc4"
     "\xb2"
     ""},
    {"\x5c"
     "ij",
     "\xc4"
     "\xb3"
     ""},
    {"\x5c"
     "NG",
     "\xc5"
     "\x8a"
     ""},
    {"\x5c"
     "ng",
     "\xc5"
     "\x8b"
     ""},
    {"\x5c"
     "textflorin",
     "\xc6"
     "\x92"
     ""},
    {"\x5c"
     "textasciicaron",
     "\xcb"
     "\x87"
     ""},
    {"\x5c"
     "textasciibreve",
     "\xcb"
     "\x98"
     ""},
    {"\x5c"
     "textacutedbl",
     "\xcb"
     "\x9d"
     ""},
    {"\x5c"
     "textgravedbl",
     "\xcb"
     "\xb5"
     ""},
    {"\x5c"
     "texttildelow",
     "\xcb"
     "\xb7"
     ""},
    {"\x5c"
     "textbaht",
     "\xe0"
     "\xb8"
     "\xbf"
     ""},
    {"\x5c"
     "SS",
     "\xe1"
     "\xba"
     "\x9e"
     ""},
    {"\x5c"
     "textcompwordmark",
     ""},
    {"\x5c"
     "quotesinglbase",
     "\xe2"
     "\x80"
     "\x9a"
     ""},
    {"\x5c"
     "quotedblbase",
     "\xe2"
     "\x80"
     "\x9e"
     ""},
    {"\x5c"
     "textperthousand",
     "\xe2"
     "\x80"
     "\xb0"
     ""},
    {"\x5c"
     "textpertenthousand",
     "\xe2"
     "\x80"
     "\xb1"
     ""},
    {"\x5c"
     "guilsinglleft",
     "\xe2"
     "\x80"
     "\xb9"
     ""},
    {"\x5c"
     "guilsinglright",
     "\xe2"
     "\x80"
     "\xba"
     ""},
    {"\x5c"
     "textreferencemark",
     "\xe2"
     "\x80"
     "\xbb"
     ""},
    {"\x5c"
     "textinterrobang",
     "\xe2"
     "\x80"
     "\xbd"
     ""},
    {"\x5c"
     "textfractionsolidus",
     "\xe2"
     "\x81"
     "\x84"
     ""},
    {"\x5c"
     "textlquill",
     "\xe2"
     "\x81"
     "\x85"
     ""},
    {"\x5c"
     "textrquill",
     "\xe2"
     "\x81"
     "\x86"
     ""},
    {"\x5c"
     "textdiscount",
     "\xe2"
     "\x81"
     "\x92"
     ""},
    {"\x5c"
     "textcolonmonetary",
     "\xe2"
     "\x82"
     "\xa1"
     ""},
    {"\x5c"
     "textlira",
     "\xe2"
     "\x82"
     "\xa4"
     ""},
    {"\x5c"
     "textnaira",
     "\xe2"
     "\x82"
     "\xa6"
     ""},
    {"\x5c"
     "textwon",
     "\xe2"
     "\x82"
     "\xa9"
     ""},
    {"\x5c"
     "textdong",
     "\xe2"
     "\x82"
     "\xab"
     ""},
    {"\x5c"
     "textpeso",
     "\xe2"
     "\x82"
     "\xb1"
     ""},
    {"\x5c"
     "textcelsius",
     "\xe2"
     "\x84"
     "\x83"
     ""},
    {"\x5c"
     "textnumero",
     "\xe2"
     "\x84"
     "\x96"
     ""},
    {"\x5c"
     "textcircledP",
     "\xe2"
     "\x84"
     "\x97"
     ""},
    {"\x5c"
     "textrecipe",
     "\xe2"
     "\x84"
     "\x9e"
     ""},
    {"\x5c"
     "textservicemark",
     "\xe2"
     "\x84"
     "\xa0"
     ""},
    {"\x5c"
     "texttrademark",
     "\xe2"
     "\x84"
     "\xa2"
     ""},
    {"\x5c"
     "textohm",
     "\xce"
     "\xa9"
     ""},
    {"\x5c"
     "textmho",
     "\xe2"
     "\x84"
     "\xa7"
     ""},
    {"\x5c"
     "textestimated",
     "\xe2"
     "\x84"
     "\xae"
     ""},
    {"\x5c"
     "textleftarrow",
     "\xe2"
     "\x86"
     "\x90"
     ""},
    {"\x5c"
     "textuparrow",
     "\xe2"
     "\x86"
     "\x91"
     ""},
    {"\x5c"
     "textrightarrow",
     "\xe2"
     "\x86"
     "\x92"
     ""},
    {"\x5c"
     "textdownarrow",
     "\xe2"
     "\x86"
     "\x93"
     ""},
    {"\x5c"
     "textminus",
     "\xe2"
     "\x88"
     "\x92"
     ""},
    {"\x5c"
     "Hwithstroke",
     "\xc4"
     "\xa6"
     ""},
    {"\x5c"
     "hwithstroke",
     "\xc4"
     "\xa7"
     ""},
    {"\x5c"
     "textsurd",
     "\xe2"
     "\x88"
     "\x9a"
     ""},
    {"\x5c"
     "textlangle",
     "\xe3"
     "\x80"
     "\x88"
     ""},
    {"\x5c"
     "textrangle",
     "\xe3"
     "\x80"
     "\x89"
     ""},
    {"\x5c"
     "textblank",
     "\xe2"
     "\x90"
     "\xa2"
     ""},
    {"\x5c"
     "textopenbullet",
     "\xe2"
     "\x97"
     "\xa6"
     ""},
    {"\x5c"
     "textbigcircle",
     "\xe2"
     "\x97"
     "\xaf"
     ""},
    {"\x5c"
     "textmusicalnote",
     "\xe2"
     "\x99"
     "\xaa"
     ""},
    {"\x5c"
     "textmarried",
     "\xe2"
     "\x9a"
     "\xad"
     ""},
    {"\x5c"
     "textdivorced",
     "\xe2"
     "\x9a"
     "\xae"
     ""},
    {"\x5c"
     "textinterrobangdown",
     "\xe2"
     "\xb8"
     "\x98"
     ""},
    {"\x5c"
     "textcopyleft",
     "\xf0"
     "\x9f"
     "\x84"
     "\xaf"
     ""},
    {"\x5c"
     "textguarani",
     "\xe2"
     "\x82"
     "\xb2"
     ""},
    {"\x5c"
     "textlbrackdbl",
     "\xe2"
     "\x9f"
     "\xa6"
     ""},
    {"\x5c"
     "textrbrackdbl",
     "\xe2"
     "\x9f"
     "\xa7"
     ""},
    {"\x5c"
     "textpilcrow",
     "\xc2"
     "\xb6"
     ""},
    {"\x5c"
     "textquotedbl",
     "\x22"
     ""},
    {"\x5c"
     "textquotesingle",
     "'"},
    {"\x5c"
     "textasciigrave",
     "`"},
    {"\x5c"
     "textdblhyphen",
     "\xe2"
     "\xb9"
     "\x80"
     ""},
    {"\x5c"
     "textdblhyphenchar",
     "\xe2"
     "\xb9"
     "\x80"
     ""},
    {"\x5c"
     "textdied",
     "\xe2"
     "\x80"
     "\xa0"
     ""},
    {"\x5c"
     "textborn",
     "\xe2"
     "\x98"
     "\x85"
     ""},
    {"\x5c"
     "textleaf",
     "\xe2"
     "\x9d"
     "\xa7"
     ""},
    {"\x5c"
     "textcentoldstyle",
     "\xc2"
     "\xa2"
     ""},
    {"\x5c"
     "textdollaroldstyle",
     "$"},
    {"\x5c"
     "textascendercompwordmark",
     ""},
    {"\x5c"
     "textcapitalcompwordmark",
     ""},
    {"\x5c"
     "textzerooldstyle",
     "0"},
    {"\x5c"
     "textoneoldstyle",
     "1"},
    {"\x5c"
     "texttwooldstyle",
     "2"},
    {"\x5c"
     "textthreeoldstyle",
     "3"},
    {"\x5c"
     "textfouroldstyle",
     "4"},
    {"\x5c"
     "textfiveoldstyle",
     "5"},
    {"\x5c"
     "textsixoldstyle",
     "6"},
    {"\x5c"
     "textsevenoldstyle",
     "7"},
    {"\x5c"
     "texteightoldstyle",
     "8"},
    {"\x5c"
     "textnineoldstyle",
     "9"},
    {"\x5c"
     "textfiguredash",
     "\xe2"
     "\x80"
     "\x92"
     ""},
    {"\x5c"
     "texthorizontalbar",
     "\xe2"
     "\x80"
     "\x95"
     ""},
    {"\x5c"
     "textnonbreakinghyphen",
     "\xe2"
     "\x80"
     "\x91"
     ""},
    {"\x5c"
     "textogonekcentered",
     "\xcb"
     "\x9b"
     ""},
    {"\x5c"
     "textasteriskcentered",
     "\xe2"
     "\x88"
     "\x97"
     ""},
};
const int kTextSymbolsCount = 180;

const AccentRow kAccents[] = {
    {"\x5c"
     "hat",
     "^", false, false, false, true},
    {"\x5c"
     "check",
     "\xcb"
     "\x87"
     "",
     false, false, false, true},
    {"\x5c"
     "tilde",
     "~", false, false, false, true},
    {"\x5c"
     "acute",
     "\xc2"
     "\xb4"
     "",
     false, false, false, true},
    {"\x5c"
     "grave",
     "`", false, false, false, true},
    {"\x5c"
     "dot",
     "\xcb"
     "\x99"
     "",
     false, false, false, true},
    {"\x5c"
     "ddot",
     "\xc2"
     "\xa8"
     "",
     false, false, false, true},
    {"\x5c"
     "dddot",
     "\xe2"
     "\x83"
     "\x9b"
     "",
     false, false, false, true},
    {"\x5c"
     "ddddot",
     "\xe2"
     "\x83"
     "\x9c"
     "",
     false, false, false, true},
    {"\x5c"
     "breve",
     "\xcb"
     "\x98"
     "",
     false, false, false, true},
    {"\x5c"
     "bar",
     "\xcb"
     "\x89"
     "",
     false, false, false, true},
    {"\x5c"
     "vec",
     "\xe2"
     "\x83"
     "\x97"
     "",
     false, false, false, true},
    {"\x5c"
     "mathring",
     "\xcb"
     "\x9a"
     "",
     false, false, false, true},
    {"\x5c"
     "overbar",
     "\xcc"
     "\x85"
     "",
     false, false, false, true},
    {"\x5c"
     "ovhook",
     "\xcc"
     "\x89"
     "",
     false, false, false, true},
    {"\x5c"
     "ocirc",
     "\xcc"
     "\x8a"
     "",
     false, false, false, true},
    {"\x5c"
     "candra",
     "\xcc"
     "\x90"
     "",
     false, false, false, true},
    {"\x5c"
     "oturnedcomma",
     "\xcc"
     "\x92"
     "",
     false, false, false, true},
    {"\x5c"
     "ocommatopright",
     "\xcc"
     "\x95"
     "",
     false, false, false, true},
    {"\x5c"
     "droang",
     "\xcc"
     "\x9a"
     "",
     false, false, false, true},
    {"\x5c"
     "leftharpoonaccent",
     "\xe2"
     "\x83"
     "\x90"
     "",
     false, false, false, true},
    {"\x5c"
     "rightharpoonaccent",
     "\xe2"
     "\x83"
     "\x91"
     "",
     false, false, false, true},
    {"\x5c"
     "vertoverlay",
     "\xe2"
     "\x83"
     "\x92"
     "",
     false, false, false, true},
    {"\x5c"
     "annuity",
     "\xe2"
     "\x83"
     "\xa7"
     "",
     false, false, false, true},
    {"\x5c"
     "widebridgeabove",
     "\xe2"
     "\x83"
     "\xa9"
     "",
     false, false, false, true},
    {"\x5c"
     "asteraccent",
     "\xe2"
     "\x83"
     "\xb0"
     "",
     false, false, false, true},
    {"\x5c"
     "widehat",
     "^", true, false, false, true},
    {"\x5c"
     "widecheck",
     "\xcb"
     "\x87"
     "",
     true, false, false, true},
    {"\x5c"
     "widetilde",
     "~", true, false, false, true},
    {"\x5c"
     "overrightarrow",
     "\xe2"
     "\x86"
     "\x92"
     "",
     true, false, false, true},
    {"\x5c"
     "overleftarrow",
     "\xe2"
     "\x86"
     "\x90"
     "",
     true, false, false, true},
    {"\x5c"
     "overleftrightarrow",
     "\xe2"
     "\x86"
     "\x94"
     "",
     true, false, false, true},
    {"\x5c"
     "Overrightarrow",
     "\xe2"
     "\x87"
     "\x92"
     "",
     true, false, false, true},
    {"\x5c"
     "overleftharpoon",
     "\xe2"
     "\x86"
     "\xbc"
     "",
     true, false, false, true},
    {"\x5c"
     "overrightharpoon",
     "\xe2"
     "\x87"
     "\x80"
     "",
     true, false, false, true},
    {"\x5c"
     "overgroup",
     "\xe2"
     "\x8f"
     "\xa0"
     "",
     true, false, false, true},
    {"\x5c"
     "overlinesegment",
     "overlinesegment", true, false, false, true},
    {"\x5c"
     "widetriangle",
     "widetriangle", true, false, false, true},
    {"\x5c"
     "widebar",
     "\xcc"
     "\x85"
     "",
     true, false, false, true},
    {"\x5c"
     "overrightharp",
     "\xe2"
     "\x87"
     "\x80"
     "",
     true, false, false, true},
    {"\x5c"
     "overleftharp",
     "\xe2"
     "\x86"
     "\xbc"
     "",
     true, false, false, true},
    {"\x5c"
     "overrightharpdown",
     "\xe2"
     "\x87"
     "\x81"
     "",
     true, false, false, true},
    {"\x5c"
     "overleftharpdown",
     "\xe2"
     "\x86"
     "\xbd"
     "",
     true, false, false, true},
    {"\x5c"
     "overRightarrow",
     "\xe2"
     "\x87"
     "\x92"
     "",
     true, false, false, true},
    {"\x5c"
     "overLeftarrow",
     "\xe2"
     "\x87"
     "\x90"
     "",
     true, false, false, true},
    {"\x5c"
     "overLeftRightarrow",
     "\xe2"
     "\x87"
     "\x94"
     "",
     true, false, false, true},
    {"\x5c"
     "widearrow",
     "\xe2"
     "\x86"
     "\x92"
     "",
     true, false, false, true},
    {"\x5c"
     "wideoverbar",
     "\xcc"
     "\x85"
     "",
     true, false, false, true},
    {"\x5c"
     "widebreve",
     "\xcc"
     "\x86"
     "",
     true, false, false, true},
    {"\x5c"
     "underRightarrow",
     "\xe2"
     "\x87"
     "\x92"
     "",
     true, true, false, true},
    {"\x5c"
     "underLeftarrow",
     "\xe2"
     "\x87"
     "\x90"
     "",
     true, true, false, true},
    {"\x5c"
     "underLeftRightarrow",
     "\xe2"
     "\x87"
     "\x94"
     "",
     true, true, false, true},
    {"\x5c"
     "utilde",
     "~", true, true, false, true},
    {"\x5c"
     "underrightarrow",
     "\xe2"
     "\x86"
     "\x92"
     "",
     true, true, false, true},
    {"\x5c"
     "underleftarrow",
     "\xe2"
     "\x86"
     "\x90"
     "",
     true, true, false, true},
    {"\x5c"
     "underleftrightarrow",
     "\xe2"
     "\x86"
     "\x94"
     "",
     true, true, false, true},
    {"\x5c"
     "undergroup",
     "\xe2"
     "\x8f"
     "\xa1"
     "",
     true, true, false, true},
    {"\x5c"
     "underlinesegment",
     "underlinesegment", true, true, false, true},
    {"\x5c"
     "underrightharp",
     "\xe2"
     "\x87"
     "\x80"
     "",
     true, true, false, true},
    {"\x5c"
     "underleftharp",
     "\xe2"
     "\x86"
     "\xbc"
     "",
     true, true, false, true},
    {"\x5c"
     "underrightharpdown",
     "\xe2"
     "\x87"
     "\x81"
     "",
     true, true, false, true},
    {"\x5c"
     "underleftharpdown",
     "\xe2"
     "\x86"
     "\xbd"
     "",
     true, true, false, true},
    {"\x5c"
     "wideutilde",
     "\xcc"
     "\xb0"
     "",
     true, true, false, true},
    {"\x5c"
     "mathunderbar",
     "\xcc"
     "\xb2"
     "",
     true, true, false, true},
    {"\x5c"
     "underrightharpoondown",
     "\xe2"
     "\x83"
     "\xac"
     "",
     true, true, false, true},
    {"\x5c"
     "underleftharpoondown",
     "\xe2"
     "\x83"
     "\xad"
     "",
     true, true, false, true},
    {"\x5c"
     "threeunderdot",
     "\xe2"
     "\x83"
     "\xa8"
     "",
     false, true, false, true},
    {"\x5c"
     "underbar",
     "_", false, true, true, true},
    {"\x5c"
     "'",
     "\xc2"
     "\xb4"
     "",
     false, false, true, false},
    {"\x5c"
     "`",
     "`", false, false, true, false},
    {"\x5c"
     "^",
     "^", false, false, true, false},
    {"\x5c"
     "~",
     "~", false, false, true, false},
    {"\x5c"
     "=",
     "\xcb"
     "\x89"
     "",
     false, false, true, false},
    {"\x5c"
     "u",
     "\xcb"
     "\x98"
     "",
     false, false, true, false},
    {"\x5c"
     ".",
     "\xcb"
     "\x99"
     "",
     false, false, true, false},
    {"\x5c"
     "\x22"
     "",
     "\xc2"
     "\xa8"
     "",
     false, false, true, false},
    {"\x5c"
     "r",
     "\xcb"
     "\x9a"
     "",
     false, false, true, false},
    {"\x5c"
     "H",
     "\xcb"
     "\x9d"
     "",
     false, false, true, false},
    {"\x5c"
     "v",
     "\xcb"
     "\x87"
     "",
     false, false, true, false},
    {"\x5c"
     "t",
     "\xcd"
     "\xa1"
     "",
     false, false, true, false},
    {"\x5c"
     "newtie",
     "\xcd"
     "\xa1"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalacute",
     "\xc2"
     "\xb4"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalgrave",
     "`", false, false, true, false},
    {"\x5c"
     "capitalcircumflex",
     "^", false, false, true, false},
    {"\x5c"
     "capitaltilde",
     "~", false, false, true, false},
    {"\x5c"
     "capitalmacron",
     "\xcb"
     "\x89"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalbreve",
     "\xcb"
     "\x98"
     "",
     false, false, true, false},
    {"\x5c"
     "capitaldotaccent",
     "\xcb"
     "\x99"
     "",
     false, false, true, false},
    {"\x5c"
     "capitaldieresis",
     "\xc2"
     "\xa8"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalring",
     "\xcb"
     "\x9a"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalhungarumlaut",
     "\xcb"
     "\x9d"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalcaron",
     "\xcb"
     "\x87"
     "",
     false, false, true, false},
    {"\x5c"
     "capitaltie",
     "\xcd"
     "\xa1"
     "",
     false, false, true, false},
    {"\x5c"
     "capitalnewtie",
     "\xcd"
     "\xa1"
     "",
     false, false, true, false},
    {"\x5c"
     "c",
     "\xc2"
     "\xb8"
     "",
     false, true, true, false},
    {"\x5c"
     "k",
     "\xcb"
     "\x9b"
     "",
     false, true, true, false},
    {"\x5c"
     "d",
     ".", false, true, true, false},
    {"\x5c"
     "b",
     "\xcb"
     "\x8d"
     "",
     false, true, true, false},
    {"\x5c"
     "capitalcedilla",
     "\xc2"
     "\xb8"
     "",
     false, true, true, false},
    {"\x5c"
     "capitalogonek",
     "\xcb"
     "\x9b"
     "",
     false, true, true, false},
};
const int kAccentsCount = 100;

}  // namespace tovik::latex::symboldata
