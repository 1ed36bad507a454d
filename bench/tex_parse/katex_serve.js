// KaTeX's parser (katex.__parse) as a round server for rounds.py: after a warm-up, each line of
// stdin is a number of passes over the formulas, answered with the mean microseconds per formula.
// With "mhchem" as the second argument the chemistry extension is loaded first.
const katex = require("katex");
if (process.argv[3] === "mhchem")
  for (const m of ["katex/contrib/mhchem", "katex/dist/contrib/mhchem.js"]) { try { require(m); break; } catch (e) {} }
const lines = require("fs").readFileSync(process.argv[2], "utf8").split("\n").filter(Boolean);
const parse = (s) => { try { katex.__parse(s, {throwOnError: false}); } catch (e) {} };
for (let r = 0; r < 3; r++) for (const l of lines) parse(l);
require("readline").createInterface({ input: process.stdin }).on("line", (text) => {
  const passes = Number(text);
  if (!(passes > 0)) return;
  const t0 = process.hrtime.bigint();
  for (let r = 0; r < passes; r++) for (const l of lines) parse(l);
  process.stdout.write((Number(process.hrtime.bigint() - t0) / 1000 / passes / lines.length).toFixed(4) + "\n");
});
