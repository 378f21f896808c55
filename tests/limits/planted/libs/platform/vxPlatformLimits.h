// Never built: the caps test reads it as a limits header, whose names and
// numbers are the limits.
constexpr int kMaxPlantedBytes = 4096;
inline bool pastPlanted(int n) { return n > 5000; }
