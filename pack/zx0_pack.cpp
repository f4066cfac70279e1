#include "zx0_pack.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "allocate_bytes.h"

// The search. A state is a position in the input (the bytes made so far),
// the last offset and whether the last block was literals. Costs are in
// bits: literals of n bytes 1 + |g(n)| + 8n, a copy of n from the last
// offset 1 + |g(n)|, a copy of n from a new offset o 8 + |g(hi)| + |g(n-1)|
// (hi = (o-1) / 128 + 1), with |g(v)| = 2 floor(log2 v) + 1, the end marker
// 18, and the first block without its flag.
//
// Going through the input once, for each position p it finds:
//  - best[p], the cheapest way to make the first p bytes, whatever the
//    last offset: what a new-offset copy, or the end, follows;
//  - for each offset o a match ends at, the latest copy state with last
//    offset o (its cost, where it ends, and how it was made). Literals
//    that follow it, and then a copy from the last offset, are weighed from
//    it when the next match at offset o begins.
// A new-offset copy ending at p may start anywhere inside the match that
// ends there: the cheapest start is a range minimum of best[] plus the
// length's code, taken band by band (the code's size is the same over
// [2^b, 2^(b+1))) from a sparse table over the last 65536 positions.
// Literals ending at p are weighed the same way, from the cheapest copy
// state at each earlier position. So every offset and every length is
// tried, every literal run is, and the all-literal route is never lost.
//
// Offsets are found through the earlier positions of each byte value, so
// the time is about the number of (position, offset) pairs whose bytes are
// equal, within 32640 bytes back: about n * 128 on random bytes, up to
// n * 32640 on few byte values. Only the last pair of a match makes the
// offset's state exactly (the base of its next match); the others weigh
// what can be the cheapest at their position, so most cost a few loads.
// Inside a long run of one value, the pairs inside an earlier run of it
// are read a run at a time (Run, below): a run costs about the window once
// and its number of earlier runs at each byte, not its length times the
// window. Memory is about 24 bytes per input byte, 2.7 MB for the
// offsets, 2 x 8.4 MB for the two tables (smaller for small inputs: they
// are as long as the input), and 12 bytes a node: about one a position is
// kept, and the others are as many as the offsets' bases reach, which on
// random bytes, where each offset's copies from the last offset follow one
// another through its lone equal bytes, is about 1 KB per input byte.

