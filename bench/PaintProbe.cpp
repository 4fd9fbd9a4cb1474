// Preloaded into a program on an X display (LD_PRELOAD), it notes each time
// the program sends pixels to the X server: the moment, the call, the
// drawable and the rectangle, one line each, appended to the file named by
// BMI_PAINT_LOG. The times are CLOCK_MONOTONIC in nanoseconds, the clock of
// Python's time.monotonic_ns(), so a driving script can compare them with
// the moment it started the program or pressed a key. It changes nothing
// the program does.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Cookie {
    unsigned int sequence;
};
struct Connection;

void note(const char *call, std::uint32_t drawable, int x, int y, int width, int height) {
    static const int fd = [] {
        const char *path = std::getenv("BMI_PAINT_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%lld %s %u %d %d %d %d\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                call, drawable, x, y, width, height);
    if (n > 0)
        (void)!write(fd, line, static_cast<size_t>(n));
}

// The library's own function. The X libraries come in with the platform
// plug-in, loaded later and out of this library's sight, so they are asked
// for by name once they are in.
template <typename F> F real(const char *library, const char *name) {
    void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    void *function = handle ? dlsym(handle, name) : nullptr;
    if (!function)
        std::abort();
    return reinterpret_cast<F>(function);
}

} // namespace

extern "C" {

Cookie xcb_shm_put_image(Connection *c, std::uint32_t drawable, std::uint32_t gc,
                         std::uint16_t total_width, std::uint16_t total_height, std::uint16_t src_x,
                         std::uint16_t src_y, std::uint16_t src_width, std::uint16_t src_height,
                         std::int16_t dst_x, std::int16_t dst_y, std::uint8_t depth,
                         std::uint8_t format, std::uint8_t send_event, std::uint32_t shmseg,
                         std::uint32_t offset) {
    using Real = Cookie (*)(Connection *, std::uint32_t, std::uint32_t, std::uint16_t,
                            std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                            std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                            std::uint8_t, std::uint32_t, std::uint32_t);
    static const Real next = real<Real>("libxcb-shm.so.0", "xcb_shm_put_image");
    note("shm_put_image", drawable, dst_x, dst_y, src_width, src_height);
    return next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

Cookie xcb_put_image(Connection *c, std::uint8_t format, std::uint32_t drawable, std::uint32_t gc,
                     std::uint16_t width, std::uint16_t height, std::int16_t dst_x,
                     std::int16_t dst_y, std::uint8_t left_pad, std::uint8_t depth,
                     std::uint32_t data_len, const std::uint8_t *data) {
    using Real = Cookie (*)(Connection *, std::uint8_t, std::uint32_t, std::uint32_t, std::uint16_t,
                            std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                            std::uint32_t, const std::uint8_t *);
    static const Real next = real<Real>("libxcb.so.1", "xcb_put_image");
    note("put_image", drawable, dst_x, dst_y, width, height);
    return next(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len,
                data);
}

Cookie xcb_copy_area(Connection *c, std::uint32_t src_drawable, std::uint32_t dst_drawable,
                     std::uint32_t gc, std::int16_t src_x, std::int16_t src_y, std::int16_t dst_x,
                     std::int16_t dst_y, std::uint16_t width, std::uint16_t height) {
    using Real = Cookie (*)(Connection *, std::uint32_t, std::uint32_t, std::uint32_t, std::int16_t,
                            std::int16_t, std::int16_t, std::int16_t, std::uint16_t, std::uint16_t);
    static const Real next = real<Real>("libxcb.so.1", "xcb_copy_area");
    note("copy_area", dst_drawable, dst_x, dst_y, width, height);
    return next(c, src_drawable, dst_drawable, gc, src_x, src_y, dst_x, dst_y, width, height);
}

} // extern "C"
