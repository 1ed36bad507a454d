// node hljs_time.js MODULE_DIR LANG FILE REPEAT: best time of highlight.js on the file, in us.
const hljs = require(require('path').join(process.argv[2], 'node_modules', 'highlight.js'));
const code = require('fs').readFileSync(process.argv[4], 'utf8');
const lang = process.argv[3];
const repeat = Number(process.argv[5] || 10);
hljs.highlight(code, { language: lang, ignoreIllegals: true });
let best = Infinity;
for (let i = 0; i < repeat; i++) {
  const t = process.hrtime.bigint();
  hljs.highlight(code, { language: lang, ignoreIllegals: true });
  best = Math.min(best, Number(process.hrtime.bigint() - t) / 1000);
}
console.log(Math.round(best) + ' us');
