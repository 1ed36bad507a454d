#include "platform/html/html_document.h"

#include "platform/html/html_limits.h"

#include "platform/dynlib/lazy_library.h"

#include <gumbo.h>

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tovik::html {
namespace {

// gumbo opens with the first document parsed, not at start.
dynlib::LazyLibrary& libgumbo() {
    static dynlib::LazyLibrary library("libgumbo.so.1");
    return library;
}
#define GUMBO(fn) TOVIK_DYNLIB_FN(libgumbo(), fn)

// The known tag names once each, shared by every element and document.
const QString* knownTagName(GumboTag tag) {
    static const std::vector<QString> known = [] {
        std::vector<QString> names(static_cast<size_t>(GUMBO_TAG_LAST));
        for (int t = 0; t < int(GUMBO_TAG_LAST); ++t)
            names[size_t(t)] = QString::fromUtf8(GUMBO(gumbo_normalized_tagname)(GumboTag(t)));
        return names;
    }();
    if (tag == GUMBO_TAG_UNKNOWN || tag >= GUMBO_TAG_LAST) return nullptr;
    return &known[size_t(tag)];
}

QString unknownTagName(const GumboElement& el) {
    GumboStringPiece piece = el.original_tag;
    GUMBO(gumbo_tag_from_original_text)(&piece);
    return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
}

// The texts and attribute values of one parse, decoded into a few large blocks instead of one
// allocation each: every string is a QString over its own stretch of a block, which stays while
// any of them does (and a string changed later detaches, as any shared QString does).
class TextPool {
  public:
    explicit TextPool(qsizetype expected) : _next(std::clamp<qsizetype>(expected, 64, kBlock)) {}

    QString add(const char* utf8) {
        const qsizetype bytes = qsizetype(std::strlen(utf8));
        if (bytes == 0) return QString::fromUtf8(QByteArrayView(utf8, 0));
        const qsizetype need = bytes + 1;  // UTF-8 never takes fewer bytes than UTF-16 units
        if (_left < need) {
            const qsizetype size = std::max(need, _next);
            _next = kBlock;
            _block = QString(size, Qt::Uninitialized);
            _at = _block.data_ptr().data();  // written below, read through the strings only
            _left = size;
        }
        QChar* const begin = reinterpret_cast<QChar*>(_at);
        QChar* const end = _decoder.appendToBuffer(begin, QByteArrayView(utf8, bytes));
        const qsizetype n = end - begin;
        _at[n] = u'\0';
        QString::DataPointer d(_block.data_ptr().d_ptr(), _at, n);
        d.d_ptr()->ref();
        _at += n + 1;
        _left -= n + 1;
        return QString(std::move(d));
    }

  private:
    static constexpr qsizetype kBlock = 32 * 1024;  // UTF-16 units: below malloc's mmap threshold
    // As QString::fromUtf8 decodes each string (a leading byte order mark included).
    QStringDecoder _decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QString _block;
    char16_t* _at = nullptr;
    qsizetype _left = 0;
    qsizetype _next;
};

bool isVoid(const QString& name) {
    static const QStringList voids = {"area",   "base", "br",   "col",   "embed",  "hr",    "img", "input",
                                      "keygen", "link", "meta", "param", "source", "track", "wbr"};
    return voids.contains(name);
}

bool isRawText(const QString& name) {
    static const QStringList raw = {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    return raw.contains(name);
}

void escapeInto(QString& out, const QString& text, bool attribute) {
    out.reserve(out.size() + text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case 0xA0:
                out += QLatin1String("&nbsp;");
                break;
            case u'"':
                if (attribute)
                    out += QLatin1String("&quot;");
                else
                    out += c;
                break;
            case u'<':
            case u'>':
                if (attribute)
                    out += c;
                else
                    out += c == u'<' ? QLatin1String("&lt;") : QLatin1String("&gt;");
                break;
            default:
                out += c;
        }
    }
}

// Gumbo's many small blocks taken from a few large ones and given back all at once when the copy
// of the tree is done: a parse of a large page otherwise spends much of its time in malloc and
// free (and more the larger the heap grows). Most of gumbo's blocks are scratch (token buffers,
// vectors that grow) freed again within the parse: a freed block goes to a list of its size and
// is handed out again, so the parse keeps reusing memory that is still in the cache instead of
// writing through fresh memory several times the page's size.
//
// Blocks carry no header: each size class fills slabs of its own (aligned, the class written at
// the slab's start, where a freed block finds it), in 8-byte steps for the small sizes that make
// up most of a tree (nodes, attributes, short strings), so the tree takes little more than what
// gumbo asks for, and less memory to write and read back on a large page.
class GumboArena {
  public:
    GumboArena() = default;
    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;
    ~GumboArena() {
        for (const Chunk& c : _chunks) {
            if (c.size <= kSpareMax && spareChunks().list.size() < kSpares)
                spareChunks().list.push_back(c);
            else
                std::free(c.memory);
        }
    }

    static void* allocate(void* self, size_t size) { return static_cast<GumboArena*>(self)->take(size); }
    static void release(void* self, void* p) {
        if (p) static_cast<GumboArena*>(self)->give(p);
    }

  private:
    static constexpr size_t kSlab = size_t(1) << 14;  // a block's slab is its address rounded down to this
    static constexpr size_t kSlabHeader = 16;         // the class, keeping blocks 16-aligned from the start
    static constexpr size_t kMaxSmall = 4096;         // larger blocks are runs of slabs of their own
    // Classes 1-32: 8-byte steps to 256; 33-56: 32-byte steps to 1 KiB; 57, 58: 2 and 4 KiB;
    // from 59: runs of 2^14, 2^15, ... bytes (their header included).
    static constexpr int kLargeFirst = 59;
    static constexpr int kClasses = kLargeFirst + 40;

    static int classOf(size_t n) {
        if (n <= 256) return int((n + 7) / 8);
        if (n <= 1024) return 32 + int((n - 256 + 31) / 32);
        if (n <= 2048) return 57;
        if (n <= kMaxSmall) return 58;
        int log = 14;
        while ((size_t(1) << log) < n + kSlabHeader) ++log;
        return kLargeFirst + (log - 14);
    }
    static size_t sizeOf(int cls) {
        if (cls <= 32) return size_t(cls) * 8;
        if (cls <= 56) return 256 + size_t(cls - 32) * 32;
        if (cls == 57) return 2048;
        if (cls == 58) return kMaxSmall;
        return (size_t(1) << (cls - kLargeFirst + 14)) - kSlabHeader;
    }

    // `bytes` (a multiple of kSlab) of fresh slab-aligned memory, its first word set to `cls`.
    char* newSlabs(size_t bytes, int cls) {
        if (_chunkLeft < bytes) {
            const size_t chunk = std::max(_nextChunk, bytes);
            _nextChunk = std::min<size_t>(_nextChunk * 2, size_t(8) << 20);
            // Left uninitialised: gumbo writes every byte it reads. Aligned by hand in a plain
            // block (the pages before the first slab stay untouched), so that the next parse gets
            // the same blocks of the heap back, where aligned_alloc would spread over fresh ones.
            void* memory = takeSpare(chunk + kSlab);
            if (!memory) memory = std::malloc(chunk + kSlab);
            if (!memory) throw std::bad_alloc();
            _chunks.push_back({memory, chunk + kSlab});
            const auto at =
                (reinterpret_cast<std::uintptr_t>(memory) + kSlab - 1) & ~std::uintptr_t(kSlab - 1);
            _chunkAt = reinterpret_cast<char*>(at);
            _chunkLeft = chunk;
        }
        char* const slab = _chunkAt;
        _chunkAt += bytes;
        _chunkLeft -= bytes;
        *reinterpret_cast<std::uint64_t*>(slab) = std::uint64_t(cls);
        return slab;
    }

    void* take(size_t size) {
        const int cls = classOf(std::max<size_t>(size, 1));
        if (void* head = _free[cls]) {
            _free[cls] = *static_cast<void**>(head);
            return head;
        }
        if (cls >= kLargeFirst) return newSlabs(sizeOf(cls) + kSlabHeader, cls) + kSlabHeader;
        const size_t bytes = sizeOf(cls);
        if (_left[cls] < bytes) {
            _at[cls] = newSlabs(kSlab, cls) + kSlabHeader;
            _left[cls] = kSlab - kSlabHeader;
        }
        void* const block = _at[cls];
        _at[cls] += bytes;
        _left[cls] -= bytes;
        return block;
    }

    void give(void* p) {
        const auto slab = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kSlab - 1);
        const auto cls = int(*reinterpret_cast<const std::uint64_t*>(slab));
        *static_cast<void**>(p) = _free[cls];
        _free[cls] = p;
    }

    struct Chunk {
        void* memory;
        size_t size;
    };
    // The first chunks of the thread's last parse, kept for its next one: nearly every parse
    // needs the first two (the tokenizer's buffers alone outgrow the first), and allocating them
    // afresh for each parse of a short text cost more than the parse (above the allocator's
    // mapping threshold, the memory is mapped, faulted in and unmapped every time). A few hundred
    // KiB per thread that parses HTML at most.
    static constexpr size_t kSpares = 2;
    static constexpr size_t kSpareMax = (size_t(256) << 10) + kSlab;
    struct Spares {
        std::vector<Chunk> list;
        Spares() { list.reserve(kSpares); }  // kept in a destructor: no allocation there
        ~Spares() {
            for (const Chunk& c : list) std::free(c.memory);
        }
    };
    static Spares& spareChunks() {
        thread_local Spares spares;
        return spares;
    }
    // A kept chunk of exactly `size` bytes, or null.
    static void* takeSpare(size_t size) {
        auto& list = spareChunks().list;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->size == size) {
                void* const memory = it->memory;
                list.erase(it);
                return memory;
            }
        return nullptr;
    }

    std::vector<Chunk> _chunks;
    void* _free[kClasses] = {};
    char* _at[kClasses] = {};
    size_t _left[kClasses] = {};
    char* _chunkAt = nullptr;
    size_t _chunkLeft = 0;
    size_t _nextChunk = size_t(64) << 10;
};

}  // namespace

