// node peer.mjs MODULE_DIR FILE [--dump] [--chunk BYTES] [--repeat N]: the same file through the
// npm package eventsource-parser, fed in the same chunks as sse_decode: bytes decoded as strict
// UTF-8 (TextDecoder, fatal, streaming), then parsed. Prints the best throughput in MB/s, or with
// --dump one JSON line per event in sse_decode's form. eventsource-parser reports an event's own
// id only; the dump carries the last id seen, as the event-stream rules define it.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const [moduleDir, file, ...rest] = process.argv.slice(2);
const option = (name, fallback) => {
  const i = rest.indexOf(name);
  return i >= 0 ? Number(rest[i + 1]) : fallback;
};
const dump = rest.includes('--dump');
const chunk = option('--chunk', 16 * 1024);
const repeat = option('--repeat', 1);
const { createParser } = createRequire(resolve(moduleDir, 'peer.cjs'))('eventsource-parser');
const bytes = readFileSync(file);

function decode(onEvent) {
  const parser = createParser({ onEvent });
  const text = new TextDecoder('utf-8', { fatal: true });
  for (let at = 0; at < bytes.length; at += chunk)
    parser.feed(text.decode(bytes.subarray(at, Math.min(at + chunk, bytes.length)), { stream: true }));
  parser.feed(text.decode());
  parser.reset({ consume: true });
}

if (dump) {
  let lastId = null;
  const lines = [];
  decode((e) => {
    if (e.id !== undefined) lastId = e.id;
    lines.push(JSON.stringify({ event: e.event ?? '', data: e.data, id: lastId }));
    if (lines.length >= 4096) process.stdout.write(lines.splice(0).join('\n') + '\n');
  });
  if (lines.length) process.stdout.write(lines.join('\n') + '\n');
} else {
  let best = Infinity;
  let events = 0;
  let dataChars = 0;
  for (let r = 0; r < repeat; r++) {
    events = 0;
    dataChars = 0;
    const t = process.hrtime.bigint();
    decode((e) => {
      events++;
      dataChars += e.data.length;
    });
    best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e9);
  }
  console.log(`${(bytes.length / 1e6 / best).toFixed(1)} MB/s  (${events} events, ${dataChars} data chars, ${bytes.length} bytes, best of ${repeat})`);
}
