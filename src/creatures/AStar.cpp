#include "creatures/AStar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "world/BlockFacts.h"
#include "world/BlockGrid.h"
#include "world/World.h"

namespace {

using Cell = AStar::Cell;

// Whether a creature can stand on a block of this id, from the block facts, looked up once.
// The outside of the grid reads as dirt, which bears nobody.
const std::array<bool, 256> kBears = [] {
    std::array<bool, 256> bears{};
    for (int id = 0; id < 256; ++id) bears[id] = blocks::Facts(static_cast<uint8_t>(id)).standable;
    return bears;
}();

bool Bears(int id) { return kBears[static_cast<uint8_t>(id)]; }

int StepCost(Cell from, Cell to) {
    const int dy = std::abs(to.y - from.y);
    return dy == 0 ? 1 : dy + 1;
}

// The ids of column (x, z) from y - 3 to y + 2, the six cells one move along an axis looks at.
struct Column {
    int v[6];
    int at(int dy) const { return v[dy + 3]; }
};

Column ReadColumn(const BlockGrid& grid, int x, int y, int z) {
    Column c;
    if (grid.Contains(x, y - 3, z) && grid.Contains(x, y + 2, z)) {
        const uint8_t* p = grid.data() + grid.Index(x, y - 3, z);
        const int stride = grid.width();
        for (int i = 0; i < 6; ++i) c.v[i] = p[i * stride];
        return c;
    }
    for (int i = 0; i < 6; ++i) c.v[i] = AStar::GetGridValue(grid, x, y - 3 + i, z);
    return c;
}

// One cell's search state. The table below hands these out densely, so a predecessor or a heap
// entry is an index, and the table can grow without moving anyone's links.
struct Node {
    Cell cell;
    int g = 0;
    int parent = -1;
    int heapPos = -1;  // -1: not in the open list
    uint32_t order = 0;  // when it was last appended to the open list
};

// Cell -> node, open addressing over stamped slots: a new search only bumps the stamp.
class NodeTable {
public:
    void Begin() {
        nodes_.clear();
        if (slots_.empty()) Resize(1u << 12);
        if (++stamp_ == 0) ClearSlots();
    }

    // The node of `c`, created when absent (`created` tells which).
    int Lookup(Cell c, bool& created) {
        if ((nodes_.size() + 1) * 2 > slots_.size()) Resize(slots_.size() * 2);
        for (std::size_t i = Hash(c);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = {stamp_, static_cast<int>(nodes_.size())};
                nodes_.push_back(Node{c});
                created = true;
                return s.node;
            }
            if (nodes_[s.node].cell == c) {
                created = false;
                return s.node;
            }
        }
    }

    Node& operator[](int i) { return nodes_[i]; }

private:
    struct Slot {
        uint32_t stamp = 0;
        int node = 0;
    };

    std::size_t Hash(Cell c) const {
        const uint64_t packed = (uint64_t(uint32_t(c.x)) << 42) ^ (uint64_t(uint32_t(c.y)) << 21) ^ uint32_t(c.z);
        return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    void ClearSlots() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        stamp_ = 1;
    }

    void Resize(std::size_t count) {
        slots_.assign(count, Slot{});
        mask_ = count - 1;
        stamp_ = 1;
        for (int n = 0; n < static_cast<int>(nodes_.size()); ++n) {
            std::size_t i = Hash(nodes_[n].cell);
            while (slots_[i].stamp == stamp_) i = (i + 1) & mask_;
            slots_[i] = {stamp_, n};
        }
    }

    std::vector<Slot> slots_;
    std::vector<Node> nodes_;
    std::size_t mask_ = 0;
    uint32_t stamp_ = 0;
};

// The open list as a binary min-heap on (f, append order): the plain list's choice of the
// first-appended among the smallest f, found without a scan.
class OpenHeap {
public:
    explicit OpenHeap(NodeTable& nodes) : nodes_(nodes) {}

    void Clear() { heap_.clear(); }
    bool empty() const { return heap_.empty(); }

    void Push(int node, uint64_t key) {
        heap_.push_back({key, node});
        SiftUp(heap_.size() - 1);
    }
    // Lowers the key of a node already in the heap.
    void Lower(int node, uint64_t key) {
        const std::size_t i = static_cast<std::size_t>(nodes_[node].heapPos);
        heap_[i].key = key;
        SiftUp(i);
    }
    int PopMin() {
        const int top = heap_.front().node;
        nodes_[top].heapPos = -1;
        const Entry last = heap_.back();
        heap_.pop_back();
        if (!heap_.empty()) {
            heap_.front() = last;
            SiftDown(0);
        }
        return top;
    }

private:
    struct Entry {
        uint64_t key;
        int node;
    };

    void Place(std::size_t i, Entry e) {
        heap_[i] = e;
        nodes_[e.node].heapPos = static_cast<int>(i);
    }
    void SiftUp(std::size_t i) {
        const Entry e = heap_[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (heap_[parent].key <= e.key) break;
            Place(i, heap_[parent]);
            i = parent;
        }
        Place(i, e);
    }
    void SiftDown(std::size_t i) {
        const Entry e = heap_[i];
        const std::size_t n = heap_.size();
        for (;;) {
            std::size_t child = 2 * i + 1;
            if (child >= n) break;
            if (child + 1 < n && heap_[child + 1].key < heap_[child].key) ++child;
            if (e.key <= heap_[child].key) break;
            Place(i, heap_[child]);
            i = child;
        }
        Place(i, e);
    }

