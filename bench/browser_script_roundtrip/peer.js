// The peer: puppeteer-core drives chromium through the same calls on the same page and prints the
// per-call times in microseconds as one JSON line.
// node peer.js <peer folder> <chromium> <url> <script file> <calls>
const path = require('path');
const fs = require('fs');
const { timePeer } = require(path.join(__dirname, '..', 'browser_common', 'peer.js'));
const [peerDir, chromium, url, scriptFile, callsText] = process.argv.slice(2);

timePeer(peerDir, chromium, 20, Number(callsText), async (page) => {
  const script = fs.readFileSync(scriptFile, 'utf8');
  await page.goto(url, { waitUntil: 'load' });
  return async () => {
    const answer = JSON.parse(await page.evaluate(script));
    if (!answer.ok) throw new Error('the page script failed: ' + JSON.stringify(answer));
  };
});
