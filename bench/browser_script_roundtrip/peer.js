// The peer: puppeteer-core drives chromium through the same calls on the same page and prints the
// per-call times in microseconds as one JSON line.
// node peer.js <peer folder> <chromium> <url> <script file> <calls>
const path = require('path');
const fs = require('fs');
const [peerDir, chromium, url, scriptFile, callsText] = process.argv.slice(2);
const puppeteer = require(path.join(peerDir, 'node_modules', 'puppeteer-core'));

(async () => {
  const script = fs.readFileSync(scriptFile, 'utf8');
  const calls = Number(callsText);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--host-resolver-rules=MAP *.tovik.test 127.0.0.1'],
  });
  try {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: 'load' });
    const once = async () => {
      const answer = JSON.parse(await page.evaluate(script));
      if (!answer.ok) throw new Error('the page script failed: ' + JSON.stringify(answer));
    };
    for (let i = 0; i < 20; ++i) await once();
    const times = [];
    for (let i = 0; i < calls; ++i) {
      const start = process.hrtime.bigint();
      await once();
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
