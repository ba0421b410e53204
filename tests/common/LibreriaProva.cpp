// A library of the suite as the loader sees it: one entry with C linkage.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t QuiralProvaSomma(std::int32_t a, std::int32_t b) {
    return a + b;
}
