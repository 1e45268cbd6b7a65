#pragma once
// Memory for engine objects (nodes, timers, everything derived from
// `Object`). A frame walks thousands of objects that sit wherever the heap
// put them; with 4 KB pages a tree of tens of thousands of nodes spans more
// pages than the processor's address cache holds, and every tick then waits
// on a page lookup as well as on the memory itself. The arena cuts objects
// from 2 MB regions that the system is asked to back with huge pages, in
// the order they are made, each starting on a 64-byte cache line.
//
// Blocks come in size classes of 64 bytes up to `MAX_BLOCK`; a freed block
// goes on its class's list and is handed out again (last freed, first
// reused). Larger objects, and every object in the sanitizer build (so that
// use after free stays detected), use the ordinary heap. Regions are kept
// for the life of the arena: memory of freed objects is reused, not given
// back. Like the object ids, the arena is for the main thread only.

#include <cstddef>
#include <vector>

namespace dl {

class ObjectArena {
public:
    static constexpr size_t LINE = 64;
    static constexpr size_t MAX_BLOCK = 4096;
    static constexpr size_t REGION = size_t(2) << 20;

    ObjectArena() = default;
    ~ObjectArena();
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // A block of at least `size` bytes, aligned to a line; throws
    // std::bad_alloc when the system has no memory left.
    void* allocate(size_t size);
    // Gives back a block; `size` is the size it was asked for.
    void deallocate(void* block, size_t size);

    size_t region_count() const { return regions_.size(); }
    // Blocks handed out and not given back.
    size_t live_blocks() const { return live_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t class_of(size_t size) { return (size + LINE - 1) / LINE; }

    FreeBlock* free_[MAX_BLOCK / LINE + 1] = {};
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> regions_;
    size_t live_ = 0;
};

// The arena of the program's objects. It is never destroyed, so objects
// freed late in the program's exit still find it.
ObjectArena& object_arena();

} // namespace dl
