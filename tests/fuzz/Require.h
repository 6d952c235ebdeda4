#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target checks: when it fails, the run stops as on a crash and libFuzzer
// keeps the input.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}
