// The peer: puppeteer-core drives chromium through the same round on the same page (open, list the
// interactive elements, fill three fields, click, wait), in the turns the bench asks for
// (browser_common/peer.js).
// node peer.js <peer folder> <chromium> <url>
const path = require('path');
const { timePeer } = require(path.join(__dirname, '..', 'browser_common', 'peer.js'));
const [peerDir, chromium, url] = process.argv.slice(2);

timePeer(peerDir, chromium, 5, async (page) => {
  await page.setViewport({ width: 960, height: 700 });
  const fill = (selector, value) => page.$eval(selector, (el, v) => {
    el.focus();
    el.value = v;
    el.dispatchEvent(new InputEvent('input', { bubbles: true, data: v, inputType: 'insertText' }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }, value);
  return async () => {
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
});
