// Peak resident memory around a piece of work, for tests of how much memory
// a reader or loader takes (the kernel's high-water mark, reset first).
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Under AddressSanitizer freed memory waits in a quarantine, still
// resident, and ThreadSanitizer keeps shadow memory for what is touched: the
// peak then tells what was allocated, not what was held at once.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool vxFreedMemoryStaysResident = true;
#else
constexpr bool vxFreedMemoryStaysResident = false;
#endif

// The peak resident memory (VmHWM) since the last reset, in KiB; -1 where it
// can't be read.
inline long vxResidentPeakKB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

// Sets the peak back to the memory resident now (after handing the heap's
// free memory back, so that earlier work's leftovers don't hide new use).
inline bool vxResetResidentPeak() {
    malloc_trim(0);
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// How far the resident memory rose above where it stood while `f` ran, in
// MiB; -1 when that can't be measured here.
template <class F>
long vxPeakGrowthMiB(F&& f) {
    if (!vxResetResidentPeak()) return -1;
    const long before = vxResidentPeakKB();
    f();
    const long after = vxResidentPeakKB();
    return before < 0 || after < 0 ? -1 : (after - before) / 1024;
}