    NodeTable& nodes_;
    std::vector<Entry> heap_;
};

uint64_t OpenKey(int f, uint32_t order) { return (uint64_t(uint32_t(f)) << 32) | order; }

// Per-thread search state, kept between searches so that a search allocates nothing.
struct SearchState {
    NodeTable nodes;
    OpenHeap open{nodes};
};

AStar::Path Reconstruct(NodeTable& nodes, int last) {
    AStar::Path path;
    for (int n = last; n >= 0; n = nodes[n].parent) path.push_back(nodes[n].cell);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

const BlockGrid* AStar::grid() {
    World* world = World::currentWorld.get();
    return world ? world->world.get() : nullptr;
}

int AStar::GetGridValue(const BlockGrid& grid, int x, int y, int z) {
    return grid.Contains(x, y, z) ? grid.data()[grid.Index(x, y, z)] : 1;
}

bool AStar::CanStand(const BlockGrid& grid, Cell pos) {
    return GetGridValue(grid, pos.x, pos.y, pos.z) == 0 && GetGridValue(grid, pos.x, pos.y + 1, pos.z) == 0 &&
           Bears(GetGridValue(grid, pos.x, pos.y - 1, pos.z));
}

AStar::Neighbors AStar::GetNeighbors(const BlockGrid& grid, Cell current) {
    static constexpr int kDx[4] = {1, -1, 0, 0};
    static constexpr int kDz[4] = {0, 0, 1, -1};
    static constexpr int kClimbOrder[4] = {2, 3, 0, 1};  // the table lists climbs z+, z-, x+, x-

    Neighbors out;
    bool climbs[4];
    // Along one axis at most one of the four moves passes: a level move needs a solid cell
    // where the drops need air, and a climb needs a solid front cell where the others need air.
    for (int a = 0; a < 4; ++a) {
        const int x = current.x + kDx[a], z = current.z + kDz[a];
        const Column c = ReadColumn(grid, x, current.y, z);
        climbs[a] = c.at(1) == 0 && c.at(2) == 0 && Bears(c.at(0));
        if (c.at(0) != 0) continue;
        if (c.at(1) == 0 && Bears(c.at(-1)))
            out.push_back({x, current.y, z});
        else if (c.at(-1) == 0 && Bears(c.at(-2)))
            out.push_back({x, current.y - 1, z});
        else if (c.at(-1) == 0 && c.at(-2) == 0 && Bears(c.at(-3)))
            out.push_back({x, current.y - 2, z});
    }
    for (int a : kClimbOrder)
        if (climbs[a]) out.push_back({current.x + kDx[a], current.y + 1, current.z + kDz[a]});
    return out;
}

int AStar::Heuristic(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z); }

std::optional<AStar::Path> AStar::FindPath(Cell start, Cell end, int maxNodes) {
    const BlockGrid* g = grid();
    if (!g) return std::nullopt;
    return FindPath(*g, start, end, maxNodes);
}

std::optional<AStar::Path> AStar::FindPath(const BlockGrid& grid, Cell start, Cell end, int maxNodes,
                                           std::vector<Cell>* expanded) {
    if (!CanStand(grid, start) || !CanStand(grid, end)) return std::nullopt;

    thread_local SearchState state;
    NodeTable& nodes = state.nodes;
    OpenHeap& open = state.open;
    nodes.Begin();
    open.Clear();

    uint32_t appended = 0;
    bool created = false;
    const int first = nodes.Lookup(start, created);
    nodes[first].order = appended++;
    open.Push(first, OpenKey(Heuristic(start, end), nodes[first].order));

    for (int pass = 1; !open.empty(); ++pass) {
        if (pass > maxNodes) return std::nullopt;
        const int current = open.PopMin();
        const Cell cell = nodes[current].cell;
        if (expanded) expanded->push_back(cell);
        if (cell == end) return Reconstruct(nodes, current);

        const int gCurrent = nodes[current].g;
        for (Cell n : GetNeighbors(grid, cell)) {
            const int t = gCurrent + StepCost(cell, n);
            const int id = nodes.Lookup(n, created);
            Node& node = nodes[id];
            if (!created && t >= node.g) continue;
            node.g = t;
            node.parent = current;
            const int f = t + Heuristic(n, end);
            if (node.heapPos >= 0) {
                open.Lower(id, OpenKey(f, node.order));
            } else {
                node.order = appended++;
                open.Push(id, OpenKey(f, node.order));
            }
        }
    }
    return std::nullopt;
}

AStar::Cell AStar::GetPosition(glm::vec3 w) {
    // Truncation towards zero, as the conversion has always worked, not flooring.
    return {static_cast<int>(w.x - 0.5f), static_cast<int>(w.y - 0.5f), static_cast<int>(w.z - 0.5f) + 1};
}

glm::vec3 AStar::GetWorldPosition(Cell c) {
    return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 1.0f, static_cast<float>(c.z) - 0.5f};
}
