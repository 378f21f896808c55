// Records of one size handed out side by side. A pool carves its records
// from chunks of memory, in address order while a chunk lasts, so that
// records made one after another lie next to each other and a walk over
// them in that order streams through memory instead of jumping across the
// heap (the scheduler's per-frame records, walked every frame). A record
// given back is reused before the chunk grows; a chunk whose records have
// all been given back returns to the heap, except one kept for the next
// record.
//
// Records are zeroed when handed out, at least 16-byte aligned, and
// belong to the pool: its destruction frees them all. A pool is used by one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class vxBlockPool {
public:
    // Records of `recordBytes` bytes (rounded up to 16).
    explicit vxBlockPool(size_t recordBytes);
    ~vxBlockPool();
    vxBlockPool(const vxBlockPool&) = delete;
    vxBlockPool& operator=(const vxBlockPool&) = delete;

    // A zeroed record; null when there is no memory.
    void* allocate();
    // Gives a record of this pool back; null does nothing.
    void release(void* record);

    // Chunks held, the spare one included (for tests).
    size_t chunks() const { return chunks_; }

private:
    struct Chunk;
    Chunk* newChunk();
    void unlinkOpen(Chunk* c);
    void linkOpen(Chunk* c);
    void freeChunk(Chunk* c);

    size_t recordBytes_;
    uint32_t perChunk_;
    Chunk* open_ = nullptr;   // chunks with a free record, newest first
    Chunk* all_ = nullptr;    // every chunk
    Chunk* spare_ = nullptr;  // an empty chunk kept back
    size_t chunks_ = 0;
};
