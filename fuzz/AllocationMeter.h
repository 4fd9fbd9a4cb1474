#pragma once

// The most heap memory a piece of code holds at once, from the sanitizer's
// allocator hooks: every block allocated while the meter runs adds its size,
// every block freed takes its size off again, and the highest sum is the
// peak. Blocks that were there before the meter started and are freed while
// it runs count as freed, so the peak is what the code added, at least.
// For the fuzz targets, which run under AddressSanitizer.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>

namespace bmi::fuzz {

class AllocationMeter {
public:
    AllocationMeter() {
        static const bool installed = [] {
            __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
            return true;
        }();
        (void)installed;
        state() = {true, 0, 0};
    }
    ~AllocationMeter() { state().running = false; }
    AllocationMeter(const AllocationMeter &) = delete;
    AllocationMeter &operator=(const AllocationMeter &) = delete;

    // The highest number of bytes held at once since the meter started.
    std::size_t peak() const {
        return static_cast<std::size_t>(std::max<long long>(state().peak, 0));
    }

private:
    struct State {
        bool running = false;
        long long held = 0;
        long long peak = 0;
    };
    static State &state() {
        static State s;
        return s;
    }
    static void onMalloc(const volatile void *, std::size_t size) {
        State &s = state();
        if (!s.running)
            return;
        s.held += static_cast<long long>(size);
        s.peak = std::max(s.peak, s.held);
    }
    static void onFree(const volatile void *block) {
        State &s = state();
        if (!s.running || !block)
            return;
        s.held -=
            static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void *>(block)));
    }
};

} // namespace bmi::fuzz
