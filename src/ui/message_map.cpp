/*
 * Finds the handler for a control's notification by a linear search and runs it; where two entries
 * share id and notification, the first one wins.
 */
#include "ui/message_map.h"

#include <algorithm>

namespace nimbrax::ui {

MessageMap::Entry::Entry(int id, Notification code, std::function<void(int item)> run)
    : controlId(id)
    , notification(code)
    , handler(std::move(run)) {}

// Wraps a handler that takes no item in one that ignores it, so the table stores a single handler
// type.
MessageMap::Entry::Entry(int id, Notification code, std::function<void()> run)
    : Entry(id, code, [run = std::move(run)](int) { run(); }) {}

MessageMap::MessageMap(std::initializer_list<Entry> entries)
    : m_entries(entries) {}

bool MessageMap::dispatch(int controlId, Notification notification, int item) const {
    const auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) {
        return entry.controlId == controlId && entry.notification == notification;
    });
    if (found == m_entries.end()) {
        return false;
    }
    // A copy, so that a handler may replace the table it was found in.
    const auto handler = found->handler;
    handler(item);
    return true;
}

} // namespace nimbrax::ui
