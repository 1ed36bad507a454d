// The peer: puppeteer-core drives chromium through the same round on the same page (open, list the
// interactive elements, fill three fields, click, wait) and prints the per-round times in
// microseconds as one JSON line.
// node peer.js <peer folder> <chromium> <url> <rounds>
const path = require('path');
const [peerDir, chromium, url, roundsText] = process.argv.slice(2);
const puppeteer = require(path.join(peerDir, 'node_modules', 'puppeteer-core'));

(async () => {
  const rounds = Number(roundsText);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--host-resolver-rules=MAP *.tovik.test 127.0.0.1'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 960, height: 700 });
    const fill = (selector, value) => page.$eval(selector, (el, v) => {
      el.focus();
      el.value = v;
      el.dispatchEvent(new InputEvent('input', { bubbles: true, data: v, inputType: 'insertText' }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }, value);
    const round = async () => {
      await page.goto(url, { waitUntil: 'load' });
      const listed = await page.$$eval('a[href], button, input, select, textarea', (els) =>
        els.filter((e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; })
          .slice(0, 150).map((e, i) => ({ i, tag: e.tagName, id: e.id, label: e.labels && e.labels[0] ? e.labels[0].innerText : '' })));
      if (listed.length === 0) throw new Error('nothing listed');
      await fill('#f1', 'one');
      await fill('#f150', 'one hundred fifty');
      await fill('#f299', 'two hundred ninety-nine');
      await page.click('#check');
      await page.waitForSelector('#done', { visible: true, timeout: 5000 });
    };
    for (let i = 0; i < 5; ++i) await round();
    const times = [];
    for (let i = 0; i < rounds; ++i) {
      const start = process.hrtime.bigint();
      await round();
      times.push(Number(process.hrtime.bigint() - start) / 1000);
    }
    process.stdout.write(JSON.stringify({ times }) + '\n');
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(String(e && e.stack ? e.stack : e));
  process.exit(1);
});
