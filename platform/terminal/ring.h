// A queue of fixed capacity kept as a ring, oldest item first: the PC key
// bytes that wait for the console input and the mouse reports that wait for
// a status call. Callers look at room() before they push and at empty()
// before they take: a full ring is where reading from the terminal stops,
// so the ring itself never drops or overwrites an item.
//
// It has no constructor: a global ring starts empty, zero-initialised.
#pragma once

#include <cstddef>

template <typename Item, size_t capacity>
struct Ring {
    Item items[capacity];
    size_t head;   // index of the oldest item
    size_t count;  // items waiting

    bool empty() const {
        return count == 0;
    }

    // Items that can still be pushed.
    size_t room() const {
        return capacity - count;
    }

    // Adds an item after the newest; the caller made sure there is room.
    void push(const Item& item) {
        items[(head + count) % capacity] = item;
        count++;
    }

    // The oldest item and the newest one; the ring is not empty.
    Item& oldest() {
        return items[head];
    }
    Item& newest() {
        return items[(head + count - 1) % capacity];
    }

    // Takes the item 'position' places after the oldest out of the ring;
    // the items after it move up, in order.
    void remove(size_t position) {
        for (size_t i = position; i + 1 < count; i++)
            items[(head + i) % capacity] = items[(head + i + 1) % capacity];
        count--;
    }

    // Takes the oldest item; the ring is not empty.
    Item pop() {
        Item item = items[head];
        head = (head + 1) % capacity;
        count--;
        return item;
    }
};
