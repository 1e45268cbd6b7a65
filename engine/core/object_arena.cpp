/*
 * Takes a block from the free list of its size class first, and cuts a new one from the current
 * region only when that list is empty. A freed block stores the list link in its own bytes, so the
 * lists need no memory beside the blocks.
 */
#include "engine/core/object_arena.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dl {

ObjectArena::~ObjectArena() {
    for (void* r : regions_)
        std::free(r);
}

void* ObjectArena::allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > MAX_BLOCK) return ::operator new(size, std::align_val_t(LINE));
    const size_t cls = class_of(size);
    ++live_;
    if (FreeBlock* b = free_[cls]) {
        free_[cls] = b->next;
        return b;
    }
    // A size of 100 is class 2, so 128 bytes are cut. Cutting whole lines keeps the cursor on a
    // 64-byte boundary.
    const size_t bytes = cls * LINE;
    if (size_t(end_ - cursor_) < bytes) {
        // The rest of the region (less than one block) is left unused.
        regions_.reserve(regions_.size() + 1);
        void* region = std::aligned_alloc(REGION, REGION);
        if (!region) {
            --live_;
            throw std::bad_alloc();
        }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only a hint: without huge pages the region works the same.
        madvise(region, REGION, MADV_HUGEPAGE);
#endif
        regions_.push_back(region);
        cursor_ = static_cast<char*>(region);
        end_ = cursor_ + REGION;
    }
    void* block = cursor_;
    cursor_ += bytes;
    return block;
}

void ObjectArena::deallocate(void* block, size_t size) {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > MAX_BLOCK) {
        ::operator delete(block, std::align_val_t(LINE));
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    // The size alone picks the list, so a wrong one would later hand this block out for a larger
    // object.
    const size_t cls = class_of(size);
    b->next = free_[cls];
    free_[cls] = b;
    --live_;
}

ObjectArena& object_arena() {
    static ObjectArena* arena = new ObjectArena();
    return *arena;
}

} // namespace dl
