# The peer: html5lib (Debian's python3-html5lib) parsing every answer and taking its body's text
# the way a card's excerpt does (after a leading sources block, a space after each block's end and
# line break so that blocks do not run together, without scripts, styles and media, white space
# collapsed). Prints the best time of R passes in microseconds, the number of
# non-empty texts and their total length.
import re, sys, time
import html5lib

path, repeat = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1
answers = open(path, encoding="utf-8").read().split("\x1e")
dropped = {"script", "style", "img", "video", "source", "svg", "audio"}
space = re.compile(r"\s+")
block_end = re.compile(
    r"</\s*(?:p|div|h[1-6]|li|ul|ol|tr|td|th|table|blockquote|pre|section|article)\s*>|<\s*br\b[^>]*>",
    re.IGNORECASE)


def text(el):
    parts = [el.text or ""]
    for child in el:
        if isinstance(child.tag, str) and child.tag not in dropped:
            parts.append(text(child))
        parts.append(child.tail or "")
    return "".join(parts)


best, found, units = None, 0, 0
for _ in range(repeat):
    t = time.perf_counter()
    seen, length = 0, 0
    for a in answers:
        a = a.strip()
        end = a.find("</a></div>")
        if end >= 0 and end + 10 < len(a):
            a = a[end + 10:]
        a = block_end.sub(lambda m: m.group(0) + " ", a)
        body = html5lib.parse(a, namespaceHTMLElements=False).find("body")
        excerpt = space.sub(" ", text(body)).strip() if body is not None else ""
        if excerpt:
            seen += 1
            length += len(excerpt)
    us = int((time.perf_counter() - t) * 1e6)
    best = us if best is None else min(best, us)
    found, units = seen, length
print(best, found, units)
