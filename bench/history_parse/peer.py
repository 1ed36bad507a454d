# The peer: BeautifulSoup with the html5lib tree builder parsing the same page and selecting the
# same headings and entries (ids from data-id, else the href's last segment). Prints the best time
# of R parses in microseconds and the number of conversations found.
import sys, time
from bs4 import BeautifulSoup

path, repeat = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3
html = open(path, encoding="utf-8").read()
best, found = None, 0
for _ in range(repeat):
    t = time.perf_counter()
    soup = BeautifulSoup(html, "html5lib")
    seen, count = set(), 0
    for el in soup.select(".dropdown-header, a.dropdown-item, button.dropdown-item"):
        if "dropdown-header" in (el.get("class") or []):
            label = " ".join(el.get_text().split())
            continue
        parent = el.find_parent("li")
        cid = el.get("data-id") or (parent.get("data-id") if parent else None) or el.get("href", "").rstrip("/").split("/")[-1]
        if cid and cid not in seen and " ".join(el.get_text().split()):
            seen.add(cid)
            count += 1
    us = int((time.perf_counter() - t) * 1e6)
    best = us if best is None else min(best, us)
    found = count
print(best, found)
