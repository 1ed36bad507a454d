#!/usr/bin/python3
# make_stream.py OUT BYTES [NON_ASCII_SHARE]: an answer-like event stream of about BYTES bytes:
# named and unnamed events, one-line and multi-line data, ids, comments, retry lines, some events
# with "\r\n" or lone "\r" line ends, text whose words are multi-byte UTF-8 at the given share
# (0.05 by default: about one data line in five has some). Every event ends with an empty line.
import json
import random
import sys

out, size = sys.argv[1], int(sys.argv[2])
share = float(sys.argv[3]) if len(sys.argv) > 3 else 0.05
rng = random.Random(7)
ascii_words = ("the of and to in is that for it as with was on be by this are or from at which an "
               "answer source model result search query token stream").split()
other_words = ("café naïve façade Größe straße résumé Привет мир данные 数据 回答 模型 検索 結果 日本語 "
               "한국어 مرحبا שלום 🙂 🚀 ✨ 👍🏽 ∑ ∞ → ≤ €").split()
names = ["text", "text", "text", "reasoning", "sources", "status", "tool_call", "related", "usage"]


def sentence(n):
    return " ".join(rng.choice(other_words if rng.random() < share else ascii_words) for _ in range(n))


def event(serial):
    lines = []
    if rng.random() < 0.02:
        lines.append(": keep-alive")
    if rng.random() < 0.005:
        lines.append("retry: 3000")
    if rng.random() < 0.3:
        lines.append("id: %d" % serial)
    kind = rng.random()
    if kind < 0.25:  # unnamed
        lines.append("data: " + json.dumps({"delta": sentence(rng.randint(1, 12))}, ensure_ascii=False))
    else:
        name = rng.choice(names)
        lines.append("event: " + name)
        if name == "sources":  # pretty-printed over several lines
            body = [{"title": sentence(4), "url": "https://example.org/%d" % rng.randint(1, 9999)}
                    for _ in range(rng.randint(1, 4))]
            lines += ["data: " + l for l in json.dumps(body, ensure_ascii=False, indent=1).split("\n")]
        elif name == "reasoning":
            lines += ["data:" + sentence(rng.randint(3, 20)) for _ in range(rng.randint(2, 5))]
            if rng.random() < 0.2:
                lines.append("data:")
        else:
            lines.append("data: " + json.dumps({"delta": sentence(rng.randint(1, 16))}, ensure_ascii=False))
    lines.append("")
    r = rng.random()
    end = "\r\n" if r < 0.1 else "\r" if r < 0.11 else "\n"
    return end.join(lines) + end


with open(out, "wb") as f:
    written = f.write(b"\xef\xbb\xbf")
    serial = 0
    batch = []
    while written < size:
        serial += 1
        batch.append(event(serial))
        if len(batch) == 2000:
            written += f.write("".join(batch).encode())
            batch = []
    if batch:
        f.write("".join(batch).encode())
