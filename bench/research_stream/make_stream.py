#!/usr/bin/python3
# make_stream.py OUT: a research run's event stream of 20,000 events: 500 steps (started, four
# sources found, a finding, completed), so 2,000 sources, connectors, charts, artefacts and about
# 2 MB of answer HTML (paragraphs, lists, tables, a comment) in deltas that split tags, words and
# the comment; the steps and the answer are interleaved evenly over the run, then run_done. Each
# event is "event: NAME" and one data line.
import json
import random
import sys

out = sys.argv[1]
rng = random.Random(11)
words = ("the of and to in is that for revenue market growth share quarter analysis source report "
         "données Größe 数据 résumé → ≤ €").split()
TOTAL, STEPS, SOURCES, HTML = 20000, 500, 2000, 2_000_000


def sentence(n):
    return " ".join(rng.choice(words) for _ in range(n))


def html_blocks():
    i = 0
    while True:
        i += 1
        k = i % 7
        if k == 0:
            rows = "".join("<tr>" + "".join("<td>%s</td>" % sentence(2) for _ in range(5)) + "</tr>"
                           for _ in range(4))
            yield "<table><thead><tr>%s</tr></thead><tbody>%s</tbody></table>\n" % (
                "".join("<th>%s</th>" % sentence(1) for _ in range(5)), rows)
        elif k == 3:
            yield "<ul>" + "".join("<li>%s</li>" % sentence(6) for _ in range(3)) + "</ul>\n"
        elif k == 5 and i % 50 == 5:
            yield "<!-- note for the writer: %s -->\n" % sentence(8)
        elif k == 1:
            yield "<h2>%s</h2>\n" % sentence(4)
        else:
            yield "<p>%s <b>%s</b> %s.</p>\n" % (sentence(12), sentence(2), sentence(10))


kinds = ["step"] * STEPS + ["connectors"] * 20 + ["chart"] * 10 + ["artefact"] * 4
deltas = TOTAL - 1 - (2 + SOURCES // STEPS) * STEPS - len(kinds)  # a step is 3 events and its sources
kinds += ["delta"] * deltas
rng.shuffle(kinds)
per_delta = HTML // deltas
blocks = html_blocks()
pending = ""
events = []
step = 0
ts = 1_700_000_000
for kind in kinds:
    ts += 1
    if kind == "step":
        step += 1
        sid, label = "step_%d" % step, "Step %d: %s" % (step, sentence(3))
        events.append(("step_started", {"id": sid, "label": label, "ts": ts}))
        for _ in range(SOURCES // STEPS):
            u = rng.randint(1, 10**9)
            events.append(("sources", {"title": sentence(5), "url": "https://site%d.example/%d" % (u % 300, u),
                                       "domain": "site%d.example" % (u % 300), "snippet": sentence(20),
                                       "favicon": "https://site%d.example/favicon.ico" % (u % 300)}))
        events.append(("step_finding", {"id": sid, "text": sentence(9), "ts": ts}))
        events.append(("step_completed", {"id": sid, "label": label, "finding": sentence(5), "ts": ts + 2}))
    elif kind == "connectors":
        events.append(("connectors", {"connectors": [
            {"id": "c%d" % j, "title": "App %d" % j, "product": "Product", "used": j % 2 == 0}
            for j in range(3)]}))
    elif kind == "chart":
        events.append(("chart", {"id": "g%d" % rng.randint(1, 6), "title": sentence(3), "type": "line",
                                 "labels": ["Q1", "Q2", "Q3", "Q4"],
                                 "values": [rng.randint(1, 99) for _ in range(4)]}))
    elif kind == "artefact":
        events.append(("artefact", {"id": "a%d" % rng.randint(1, 3), "title": "report.csv",
                                    "kind": "spreadsheet", "size_bytes": 12288}))
    else:
        want = max(1, int(rng.gauss(per_delta, per_delta / 3)))
        while len(pending) < want:
            pending += next(blocks)
        events.append(("answer_delta", {"text": pending[:want]}))
        pending = pending[want:]
events.append(("run_done", {"chat_id": "chat-bench"}))
assert len(events) == TOTAL, len(events)
with open(out, "w", encoding="utf-8") as f:
    for name, data in events:
        f.write("event: %s\ndata: %s\n\n" % (name, json.dumps(data, ensure_ascii=False)))
