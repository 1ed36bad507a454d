// The peer: puppeteer-core drives chromium through the same calls on the same page, in the turns
// the bench asks for (browser_common/peer.js).
// node peer.js <peer folder> <chromium> <url> <script file>
const path = require('path');
const fs = require('fs');
const { timePeer } = require(path.join(__dirname, '..', 'browser_common', 'peer.js'));
const [peerDir, chromium, url, scriptFile] = process.argv.slice(2);

timePeer(peerDir, chromium, 20, async (page) => {
  const script = fs.readFileSync(scriptFile, 'utf8');
  await page.goto(url, { waitUntil: 'load' });
  return async () => {
    const answer = JSON.parse(await page.evaluate(script));
    if (!answer.ok) throw new Error('the page script failed: ' + JSON.stringify(answer));
  };
});
