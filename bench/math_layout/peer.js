// Mean microseconds per formula of one round of a peer: KaTeX's renderToString or MathJax 3's
// TeX-to-SVG conversion (what tex2svg runs), after a warm-up, on the same formulas. With "serve" in
// place of the round count it answers rounds.py: a number of passes per line of stdin.
const fs = require("fs");
const [which, file, roundsText] = process.argv.slice(2);
const lines = fs.readFileSync(file, "utf8").split("\n").filter(Boolean);
const rounds = Number(roundsText || 10);
let render;
if (which === "katex") {
  const katex = require("katex");
  render = (s) => katex.renderToString(s, { displayMode: true, throwOnError: false });
} else {
  const { mathjax } = require("mathjax-full/js/mathjax.js");
  const { TeX } = require("mathjax-full/js/input/tex.js");
  const { SVG } = require("mathjax-full/js/output/svg.js");
  const { liteAdaptor } = require("mathjax-full/js/adaptors/liteAdaptor.js");
  const { RegisterHTMLHandler } = require("mathjax-full/js/handlers/html.js");
  const { AllPackages } = require("mathjax-full/js/input/tex/AllPackages.js");
  const adaptor = liteAdaptor();
  RegisterHTMLHandler(adaptor);
  const doc = mathjax.document("", {
    InputJax: new TeX({ packages: AllPackages }),
    OutputJax: new SVG({ fontCache: "none" }),
  });
  render = (s) => adaptor.outerHTML(doc.convert(s, { display: true }));
}
const run = (s) => { try { render(s); } catch (e) {} };
for (let r = 0; r < 3; r++) for (const l of lines) run(l);
const time = (passes) => {
  const t0 = process.hrtime.bigint();
  for (let r = 0; r < passes; r++) for (const l of lines) run(l);
  return Number(process.hrtime.bigint() - t0) / 1000 / passes / lines.length;
};
if (roundsText === "serve") {
  require("readline").createInterface({ input: process.stdin }).on("line", (text) => {
    if (Number(text) > 0) process.stdout.write(time(Number(text)).toFixed(4) + "\n");
  });
} else {
  console.log(time(rounds).toFixed(2));
}
