// What the browser benches' peers share: puppeteer-core (from the peer folder) launches Debian's
// chromium with the stand-in's test hosts mapped to the loopback, `prepare(page)` sets the page up
// and answers one timed step, which runs `warmUp` times untimed. The peer then waits for its
// turns: each line on stdin is a count, which it answers with that many timed steps, in
// microseconds, as one JSON line ({"times": [...]}); the end of stdin closes the browser. So the
// bench times ours and the peer in turns, with the peer's browser kept between them. It says
// {"ready": true} once warm. A failure prints its stack and exits 1.
const path = require('path');
const readline = require('readline');

exports.timePeer = (peerDir, chromium, warmUp, prepare) => {
  const puppeteer = require(path.join(peerDir, 'node_modules', 'puppeteer-core'));
  (async () => {
    const browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--host-resolver-rules=MAP *.tovik.test 127.0.0.1'],
    });
    try {
      const page = await browser.newPage();
      const once = await prepare(page);
      for (let i = 0; i < warmUp; ++i) await once();
      process.stdout.write(JSON.stringify({ ready: true }) + '\n');
      for await (const line of readline.createInterface({ input: process.stdin })) {
        const count = Number(line.trim());
        if (!(count > 0)) continue;
        const times = [];
        for (let i = 0; i < count; ++i) {
          const start = process.hrtime.bigint();
          await once();
          times.push(Number(process.hrtime.bigint() - start) / 1000);
        }
        process.stdout.write(JSON.stringify({ times }) + '\n');
      }
    } finally {
      await browser.close();
    }
  })().catch((e) => {
    console.error(String(e && e.stack ? e.stack : e));
    process.exit(1);
  });
};