HtmlDocument HtmlDocument::parse(const QString& html) {
    return build(html, false);
}
HtmlDocument HtmlDocument::parseFragment(const QString& html) {
    return build(html, true);
}

HtmlDocument HtmlDocument::build(const QString& html, bool fragment) {
    HtmlDocument doc;
    doc._strings.emplace_back();
    doc.add(NodeKind::Document, 0, 0);
    MarkupCounts counts;
    const QByteArray utf8 = boundedHtml(html, &counts).toUtf8();
    GumboArena arena;
    GumboOptions options = *static_cast<const GumboOptions*>(libgumbo().required("kGumboDefaultOptions"));
    options.max_errors = 0;
    options.allocator = &GumboArena::allocate;
    options.deallocator = &GumboArena::release;
    options.userdata = &arena;
    if (fragment) {
        options.fragment_context = GUMBO_TAG_DIV;
        options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    }
    GumboOutput* output = GUMBO(gumbo_parse_with_options)(&options, utf8.constData(), size_t(utf8.size()));
    if (!output) return doc;

    // Sized once from what the bounding scan counted (a pass over the input after the parse
    // would read it back from memory): a node or two per tag, an attribute per "=" (the
    // attributes of a menu's entries outnumber its tags, and an array that grows midway is
    // written twice).
    const size_t tags = size_t(counts.tags) + 8, equals = size_t(counts.equals) + 8;
    doc._nodes.reserve(tags);
    doc._children.reserve(tags);
    doc._strings.reserve(tags / 2);
    doc._attributes.reserve(equals);
    TextPool pool(utf8.size() + 64);

    // Names once per document: known tags by their number, attribute names by their text.
    std::vector<int> tagString(static_cast<size_t>(GUMBO_TAG_LAST), 0);
    const auto tagName = [&](const GumboElement& el) {
        const QString* known = knownTagName(el.tag);
        if (!known) return doc.addString(unknownTagName(el));
        int& slot = tagString[size_t(el.tag)];
        if (slot == 0) slot = doc.addString(*known);
        return slot;
    };
    QHash<QByteArrayView, QString> names;
    const auto attributeName = [&names](const char* name) {
        const QByteArrayView key(name);
        auto it = names.find(key);
        if (it == names.end()) it = names.insert(key, QString::fromUtf8(key));
        return *it;
    };

    // Iterative copy of gumbo's tree: (gumbo node, parent id). Each parent's run of children is
    // laid out when it is made, and filled as its children are.
    std::vector<std::pair<const GumboNode*, NodeId>> stack;
    auto pushChildren = [&](const GumboVector& children, NodeId parent) {
        doc.reserveChildren(parent, int(children.length));
        for (unsigned i = children.length; i > 0; --i)
            stack.emplace_back(static_cast<const GumboNode*>(children.data[i - 1]), parent);
    };
    auto attach = [&doc](NodeId parent, NodeId child) {
        doc._nodes[size_t(child)].parent = parent;
        const NodeId one[] = {child};
        doc.insertChildren(parent, doc._nodes[size_t(parent)].childCount, one);
    };
    if (fragment) {
        // The fragment's nodes are the children of the synthetic html element.
        if (output->root && output->root->type == GUMBO_NODE_ELEMENT)
            pushChildren(output->root->v.element.children, 0);
    } else {
        stack.emplace_back(output->root, 0);
    }
    while (!stack.empty()) {
        auto [g, parent] = stack.back();
        stack.pop_back();
        switch (g->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const NodeId id = doc.add(NodeKind::Element, tagName(g->v.element), 0);
                const GumboVector& attrs = g->v.element.attributes;
                Node& node = doc._nodes[size_t(id)];
                node.firstAttribute = int(doc._attributes.size());
                node.attributeCount = int(attrs.length);
                for (unsigned i = 0; i < attrs.length; ++i) {
                    const auto* a = static_cast<const GumboAttribute*>(attrs.data[i]);
                    doc._attributes.emplace_back(attributeName(a->name), pool.add(a->value));
                }
                attach(parent, id);
                if (!fragment && doc._body == kNoNode && doc.name(id) == QLatin1String("body"))
                    doc._body = id;
                pushChildren(g->v.element.children, id);
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_COMMENT: {
                const NodeKind kind = g->type == GUMBO_NODE_COMMENT ? NodeKind::Comment : NodeKind::Text;
                const NodeId id = doc.add(kind, 0, doc.addString(pool.add(g->v.text.text)));
                attach(parent, id);
                break;
            }
            case GUMBO_NODE_DOCUMENT:
                pushChildren(g->v.document.children, parent);
                break;
        }
    }
    // Everything gumbo allocated lives in the arena, which goes with this scope.
    return doc;
}

