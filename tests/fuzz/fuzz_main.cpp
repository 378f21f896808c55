// The libFuzzer entry of one fuzz target, chosen at build time by
// VX_FUZZ_ENTRY (for example vxFuzzInflate).
#include <cstddef>
#include <cstdint>

#include "Support/vxObject.h"
#include "vxFuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxFuzzQuiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VXAutoreleasePool pool;
    (void)VX_FUZZ_ENTRY(data, size);
    return 0;
}
