# peer.py DIR: the same keystrokes over the same trades in python3: filter (trimmed, lower-case
# needle in name or symbol), stable sort by the same keys and direction (a missing symbol last,
# then dated before dateless), pages of ten; prints the time in microseconds, the rows shown and
# the same digest as stock_politicians.
import datetime
import json
import re
import sys
import time

KEYS = ["symbol", "name", "type", "filedAfter", "amount"]


def text(m, k):
    v = m.get(k)
    return v.strip() if isinstance(v, str) else ""


def day(v):
    try:
        return datetime.datetime.fromisoformat(v) if isinstance(v, str) else None
    except ValueError:
        return None


def lower_bound(amount):
    if not amount:
        return -1.0
    m = re.search(r"[\d,]+", amount)
    if not m:
        return -1.0
    digits = m.group(0).replace(",", "")
    try:
        return float(digits)
    except ValueError:
        return -1.0


def load(path):
    with open(path, "rb") as f:
        data = json.load(f)["data"]
    trades = []
    for m in data:
        name, symbol = text(m, "name"), text(m, "symbol")
        if not name and not symbol:
            continue
        tx, disc = day(m.get("transactionDate")), day(m.get("disclosureDate"))
        filed = (disc.date() - tx.date()).days if tx and disc else -1
        trades.append({"name": name, "symbol": symbol, "type": text(m, "transactionType") or text(m, "type"),
                       "amount": text(m, "amount"), "date": tx or disc, "filed": filed})
    return trades


def sort_key(sort):
    if sort == "symbol":
        return lambda t: (t["symbol"] == "", t["symbol"].lower(), t["date"] is None,
                          t["date"] or datetime.datetime.min)
    if sort == "name":
        return lambda t: t["name"].lower()
    if sort == "type":
        return lambda t: t["type"].lower()
    if sort == "filedAfter":
        return lambda t: t["filed"]
    return lambda t: lower_bound(t["amount"])


def fnv(h, data):
    for b in data:
        h ^= b
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def main():
    folder = sys.argv[1]
    trades = load(folder + "/trades.json")
    with open(folder + "/ops.txt", encoding="utf-8") as f:
        ops = [line.rstrip("\n") for line in f]
    query, sort, ascending, page = "", "symbol", True, 0
    digest, rows = 1469598103934665603, 0
    start = time.perf_counter()
    hashed = 0.0
    for op in ops:
        arg = op[2:]
        if op[0] == "q":
            query, page = arg, 0
        elif op[0] == "s":
            ascending = not ascending if arg == sort else True
            sort, page = arg, 0
        needle = query.strip().lower()
        matching = [t for t in trades if not needle or needle in t["name"].lower() or needle in t["symbol"].lower()]
        ordered = sorted(matching, key=sort_key(sort), reverse=not ascending)
        count = 1 if not ordered else (len(ordered) + 9) // 10
        if op[0] == "p":
            p = int(arg)
            if 0 <= p < count:
                page = p
        visible = ordered[page * 10: page * 10 + 10]
        h0 = time.perf_counter()
        for v in visible:
            digest = fnv(digest, (v["name"] + "|" + v["symbol"] + "\n").encode())
        digest = fnv(digest, (str(count) + "\n").encode())
        hashed += time.perf_counter() - h0
        rows += len(visible)
    us = int((time.perf_counter() - start - hashed) * 1e6)  # the digest is the check, not the work
    print(us, rows, "%016x" % digest)


main()