NodeId HtmlDocument::add(NodeKind kind, int name, int text) {
    Node node;
    node.kind = kind;
    node.name = name;
    node.text = text;
    _nodes.push_back(node);
    return NodeId(_nodes.size() - 1);
}

int HtmlDocument::addString(QString s) {
    _strings.push_back(std::move(s));
    return int(_strings.size() - 1);
}

void HtmlDocument::reserveChildren(NodeId parent, int count) {
    Node& p = _nodes[size_t(parent)];
    if (p.childCapacity - p.childCount >= count) return;
    // A new run at the end (exactly the size asked for a first run, with room to grow after
    // that); the old run is left unused.
    const int capacity =
        p.childCapacity == 0 ? p.childCount + count : std::max(p.childCount + count, 2 * p.childCapacity);
    const int begin = int(_children.size());
    _children.resize(_children.size() + size_t(capacity), kNoNode);
    std::copy_n(_children.begin() + p.firstChild, p.childCount, _children.begin() + begin);
    p.firstChild = begin;
    p.childCapacity = capacity;
}

void HtmlDocument::insertChildren(NodeId parent, int at, std::span<const NodeId> ids) {
    const int count = int(ids.size());
    reserveChildren(parent, count);
    Node& p = _nodes[size_t(parent)];
    const auto run = _children.begin() + p.firstChild;
    std::move_backward(run + at, run + p.childCount, run + p.childCount + count);
    std::copy(ids.begin(), ids.end(), run + at);
    p.childCount += count;
}

