# peer.py FILE KIND R: the same answer through python3's json module, reading the same fields as
# the stock assistant's parser (dates as dates, texts trimmed, entries without their key dropped);
# prints the best of R reads in microseconds and the number of entities read.
import datetime
import json
import sys
import time


def text(m, k):
    v = m.get(k)
    return v.strip() if isinstance(v, str) else ""


def num(m, k):
    v = m.get(k)
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)):
        return v
    if isinstance(v, str):
        try:
            return float(v.replace(",", ""))
        except ValueError:
            return None
    return None


def date(m, k):
    v = m.get(k)
    try:
        return datetime.datetime.fromisoformat(v) if isinstance(v, str) else None
    except ValueError:
        return None


def politicians(j):
    out = []
    for m in j.get("data") or []:
        if not isinstance(m, dict):
            continue
        name, symbol = text(m, "name"), text(m, "symbol")
        if not name and not symbol:
            continue
        out.append((name, symbol, text(m, "transactionType"), text(m, "amount"), text(m, "office"),
                    text(m, "district"), text(m, "assetDescription"), text(m, "type"),
                    date(m, "disclosureDate"), date(m, "transactionDate"), text(m, "chamber"), text(m, "owner")))
    return len(out)


def historical(j):
    out = []
    for m in (j.get("data") or {}).get("rows") or []:
        if isinstance(m, dict) and m.get("date"):
            out.append((str(m["date"]), num(m, "close"), num(m, "volume"), num(m, "changePercent"),
                        num(m, "open"), num(m, "high"), num(m, "low")))
    return len(out)


def heatmap(j):
    n = 0
    for s in j.get("data") or []:
        if not isinstance(s, dict) or not text(s, "sector"):
            continue
        quotes = []
        for q in s.get("stocks") or []:
            if isinstance(q, dict) and text(q, "symbol"):
                quotes.append((text(q, "symbol"), text(q, "name"), num(q, "price"), num(q, "changePercentage"),
                               num(q, "change"), text(q, "exchange"), num(q, "volume"), num(q, "marketCap")))
        n += len(quotes)
    return n


def main():
    path, kind, repeat = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(path, "rb") as f:
        data = f.read()
    read = {"politicians": politicians, "historical": historical, "heatmap": heatmap}[kind]
    best, found = None, 0
    for _ in range(repeat):
        t = time.perf_counter()
        found = read(json.loads(data))
        us = int((time.perf_counter() - t) * 1e6)
        best = us if best is None or us < best else best
    print(best, found)


main()
