// Expected anchored matches of every grammar pattern on generated inputs, computed with node's
// RegExp (sticky, multi-line, case-insensitive where the grammar is), so that the fast matcher
// can be checked against the ECMAScript engine without node at test time.
// usage: node fast_matcher_expectations.js PATTERNS.json OUT.json
'use strict';
const fs = require('fs');
const [patternsFile, outFile] = process.argv.slice(2);
const patterns = JSON.parse(fs.readFileSync(patternsFile, 'utf8'));

// A small deterministic generator, so the inputs are the same on every run.
function rng(seed) {
  let s = seed >>> 0;
  return () => { s = (Math.imul(s, 1664525) + 1013904223) >>> 0; return s / 4294967296; };
}
function hash(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) { h ^= text.charCodeAt(i); h = Math.imul(h, 16777619); }
  return h >>> 0;
}

const common = 'aZz09_ \n\t.\'"\\/*#$@(){}[]-+<>=:;,!?|&%~`^\u00e9\u00a0\u2028\r';
const out = [];
for (const { pattern, ci } of patterns) {
  let re;
  try { re = new RegExp(pattern, ci ? 'imy' : 'my'); } catch (e) { continue; }
  // The pattern's own literal characters make matches likely; the common set adds the edges.
  const own = pattern.replace(/\\[dswbDSWB]/g, '').replace(/[\\()[\]{}?*+|^$]/g, '');
  const alphabet = own + own + common;
  const next = rng(hash(pattern));
  const inputs = [];
  for (let k = 0; k < 4; k++) {
    let text = '';
    const length = 4 + Math.floor(next() * 20);
    // Half of the inputs start with a stretch of the pattern's own text.
    if (k % 2 === 0 && own.length) text += own.slice(0, 1 + Math.floor(next() * Math.min(own.length, 12)));
    while (text.length < length) text += alphabet[Math.floor(next() * alphabet.length)];
    const ends = [];
    for (let pos = 0; pos <= text.length; pos++) {
      re.lastIndex = pos;
      const m = re.exec(text);
      ends.push(m ? re.lastIndex : -1);
    }
    inputs.push({ text, ends });
  }
  out.push({ pattern, ci, inputs });
}
fs.writeFileSync(outFile, JSON.stringify(out));
console.log(`${out.length} patterns`);