NodeId HtmlDocument::body() const {
    return _body;
}

std::optional<QString> HtmlDocument::attribute(NodeId n, const QString& name) const {
    if (const QString* v = findAttribute(n, name)) return *v;
    return std::nullopt;
}

const QString* HtmlDocument::findAttribute(NodeId n, QStringView name) const {
    if (!isElement(n)) return nullptr;
    for (const auto& [k, v] : attributes(n))
        if (k == name) return &v;
    return nullptr;
}

bool HtmlDocument::hasClass(NodeId n, const QString& cls) const {
    const QString* value = findAttribute(n, u"class");
    if (!value) return false;
    // Class lists are split at ASCII white space.
    const auto isSeparator = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || u == '\t' || u == '\n' || u == '\f' || u == '\r';
    };
    const QStringView v(*value);
    for (qsizetype i = 0; i < v.size();) {
        if (isSeparator(v[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < v.size() && !isSeparator(v[j])) ++j;
        if (v.sliced(i, j - i).trimmed() == cls) return true;
        i = j;
    }
    return false;
}

bool HtmlDocument::matchesCompound(NodeId n, const CompoundSelector& c) const {
    if (!isElement(n)) return false;
    if (!c.tag.isEmpty() && c.tag != QLatin1String("*") && name(n) != c.tag) return false;
    for (const QString& cls : c.classes)
        if (!hasClass(n, cls)) return false;
    for (const QString& a : c.attributes)
        if (!attribute(n, a)) return false;
    return true;
}

bool HtmlDocument::matchesComplex(NodeId n, const ComplexSelector& c) const {
    if (c.isEmpty() || !matchesCompound(n, c.last())) return false;
    // Descendant combinators only: the nearest matching ancestor is always the best choice.
    NodeId at = _nodes[n].parent;
    for (qsizetype i = c.size() - 2; i >= 0; --i) {
        while (at != kNoNode && !matchesCompound(at, c[i])) at = _nodes[at].parent;
        if (at == kNoNode) return false;
        at = _nodes[at].parent;
    }
    return true;
}

bool HtmlDocument::matches(NodeId n, const Selector& selector) const {
    if (!selector.isValid()) return false;
    for (const ComplexSelector& c : selector.alternatives())
        if (matchesComplex(n, c)) return true;
    return false;
}

namespace {

enum class Step { into, over, stop };

// The nodes below `scope` in document order, on a stack rather than by recursion (the tree may be
// as deep as the page); `visit` says whether to go into a node's children, pass over them or stop.
template <typename Visit>
void walkBelow(const HtmlDocument& doc, NodeId scope, Visit visit) {
    const auto top = doc.children(scope);
    std::vector<NodeId> stack(top.rbegin(), top.rend());
    while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        const Step step = visit(n);
        if (step == Step::stop) return;
        if (step == Step::over) continue;
        const auto ch = doc.children(n);
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
}

}  // namespace

QList<NodeId> HtmlDocument::querySelectorAll(NodeId scope, const Selector& selector) const {
    QList<NodeId> found;
    if (!selector.isValid() || scope < 0) return found;
    walkBelow(*this, scope, [&](NodeId n) {
        if (!isElement(n)) return Step::over;
        if (matches(n, selector)) found.append(n);
        return Step::into;
    });
    return found;
}

NodeId HtmlDocument::querySelector(NodeId scope, const Selector& selector) const {
    NodeId found = kNoNode;
    if (!selector.isValid() || scope < 0) return found;
    walkBelow(*this, scope, [&](NodeId n) {
        if (!isElement(n)) return Step::over;
        if (!matches(n, selector)) return Step::into;
        found = n;
        return Step::stop;
    });
    return found;
}

QString HtmlDocument::textContent(NodeId n) const {
    QString out;
    if (n < 0) return out;
    if (_nodes[size_t(n)].kind == NodeKind::Text) return text(n);
    walkBelow(*this, n, [&](NodeId c) {
        if (_nodes[size_t(c)].kind == NodeKind::Text) out += text(c);
        return Step::into;
    });
    return out;
}

void HtmlDocument::serialize(NodeId start, bool includeSelf, QString& out) const {
    // Enter/exit walk: a negative entry closes the element -(id + 1).
    std::vector<NodeId> stack;
    auto pushChildren = [&](NodeId n) {
        const auto ch = children(n);
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    };
    if (includeSelf)
        stack.push_back(start);
    else
        pushChildren(start);
    while (!stack.empty()) {
        const NodeId e = stack.back();
        stack.pop_back();
        if (e < 0) {
            const NodeId n = -e - 1;
            if (n != start || includeSelf) out += QLatin1String("</") + name(n) + u'>';
            continue;
        }
        const Node& node = _nodes[size_t(e)];
        switch (node.kind) {
            case NodeKind::Text: {
                const NodeId p = node.parent;
                if (p != kNoNode && _nodes[size_t(p)].kind == NodeKind::Element && isRawText(name(p)))
                    out += text(e);
                else
                    escapeInto(out, text(e), false);
                break;
            }
            case NodeKind::Comment:
                out += QLatin1String("<!--") + text(e) + QLatin1String("-->");
                break;
            case NodeKind::Document:
                pushChildren(e);
                break;
            case NodeKind::Element: {
                out += u'<' + name(e);
                for (const auto& [k, v] : attributes(e)) {
                    out += u' ' + k + QLatin1String("=\"");
                    escapeInto(out, v, true);
                    out += u'"';
                }
                out += u'>';
                if (!isVoid(name(e))) {
                    stack.push_back(-(e + 1));
                    pushChildren(e);
                }
                break;
            }
        }
    }
}

QString HtmlDocument::outerHtml(NodeId n) const {
    QString out;
    if (n >= 0) serialize(n, _nodes[size_t(n)].kind != NodeKind::Document, out);
    return out;
}

QString HtmlDocument::innerHtml(NodeId n) const {
    QString out;
    if (n >= 0) serialize(n, false, out);
    return out;
}

void HtmlDocument::remove(NodeId n) {
    if (n <= 0) return;
    const NodeId p = _nodes[size_t(n)].parent;
    if (p == kNoNode) return;
    Node& parent = _nodes[size_t(p)];
    const auto run = _children.begin() + parent.firstChild;
    parent.childCount = int(std::remove(run, run + parent.childCount, n) - run);
    _nodes[size_t(n)].parent = kNoNode;
}

NodeId HtmlDocument::createElement(const QString& name, QList<std::pair<QString, QString>> attributes) {
    const NodeId id = add(NodeKind::Element, addString(name), 0);
    Node& node = _nodes[size_t(id)];
    node.firstAttribute = int(_attributes.size());
    node.attributeCount = int(attributes.size());
    for (auto& a : attributes) _attributes.push_back(std::move(a));
    return id;
}

NodeId HtmlDocument::createText(const QString& text) {
    return add(NodeKind::Text, 0, addString(text));
}

void HtmlDocument::appendChild(NodeId parent, NodeId child) {
    remove(child);
    _nodes[size_t(child)].parent = parent;
    const NodeId one[] = {child};
    insertChildren(parent, _nodes[size_t(parent)].childCount, one);
}

void HtmlDocument::replaceWith(NodeId n, const QList<NodeId>& replacements) {
    const NodeId p = _nodes[size_t(n)].parent;
    if (p == kNoNode) return;
    const auto ch = children(p);
    const auto it = std::find(ch.begin(), ch.end(), n);
    if (it == ch.end()) return;
    const int at = int(it - ch.begin());
    remove(n);
    for (NodeId r : replacements) _nodes[size_t(r)].parent = p;
    insertChildren(p, at, std::span<const NodeId>(replacements.constData(), size_t(replacements.size())));
}

}  // namespace tovik::html

#undef GUMBO
