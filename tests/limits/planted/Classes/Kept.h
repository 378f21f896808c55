// Never built: the caps test reads it.
static constexpr double kMaxKeptCycles = 5.0;
bool beyond(double v) { return v >= 4294967296.0; }
