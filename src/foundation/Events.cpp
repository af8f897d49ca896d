/*
 * Every change edits a copy of the list and swaps it in, so a published list is never modified
 * while Invoke walks it.
 */
#include "foundation/Events.h"

#include <algorithm>

namespace FrameWork::Tools {

template <class Change>
void Events::Replace(Change change) {
    // Compare-and-swap, so a concurrent add and remove never lose each other's change.
    auto current = E.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        change(*next);
        // A failed swap loads the newer list into current, and change then runs again on a fresh
        // copy.
        if (E.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void Events::Subscribe(const Action& callback) {
    Replace([&](List& list) { list.push_back(callback); });
}

void Events::Unsubscribe(const Action& callback) {
    Replace([&](List& list) {
        auto it = std::find(list.rbegin(), list.rend(), callback);
        // Converts the reverse position to the forward one: in {a, b, a}, removing a erases index
        // 2.
        if (it != list.rend()) list.erase(std::next(it).base());
    });
}

void Events::Clear() {
    Replace([](List& list) { list.clear(); });
}

void Events::Invoke() const {
    auto list = E.load();
    // A callback removed during this loop still runs; one added waits for the next Invoke.
    for (const auto& cb : *list) cb();
}

}  // namespace FrameWork::Tools
