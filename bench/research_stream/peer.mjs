// node peer.mjs MODULE_DIR FILE [--repeat N]: the same stream through the npm package
// eventsource-parser, fed in the same 16 KiB chunks as research_stream --decode (bytes decoded as
// strict streaming UTF-8 first), each event's data read with JSON.parse. Prints the best
// throughput in MB/s.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const [moduleDir, file, ...rest] = process.argv.slice(2);
const at = rest.indexOf('--repeat');
const repeat = at >= 0 ? Number(rest[at + 1]) : 1;
const chunk = 16 * 1024;
const { createParser } = createRequire(resolve(moduleDir, 'peer.cjs'))('eventsource-parser');
const bytes = readFileSync(file);

let best = Infinity;
let events = 0;
let unread = 0;
for (let r = 0; r < repeat; r++) {
  events = 0;
  unread = 0;
  const t = process.hrtime.bigint();
  const parser = createParser({
    onEvent(e) {
      events++;
      try {
        const value = JSON.parse(e.data);
        if (value === null || typeof value !== 'object') unread++;
      } catch {
        unread++;
      }
    },
  });
  const text = new TextDecoder('utf-8', { fatal: true });
  for (let i = 0; i < bytes.length; i += chunk)
    parser.feed(text.decode(bytes.subarray(i, Math.min(i + chunk, bytes.length)), { stream: true }));
  parser.feed(text.decode());
  parser.reset({ consume: true });
  best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e9);
}
console.log(`${(bytes.length / 1e6 / best).toFixed(1)} MB/s  (${events} events, ${unread} not read, ${bytes.length} bytes, best of ${repeat})`);