namespace {

constexpr std::uint32_t largest_offset = 32640;
constexpr std::uint32_t longest_block = 65535;
constexpr std::uint64_t largest_input = std::uint64_t{1} << 26;  // keeps every cost below 2^30
constexpr std::int32_t infinite = 1 << 30;
constexpr std::uint32_t none = 0xFFFFFFFFu;

int gamma_bits(std::uint32_t v) { return 2 * std::bit_width(v) - 1; }

template <typename T>
std::unique_ptr<T[]> array_of(std::size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// A cost and the position it belongs to, in one number that orders by the
// cost first.
using Key = std::int64_t;
Key key_of(std::int32_t cost, std::uint32_t position) { return static_cast<Key>(cost) * (Key{1} << 32) + position; }
std::int32_t cost_of(Key key) { return static_cast<std::int32_t>(key >> 32); }
std::uint32_t position_of(Key key) { return static_cast<std::uint32_t>(key & 0xFFFFFFFFu); }
Key plus_bits(Key key, int bits) { return key + static_cast<Key>(bits) * (Key{1} << 32); }

// The smallest of the values at positions [l, r], for any range among the
// last `size` positions appended: a sparse table over a ring. Level j at a
// position holds the smallest of the 2^j values from it on.
struct WindowMin {
    std::unique_ptr<Key[]> levels;
    std::uint32_t size = 0;  // a power of two
    int level_count = 0;

    bool make(std::uint64_t positions) {
        size = static_cast<std::uint32_t>(std::bit_ceil(std::min<std::uint64_t>(positions, 65536)));
        level_count = std::bit_width(size);
        levels = array_of<Key>(std::size_t{size} * static_cast<std::size_t>(level_count));
        return levels != nullptr;
    }
    Key& at(int level, std::uint32_t position) const {
        return levels[std::size_t{size} * static_cast<std::size_t>(level) + (position & (size - 1))];
    }
    void append(std::uint32_t position, Key value) {
        at(0, position) = value;
        for (int level = 1; level < level_count && (std::uint32_t{1} << level) - 1 <= position; ++level) {
            const std::uint32_t from = position - (std::uint32_t{1} << level) + 1;
            at(level, from) = std::min(at(level - 1, from), at(level - 1, from + (std::uint32_t{1} << (level - 1))));
        }
    }
    Key min(std::uint32_t l, std::uint32_t r) const {
        const int level = std::bit_width(r - l + 1) - 1;
        return std::min(at(level, l), at(level, r - (std::uint32_t{1} << level) + 1));
    }
};

// A copy state kept for the way back: what ends at `position` with last
// offset `offset`. A copy from the last offset came after literals that
// followed `before`; a copy from a new offset (before is none) came after
// the cheapest way to make position - length bytes, best[] there.
struct Node {
    std::uint32_t position = 0;
    std::uint32_t before = none;
    std::uint16_t length = 0;  // 0: the start of the stream
    std::uint16_t offset = 0;  // with kept_bit once reached from a kept position
};

constexpr std::uint16_t kept_bit = 0x8000;      // above every offset
constexpr std::uint32_t kept_id = 0x80000000u;  // on the number of a node among the kept ones

// The nodes: those reached from a position's cheapest copy state, kept to
// the end, and the others, in the order they were made (a node's `before`
// is an older one). When the others' room is full, those that nothing
// reaches any more are dropped, those that came to be kept join the kept
// ones, and the rest slide down in order (collect() in Search, which knows
// what reaches them); the room doubles when more than half of it is still
// there.
struct NodePool {
    std::unique_ptr<Node[]> nodes;
    std::uint32_t capacity = 0;
    std::uint32_t used = 0;
    std::unique_ptr<Node[]> kept;
    std::uint32_t kept_capacity = 0;
    std::uint32_t kept_used = 0;

    Node& at(std::uint32_t id) const { return (id & kept_id) != 0 ? kept[id & ~kept_id] : nodes[id]; }
    static bool grow(std::unique_ptr<Node[]>& array, std::uint32_t& room, std::uint32_t used) {
        const std::uint32_t grown = room < 1024 ? 1024 : room * 2;
        std::unique_ptr<Node[]> more = array_of<Node>(grown);
        if (!more) {
            return false;
        }
        std::copy(array.get(), array.get() + used, more.get());
        array = std::move(more);
        room = grown;
        return true;
    }
    // The node among the kept ones, its new number; none when out of memory.
    std::uint32_t keep(Node node) {
        if (kept_used == kept_capacity && !grow(kept, kept_capacity, kept_used)) {
            return none;
        }
        node.offset = static_cast<std::uint16_t>(node.offset & ~kept_bit);
        kept[kept_used] = node;
        return kept_id | kept_used++;
    }
};

// Where each node that is not kept goes when they are moved: none for the
// ones that nothing reaches (while marking, 0 for one an offset reaches).
struct Reached {
    std::unique_ptr<std::uint32_t[]> to;

    bool make(const NodePool& pool) {
        to = array_of<std::uint32_t>(std::size_t{pool.used} + 1);
        if (!to) {
            return false;
        }
        std::fill(to.get(), to.get() + pool.used + 1, none);
        return true;
    }
    // Marks `id` and the nodes it comes after, back to a kept one or one
    // already marked.
    void mark(const NodePool& pool, std::uint32_t id) {
        while (id != none && (id & kept_id) == 0 && (pool.nodes[id].offset & kept_bit) == 0 && to[id] == none) {
            to[id] = 0;
            id = pool.nodes[id].before;
        }
    }
    std::uint32_t moved(std::uint32_t id) const { return id == none || (id & kept_id) != 0 ? id : to[id]; }
};

// A copy state kept by an offset: its cost, where it ends (none: no state),
// its length (0: the start of the stream), and whether it is a copy from
// the last offset, after literals that follow the offset's base.
struct CopyState {
    std::int32_t cost = 0;
    std::uint32_t position = none;
    std::uint32_t length = 0;
    bool from_last = false;
};

// What the search reads of one offset at each pair of equal bytes: where
// the match at it that ends at the position being made began, the cost of
// the base of a copy from the last offset inside that match with the
// literals up to its start (infinite: no base), and the copy state with
// this offset where its last match ended, made a node only when a later
// block needs it.
struct OffsetState {
    std::uint32_t match_start = 0;
    std::int32_t base_cost = infinite;
    CopyState latest;  // from the last offset: its literals follow OffsetBase::state
    std::uint32_t latest_node = none;
};

// The base of an offset's copies from the last offset inside its current
// match: the copy state the literals before the match follow, and its own
// base if it too is a copy from the last offset. Read only where a match
// begins, or where a block made from it is kept.
struct OffsetBase {
    CopyState state;
    std::uint32_t before = none;  // if state.from_last: the node its literals follow (held)
    std::uint32_t node = none;    // `state` as a node (held), once one is needed
};

struct Search {
    std::uint32_t n = 0;
    std::uint32_t window = 0;  // the largest offset that can occur
    const std::uint8_t* input = nullptr;
    std::unique_ptr<std::int32_t[]> best;
    std::unique_ptr<std::uint32_t[]> copy_node;      // the cheapest copy state at each position, or none
    std::unique_ptr<std::uint32_t[]> literals_from;  // where best[] is literals: their start, else none
    std::uint32_t kept = 0;                          // the positions whose copy_node is set
    std::uint32_t moved_from = 0;                    // copy_node below it is among the kept nodes
    // The positions of each byte value in order, one value after another,
    // and where each position is in that list: the earlier positions of a
    // byte's value are the ones before it there, read in a row.
    std::unique_ptr<std::uint32_t[]> by_value;
    std::unique_ptr<std::uint32_t[]> place;
    std::unique_ptr<std::uint32_t[]> run_start;  // where the run of each position's value begins
    std::uint32_t value_begin[256] = {};         // where each value's positions begin in by_value
    std::unique_ptr<OffsetState[]> offsets;
    std::unique_ptr<OffsetBase[]> bases;
    WindowMin best_min;  // best[q]
    WindowMin copy_min;  // the cheapest copy state at q, minus 8q
    NodePool pool;
    bool out_of_memory = false;

    // Drops the nodes that are neither kept nor reached from an offset,
    // moves those that came to be kept to the kept ones, and slides the
    // rest down.
    bool collect() {
        Reached reached;
        if (!reached.make(pool)) {
            return false;
        }
        for (std::uint32_t o = 1; o <= window; ++o) {
            reached.mark(pool, offsets[o].latest_node);
            reached.mark(pool, bases[o].node);
            reached.mark(pool, bases[o].before);
        }
        std::uint32_t to = 0;
        for (std::uint32_t id = 0; id < pool.used; ++id) {
            Node node = pool.nodes[id];
            node.before = reached.moved(node.before);  // an older node, moved already
            if ((node.offset & kept_bit) != 0) {
                if ((reached.to[id] = pool.keep(node)) == none) {
                    return false;
                }
            } else if (reached.to[id] != none) {
                reached.to[id] = to;
                pool.nodes[to++] = node;
            }
        }
        pool.used = to;
        move_roots(reached);
        return true;
    }
    // What reaches the nodes, after they moved.
    void move_roots(const Reached& reached) {
        for (std::uint32_t q = moved_from; q < kept; ++q) {
            copy_node[q] = reached.moved(copy_node[q]);
        }
        moved_from = kept;
        for (std::uint32_t o = 1; o <= window; ++o) {
            offsets[o].latest_node = reached.moved(offsets[o].latest_node);
            bases[o].node = reached.moved(bases[o].node);
            bases[o].before = reached.moved(bases[o].before);
        }
    }
    // Room for one more node; its number, or none when out of memory.
    std::uint32_t take() {
        if (pool.used == pool.capacity) {
            if (pool.capacity > 0 && !collect()) {
                out_of_memory = true;
                return none;
            }
            if (2 * pool.used >= pool.capacity && !NodePool::grow(pool.nodes, pool.capacity, pool.used)) {
                out_of_memory = true;
                return none;
            }
        }
        return pool.used++;
    }
    // The base of offset o as a node.
    std::uint32_t node_of_base(std::uint32_t o) {
        if (bases[o].node == none) {
            const std::uint32_t id = take();
            if (id == none) {
                return none;
            }
            const OffsetBase& base = bases[o];  // read after take(), which may move nodes
            pool.nodes[id] = Node{base.state.position, base.state.from_last ? base.before : none,
                                  static_cast<std::uint16_t>(base.state.length), static_cast<std::uint16_t>(o)};
            bases[o].node = id;
        }
        return bases[o].node;
    }
    // A node of `state`, a copy state with last offset o whose copy from the
    // last offset (if it is one) follows the offset's base.
    std::uint32_t node_of(CopyState state, std::uint32_t o) {
        if (state.from_last && node_of_base(o) == none) {
            return none;
        }
        const std::uint32_t id = take();
        if (id == none) {
            return none;
        }
        pool.nodes[id] = Node{state.position, state.from_last ? bases[o].node : none,
                              static_cast<std::uint16_t>(state.length), static_cast<std::uint16_t>(o)};
        return id;
    }
    // The latest copy state of offset o as a node, kept with it.
    std::uint32_t node_of_latest(std::uint32_t o) {
        if (offsets[o].latest_node == none) {
            const std::uint32_t id = node_of(offsets[o].latest, o);
            offsets[o].latest_node = id;
        }
        return offsets[o].latest_node;
    }
};

bool make_search(Search& s, const std::uint8_t* input, std::uint32_t n) {
    s.n = n;
    s.window = std::min(largest_offset, n);
    s.best = array_of<std::int32_t>(std::size_t{n} + 1);
    s.copy_node = array_of<std::uint32_t>(std::size_t{n} + 1);
    s.literals_from = array_of<std::uint32_t>(std::size_t{n} + 1);
    s.by_value = array_of<std::uint32_t>(n);
    s.place = array_of<std::uint32_t>(n);
    s.run_start = array_of<std::uint32_t>(n);
    s.offsets = array_of<OffsetState>(std::size_t{s.window} + 2);
    s.bases = array_of<OffsetBase>(std::size_t{s.window} + 2);
    if (!s.best || !s.copy_node || !s.literals_from || !s.by_value || !s.place || !s.run_start || !s.offsets ||
        !s.bases || !s.best_min.make(std::uint64_t{n} + 1) || !s.copy_min.make(std::uint64_t{n} + 1)) {
        return false;
    }
    std::uint32_t first[257] = {};
    for (std::uint32_t i = 0; i < n; ++i) {
        ++first[input[i] + 1];
    }
    for (int value = 0; value < 256; ++value) {
        first[value + 1] += first[value];
    }
    std::copy(first, first + 256, s.value_begin);
    for (std::uint32_t i = 0; i < n; ++i) {
        s.run_start[i] = i > 0 && input[i] == input[i - 1] ? s.run_start[i - 1] : i;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        s.place[i] = first[input[i]]++;
        s.by_value[s.place[i]] = i;
    }
    s.input = input;
    // The start: a copy-like state at position 0 with last offset 1, which
    // literals follow without a flag (cost -1 makes up for it).
    const std::uint32_t start = s.pool.keep(Node{0, none, 0, 1});
    if (start == none) {
        return false;
    }
    s.copy_node[0] = start;
    s.kept = 1;
    s.literals_from[0] = none;
    s.best[0] = -1;
    s.offsets[1].latest = CopyState{-1, 0, 0, false};
    s.offsets[1].latest_node = start;
    s.best_min.append(0, key_of(-1, 0));
    s.copy_min.append(0, key_of(-1, 0));
    return true;
}

// The cheapest start of a new-offset copy ending at p of 2 to `longest`
// bytes: min over k of best[p-k] + |g(k-1)|, with p - k in the key. Bands
// wholly inside are kept from one call to the next at the same p.
struct CopyStarts {
    const WindowMin* best_min = nullptr;
    std::uint32_t p = 0;
    int bands = 0;  // bands of k-1 below `bands` are in `below`
    Key below[18] = {};

    Key cheapest(std::uint32_t longest) {
        const int band = std::bit_width(longest - 1) - 1;  // of longest - 1
        while (bands < band) {
            // k - 1 in [2^b, 2^(b+1)): p - k in [p - 2^(b+1), p - 2^b - 1]
            const std::uint32_t low = std::uint32_t{1} << bands;
            const Key whole = plus_bits(best_min->min(p - 2 * low, p - low - 1), 2 * bands + 1);
            below[bands + 1] = std::min(below[bands], whole);
            ++bands;
        }
        const std::uint32_t low = std::uint32_t{1} << band;
        const Key part = plus_bits(best_min->min(p - longest, p - low - 1), 2 * band + 1);
        return std::min(below[band], part);
    }
};

// A match at o begins at i: literals from the latest copy state with this
// offset up to here may come before a copy from the last offset inside it,
// if that state is near enough; if not, no later match at o can use it
// either. The old base goes (a node made of it stays while it is held).
bool begin_match(Search& s, std::uint32_t o, std::uint32_t i) {
    OffsetState& state = s.offsets[o];
    const CopyState& latest = state.latest;
    const bool near = latest.position != none && latest.position < i && i - latest.position <= longest_block;
    std::uint32_t before = none;
    if (near && latest.from_last && (before = s.node_of_base(o)) == none) {
        return false;
    }
    if (near) {
        const std::uint32_t run = i - latest.position;
        state.base_cost = latest.cost + 1 + gamma_bits(run) + 8 * static_cast<std::int32_t>(run);
        s.bases[o] = OffsetBase{latest, before, state.latest_node};
    } else {
        state.base_cost = infinite;
        s.bases[o] = OffsetBase{};
    }
    state.latest = CopyState{};
    state.latest_node = none;
    state.match_start = i;
    return true;
}

// The largest offset whose high part costs as many bits as that of o.
std::uint32_t class_last(std::uint32_t o) {
    const int band = std::bit_width((o - 1) / 128 + 1);  // hi in [2^(band-1), 2^band)
    return ((std::uint32_t{1} << band) - 1) * 128;
}

// The longest match so far among the offsets read at a position that
// share the cost of their high part (the offsets are read in order, so one
// such class after another): a later offset of the class whose match is no
// longer cannot make a new-offset copy cheaper than that one's.
struct ClassRecord {
    std::uint32_t last = 0;  // the class's largest offset
    std::uint32_t longest = 0;

    bool longer(std::uint32_t o, std::uint32_t length) {
        if (o > last) {
            last = class_last(o);
            longest = 0;
        }
        if (length <= longest) {
            return false;
        }
        longest = length;
        return true;
    }
};

struct Cheapest {
    std::int32_t cost = infinite;
    std::uint32_t offset = 0;  // 0: none
    CopyState state;
};

// The cheapest new-offset copy at o of 2 to `length` bytes ending at p.
CopyState new_copy(CopyStarts& starts, std::uint32_t o, std::uint32_t length) {
    const Key start = starts.cheapest(std::min(length, longest_block));
    const std::int32_t cost = cost_of(start) + 8 + gamma_bits((o - 1) / 128 + 1);
    return CopyState{cost, starts.p, starts.p - position_of(start), false};
}

// The copy state at p with last offset o, inside the match at o that ends
// there: from the last offset, the whole match after its base's literals,
// or from a new offset, the cheapest start inside the match. Where the
// match ends at p that state is made exactly, and becomes the offset's
// latest (unless neither can be made): the base of its next match. Inside
// the match only a state that can be the cheapest at p is: the new-offset
// copy is weighed only where the match is longer than those of the smaller
// offsets of its class, which win a tie.
CopyState copy_state(OffsetState& state, CopyStarts& starts, ClassRecord& record, std::uint32_t o, bool ends) {
    const std::uint32_t p = starts.p;
    const std::uint32_t length = p - state.match_start;
    CopyState made{infinite, p, 0, false};
    if (state.base_cost < infinite && length <= longest_block) {
        made = CopyState{state.base_cost + 1 + gamma_bits(length), p, length, true};
    }
    if (length >= 2 && (record.longer(o, length) || ends)) {
        const CopyState copy = new_copy(starts, o, length);
        if (copy.cost < made.cost) {
            made = copy;
        }
    }
    if (ends && made.cost < infinite) {
        state.latest_node = none;
        state.latest = made;
    }
    return made;
}

// Inside a long run of one byte value, most pairs of equal bytes are inside
// an earlier run of that value too: the match at such an offset goes on
// through both runs, and its copy states change only at a few places. Those
// pairs are not read one by one (in a run of r bytes they would be about r
// times the window): the new-offset copy is weighed only at the offsets
// that can be the longest of their class, and the copies from the last
// offset are kept in a heap, each good up to where its length code grows
// or the offset leaves the run.
constexpr std::uint32_t long_run = 16;

// A copy from the last offset at an offset inside the run: its cost, good
// up to byte `last`, while the offset stays inside up to byte `leaves`.
struct RunCopy {
    std::int32_t cost = 0;
    std::uint32_t offset = 0;
    std::uint32_t last = 0;
    std::uint32_t leaves = 0;
};

bool costlier(const RunCopy& a, const RunCopy& b) { return a.cost != b.cost ? a.cost > b.cost : a.offset > b.offset; }

// The run of the byte being read, [start, end), and the copies from the
// last offset at the offsets inside it, the cheapest on top. A copy stays
// until it comes to the top after its offset has left (and maybe come back
// inside with another match); when the heap is full those are dropped, and
// at most one copy an offset is left.
struct Run {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::unique_ptr<RunCopy[]> heap;
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
};

// Puts in the copy from the last offset at o inside the run at byte i, if
// it has a base and is not too long.
void add_run_copy(Run& run, const OffsetState& state, std::uint32_t o, std::uint32_t i, std::uint32_t leaves) {
    const std::uint32_t length = i + 1 - state.match_start;
    if (state.base_cost >= infinite || length > longest_block) {
        return;
    }
    const std::uint32_t band_last = state.match_start + (std::uint32_t{2} << (std::bit_width(length) - 1)) - 2;
    const std::uint32_t last = std::min({band_last, state.match_start + longest_block - 1, leaves});
    if (run.size == run.capacity) {
        RunCopy* const kept = std::remove_if(run.heap.get(), run.heap.get() + run.size,
                                             [i](const RunCopy& copy) { return copy.last < i && copy.leaves < i; });
        run.size = static_cast<std::uint32_t>(kept - run.heap.get());
        std::make_heap(run.heap.get(), run.heap.get() + run.size, costlier);
    }
    run.heap[run.size++] = RunCopy{state.base_cost + 1 + gamma_bits(length), o, last, leaves};
    std::push_heap(run.heap.get(), run.heap.get() + run.size, costlier);
}

// The cheapest copy from the last offset inside the run at byte i, once
// the ones no longer good are renewed or dropped; null if none.
const RunCopy* cheapest_run_copy(Run& run, const Search& s, std::uint32_t i) {
    while (run.size > 0 && run.heap[0].last < i) {
        const RunCopy old = run.heap[0];
        std::pop_heap(run.heap.get(), run.heap.get() + run.size, costlier);
        --run.size;
        if (i <= old.leaves) {
            add_run_copy(run, s.offsets[old.offset], old.offset, i, old.leaves);
        }
    }
    return run.size > 0 ? &run.heap[0] : nullptr;
}

// The new-offset copy at o, inside its match, if that match is the
// longest of its class so far: a candidate for the cheapest.
void weigh_new_copy(const Search& s, CopyStarts& starts, ClassRecord& record, Cheapest& cheapest, std::uint32_t o) {
    const std::uint32_t length = starts.p - s.offsets[o].match_start;
    if (record.longer(o, length)) {
        const CopyState copy = new_copy(starts, o, length);
        if (copy.cost < cheapest.cost) {
            cheapest = Cheapest{copy.cost, o, copy};
        }
    }
}

// The pairs at offsets low to high at byte i, inside the run and inside
// an earlier run of its value, [from, from_end): each goes on from i - 1
// and on to i + 1. Those that come inside here go in the heap (all of them
// at the run's second byte, else the one whose match began at i - 1). The
// new-offset copy is weighed at the first offset of each class and at the
// one whose runs are in line, whose match may begin before both runs: the
// matches of the others are no longer than those of smaller offsets.
void inside_pairs(Search& s, CopyStarts& starts, Run& run, ClassRecord& record, Cheapest& cheapest, std::uint32_t i,
                  std::uint32_t low, std::uint32_t high, std::uint32_t from, std::uint32_t from_end) {
    const auto leaves = [&](std::uint32_t o) { return std::min(from_end - 2 + o, run.end - 2); };
    if (i == run.start + 1) {
        for (std::uint32_t o = low; o <= high; ++o) {
            add_run_copy(run, s.offsets[o], o, i, leaves(o));
        }
    } else if (high == i - from - 1) {
        add_run_copy(run, s.offsets[high], high, i, leaves(high));
    }
    const std::uint32_t in_line = run.start - from;
    for (std::uint32_t o = low; o <= high;) {
        const std::uint32_t last = std::min(class_last(o), high);
        weigh_new_copy(s, starts, record, cheapest, o);
        if (in_line > o && in_line <= last) {
            weigh_new_copy(s, starts, record, cheapest, in_line);
        }
        o = last + 1;
    }
}

// The copy states at p = i + 1 at every offset whose bytes equal input[i],
// found through the earlier positions of its value: the cheapest, the
// first offset on a tie. A match at o goes on from i - 1 where the bytes
// before are equal too, and ends at p where the bytes after are not. Inside
// a long run, the pairs inside an earlier run are read a run at a time.
Cheapest copy_states_at(Search& s, CopyStarts& starts, Run& run, std::uint32_t i) {
    Cheapest cheapest;
    ClassRecord record;
    const std::uint8_t* input = s.input;
    const std::uint8_t value = input[i];
    const bool at_end = i + 1 == s.n;
    const bool inside = run.end - run.start >= long_run && i > run.start && i + 1 < run.end;
    for (std::uint32_t at = s.place[i]; at-- > s.value_begin[value];) {
        const std::uint32_t j = s.by_value[at];
        const std::uint32_t o = i - j;
        if (o > s.window) {
            break;
        }
        if (inside && j > 0 && input[j - 1] == value && input[j + 1] == value) {
            const std::uint32_t from = s.run_start[j];
            const std::uint32_t high = std::min(i - from - 1, s.window);
            inside_pairs(s, starts, run, record, cheapest, i, o, high, from, j + 1 == i ? run.end : j + 2);
            at -= high - o;
            continue;
        }
        OffsetState& state = s.offsets[o];
        if ((j == 0 || input[j - 1] != input[i - 1]) && !begin_match(s, o, i)) {
            break;
        }
        const bool ends = at_end || input[j + 1] != input[i + 1];
        const CopyState made = copy_state(state, starts, record, o, ends);
        if (made.cost < cheapest.cost) {
            cheapest = Cheapest{made.cost, o, made};
        }
    }
    const RunCopy* copy = inside ? cheapest_run_copy(run, s, i) : nullptr;
    if (copy != nullptr &&
        (copy->cost < cheapest.cost || (copy->cost == cheapest.cost && copy->offset <= cheapest.offset))) {
        const std::uint32_t length = i + 1 - s.offsets[copy->offset].match_start;
        cheapest = Cheapest{copy->cost, copy->offset, CopyState{copy->cost, i + 1, length, true}};
    }
    return cheapest;
}

// Literals ending at p, after the cheapest copy state at q: band b holds
// the runs of 2^b to 2^(b+1) - 1 bytes. The cheapest, with q in the key.
Key literals_at(const Search& s, std::uint32_t p) {
    Key literals = key_of(infinite, 0);
    for (int band = 0; band < 16 && (std::uint32_t{1} << band) <= p; ++band) {
        const std::uint32_t shortest = std::uint32_t{1} << band;
        const std::uint32_t longest = std::min({2 * shortest - 1, p, longest_block});
        const Key from = s.copy_min.min(p - longest, p - shortest);
        if (cost_of(from) < infinite) {
            literals = std::min(literals, plus_bits(from, 8 * static_cast<std::int32_t>(p) + 1 + 2 * band + 1));
        }
    }
    return literals;
}

// Keeps what p is made from: the cheapest copy state there as a node, and
// best[p], the cheaper of that and the literals; and both range tables.
bool keep_position(Search& s, std::uint32_t p, Cheapest copy, Key literals) {
    s.copy_node[p] = none;
    if (copy.offset != 0) {
        const OffsetState& state = s.offsets[copy.offset];
        const std::uint32_t node =
            state.latest.position == p ? s.node_of_latest(copy.offset) : s.node_of(copy.state, copy.offset);
        if (node == none) {
            return false;
        }
        s.copy_node[p] = node;
        for (std::uint32_t id = node; id != none && (id & kept_id) == 0 && (s.pool.nodes[id].offset & kept_bit) == 0;
             id = s.pool.nodes[id].before) {
            s.pool.nodes[id].offset |= kept_bit;
        }
    }
    s.kept = p + 1;
    if (cost_of(literals) < copy.cost) {
        s.best[p] = cost_of(literals);
        s.literals_from[p] = position_of(literals);
    } else {
        s.best[p] = copy.cost;
        s.literals_from[p] = none;
    }
    s.best_min.append(p, key_of(s.best[p], p));
    s.copy_min.append(p, key_of(copy.cost < infinite ? copy.cost - 8 * static_cast<std::int32_t>(p) : infinite, p));
    return true;
}

void search(Search& s) {
    CopyStarts starts;
    starts.best_min = &s.best_min;
    starts.below[0] = key_of(infinite, 0);
    Run run;
    run.capacity = 2 * (s.window + 1);
    run.heap = array_of<RunCopy>(run.capacity);
    if (!run.heap) {
        s.out_of_memory = true;
        return;
    }
    for (std::uint32_t i = 0; i < s.n; ++i) {
        if (i == 0 || s.input[i] != s.input[i - 1]) {
            run.start = i;
            for (run.end = i + 1; run.end < s.n && s.input[run.end] == s.input[i];) {
                ++run.end;
            }
            run.size = 0;
        }
        const std::uint32_t p = i + 1;
        starts.p = p;
        starts.bands = 0;
        const Cheapest copy = copy_states_at(s, starts, run, i);
        if (s.out_of_memory || !keep_position(s, p, copy, literals_at(s, p))) {
            return;
        }
    }
}

enum class BlockKind : std::uint8_t { literals, copy_last, copy_new };

struct Block {
    std::uint32_t start = 0;  // in the input
    std::uint32_t length = 0;
    std::uint16_t offset = 0;
    BlockKind kind = BlockKind::literals;
};

// Calls `add` on the blocks of the cheapest stream, last first.
template <typename Add>
void walk_back(const Search& s, Add&& add) {
    std::uint32_t p = s.n;
    for (;;) {
        // The cheapest way to make p bytes: literals after a copy state, or
        // a copy state.
        std::uint32_t id = s.copy_node[p];
        if (s.literals_from[p] != none) {
            const std::uint32_t q = s.literals_from[p];
            add(Block{q, p - q, 0, BlockKind::literals});
            id = s.copy_node[q];
        }
        // Copies from the last offset, each after its literals, back to a
        // new-offset copy or the start.
        for (;;) {
            const Node& node = s.pool.at(id);
            if (node.length == 0) {
                return;
            }
            const std::uint32_t start = node.position - node.length;
            const auto offset = static_cast<std::uint16_t>(node.offset & ~kept_bit);
            if (node.before == none) {
                add(Block{start, node.length, offset, BlockKind::copy_new});
                p = start;
                break;
            }
            add(Block{start, node.length, offset, BlockKind::copy_last});
            const Node& before = s.pool.at(node.before);
            add(Block{before.position, start - before.position, 0, BlockKind::literals});
            id = node.before;
        }
    }
}

std::uint64_t block_bits(const Block& block) {
    switch (block.kind) {
    case BlockKind::literals:
        return 1 + gamma_bits(block.length) + 8 * std::uint64_t{block.length};
    case BlockKind::copy_last:
        return 1 + gamma_bits(block.length);
    case BlockKind::copy_new:
        return 8 + gamma_bits((block.offset - 1u) / 128 + 1) + gamma_bits(block.length - 1);
    }
    return 0;
}

// Bits in bit bytes, from bit 7 down, each bit byte put in where its first
// bit is needed; data bytes in order between them.
struct BitWriter {
    std::uint8_t* out = nullptr;
    std::size_t size = 0;
    std::size_t bit_byte = 0;
    unsigned mask = 0;

    void byte(std::uint8_t value) { out[size++] = value; }
    void bit(unsigned value) {
        if (mask == 0) {
            bit_byte = size;
            out[size++] = 0;
            mask = 0x80;
        }
        if (value != 0) {
            out[bit_byte] = static_cast<std::uint8_t>(out[bit_byte] | mask);
        }
        mask >>= 1;
    }
    // The data bits after the leading 1, each after a flag 0, from the top,
    // then the stop flag 1; from bit `from` down (the top one first).
    void gamma_tail(std::uint32_t v, int from, unsigned invert) {
        for (int b = from; b >= 0; --b) {
            bit(0);
            bit((v >> b & 1u) ^ invert);
        }
        bit(1);
    }
    void gamma(std::uint32_t v, unsigned invert) { gamma_tail(v, std::bit_width(v) - 2, invert); }
};

void write_block(BitWriter& w, const Block& block, const std::uint8_t* input, bool first) {
    switch (block.kind) {
    case BlockKind::literals:
        if (!first) {
            w.bit(0);
        }
        w.gamma(block.length, 0);
        std::memcpy(w.out + w.size, input + block.start, block.length);
        w.size += block.length;
        return;
    case BlockKind::copy_last:
        w.bit(0);
        w.gamma(block.length, 0);
        return;
    case BlockKind::copy_new: {
        w.bit(1);
        w.gamma((block.offset - 1u) / 128 + 1, 1);
        // The low byte holds the length code's first bit in its bit 0: the
        // stop flag for a length of 2, else a flag 0.
        const std::uint32_t v = block.length - 1;
        const unsigned low = 127 - (block.offset - 1u) % 128;
        w.byte(static_cast<std::uint8_t>(low << 1 | (v == 1 ? 1u : 0u)));
        if (v > 1) {
            const int top = std::bit_width(v) - 2;
            w.bit(v >> top & 1u);
            w.gamma_tail(v, top - 1, 0);
        }
        return;
    }
    }
}

// The stream when no way within the block lengths exists: one literal
// block of the whole input (no copy of 2 or more bytes is found in any
// 65535 bytes). Every ZX0 decoder takes it; a Z80 routine counting in 16
// bits does not.
bool write_all_literals(ByteSpan input, ByteBuffer& packed) {
    const std::uint64_t bits = gamma_bits(static_cast<std::uint32_t>(input.size)) + 8 * std::uint64_t{input.size} + 18;
    if (!allocate_bytes(packed, (bits + 7) / 8)) {
        return false;
    }
    std::memset(packed.data.get(), 0, packed.size);
    BitWriter w{packed.data.get()};
    write_block(w, Block{0, static_cast<std::uint32_t>(input.size), 0, BlockKind::literals}, input.data, true);
    w.bit(1);
    w.gamma(256, 1);
    return true;
}

}  // namespace

bool zx0_pack(ByteSpan input, ByteBuffer& packed) {
    packed = {};
    if (input.size == 0) {
        return true;
    }
    if (input.size > largest_input) {
        return false;
    }
    const auto n = static_cast<std::uint32_t>(input.size);
    Search s;
    if (!make_search(s, input.data, n)) {
        return false;
    }
    search(s);
    if (s.out_of_memory) {
        return false;
    }
    if (s.best[n] >= infinite) {
        return write_all_literals(input, packed);
    }
    std::uint64_t count = 0;
    std::uint64_t bits = 18 - 1;  // the end marker; the first block has no flag
    walk_back(s, [&](const Block& block) {
        ++count;
        bits += block_bits(block);
    });
    std::unique_ptr<Block[]> blocks = array_of<Block>(static_cast<std::size_t>(count));
    if (!blocks || !allocate_bytes(packed, (bits + 7) / 8)) {
        packed = {};
        return false;
    }
    std::uint64_t at = count;
    walk_back(s, [&](const Block& block) { blocks[--at] = block; });
    std::memset(packed.data.get(), 0, packed.size);
    BitWriter w{packed.data.get()};
    for (std::uint64_t b = 0; b < count; ++b) {
        write_block(w, blocks[b], input.data, b == 0);
    }
    w.bit(1);
    w.gamma(256, 1);
    return true;
}
