#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

namespace nimbrax::ui {

enum class Notification {
    Clicked,         // a button was clicked
    SelectionChange, // the user picked a combo box item; the item is its index
    ItemChanged,     // a list row was selected, deselected or focused; the item is its row or -1
    EnterKey,        // Enter was pressed while the control had the focus
};

// One dialog's table from control id and notification to handler.
class MessageMap {
public:
    struct Entry {
        Entry(int controlId, Notification notification, std::function<void(int item)> handler);
        Entry(int controlId, Notification notification, std::function<void()> handler);

        int controlId;
        Notification notification;
        std::function<void(int item)> handler;
    };

    MessageMap() = default;
    MessageMap(std::initializer_list<Entry> entries);

    // Runs the handler of the control's notification; false when the table has none.
    bool dispatch(int controlId, Notification notification, int item = -1) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace nimbrax::ui
