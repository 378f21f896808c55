// Records of one size handed out side by side (vxBlockPool.h).
#include "vxBlockPool.h"

#include <cstdlib>
#include <cstring>

namespace {

// A chunk's size, which is also its alignment: a record finds its chunk by
// rounding its address down. 16 KiB holds a hundred or more of the
// scheduler's records and is a small loss when a chunk holds only one.
constexpr size_t kChunkBytes = 16384;
constexpr size_t kHeaderBytes = 64;

}  // namespace

struct vxBlockPool::Chunk {
    Chunk* openPrev;
    Chunk* openNext;
    Chunk* allPrev;
    Chunk* allNext;
    void* freeList;   // records given back, each holding the next one's address
    uint32_t live;    // records handed out
    uint32_t carved;  // records ever carved, from the start of the chunk
    bool inOpen;

    char* records() { return reinterpret_cast<char*>(this) + kHeaderBytes; }
    static Chunk* of(void* record) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(record) & ~uintptr_t(kChunkBytes - 1));
    }
};

vxBlockPool::vxBlockPool(size_t recordBytes) {
    static_assert(sizeof(Chunk) <= kHeaderBytes, "the chunk header fits its room");
    if (recordBytes < sizeof(void*)) recordBytes = sizeof(void*);
    recordBytes_ = (recordBytes + 15) & ~size_t(15);
    perChunk_ = static_cast<uint32_t>((kChunkBytes - kHeaderBytes) / recordBytes_);
}

vxBlockPool::~vxBlockPool() {
    while (all_) freeChunk(all_);
}

vxBlockPool::Chunk* vxBlockPool::newChunk() {
    if (perChunk_ == 0) return nullptr;  // a record larger than a chunk
    void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (!memory) return nullptr;
    auto* c = static_cast<Chunk*>(memory);
    std::memset(c, 0, sizeof(Chunk));
    c->allNext = all_;
    if (all_) all_->allPrev = c;
    all_ = c;
    ++chunks_;
    return c;
}

void vxBlockPool::linkOpen(Chunk* c) {
    c->openPrev = nullptr;
    c->openNext = open_;
    if (open_) open_->openPrev = c;
    open_ = c;
    c->inOpen = true;
}

void vxBlockPool::unlinkOpen(Chunk* c) {
    if (!c->inOpen) return;
    if (c->openPrev) {
        c->openPrev->openNext = c->openNext;
    } else {
        open_ = c->openNext;
    }
    if (c->openNext) c->openNext->openPrev = c->openPrev;
    c->openPrev = c->openNext = nullptr;
    c->inOpen = false;
}

void vxBlockPool::freeChunk(Chunk* c) {
    unlinkOpen(c);
    if (c->allPrev) {
        c->allPrev->allNext = c->allNext;
    } else {
        all_ = c->allNext;
    }
    if (c->allNext) c->allNext->allPrev = c->allPrev;
    if (spare_ == c) spare_ = nullptr;
    --chunks_;
    std::free(c);
}

void* vxBlockPool::allocate() {
    Chunk* c = open_;
    if (!c) {
        if (spare_) {
            c = spare_;
            spare_ = nullptr;
        } else {
            c = newChunk();
            if (!c) return nullptr;
        }
        linkOpen(c);
    }
    void* record;
    if (c->freeList) {
        record = c->freeList;
        c->freeList = *static_cast<void**>(record);
    } else {
        record = c->records() + size_t(c->carved++) * recordBytes_;
    }
    ++c->live;
    if (!c->freeList && c->carved == perChunk_) unlinkOpen(c);
    std::memset(record, 0, recordBytes_);
    return record;
}

void vxBlockPool::release(void* record) {
    if (!record) return;
    Chunk* c = Chunk::of(record);
    *static_cast<void**>(record) = c->freeList;
    c->freeList = record;
    --c->live;
    if (c->live == 0) {
        unlinkOpen(c);
        if (spare_) {
            freeChunk(c);
        } else {
            c->freeList = nullptr;
            c->carved = 0;
            spare_ = c;
        }
        return;
    }
    if (!c->inOpen) linkOpen(c);
}
