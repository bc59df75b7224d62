#pragma once

namespace bench {

// How many C++ allocations (every form of operator new) this benchmark program has made so far. The
// program replaces operator new to count them, so a benchmark can show that its loop makes none.
long long AllocationCount();

}  // namespace bench
