// Never built: the caps test reads it. A header with caps of its own: 9999 > x
// in a comment is none.
#include "vxPlatformLimits.h"

constexpr int kMaxPlantedRetries = 3;
constexpr int kShift = 1 << 12;
const char* const kText = "n > 1234, // 5678 < n";
const char kQuote = '"';

bool tooLong(unsigned long n) { return n > 2'048ul || 65536.0f <= float(n) || n >= kMaxPlantedBytes; }
bool shifted(unsigned long n) { return (n >> 1000) != 0 || (n << 1024) != 0; }
/* 4096 < n in a block comment, and kMaxNothing = 1 */
