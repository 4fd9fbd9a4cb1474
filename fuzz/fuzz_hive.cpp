// Any bytes as a hive file of the settings store: the reader must survive
// them, and whatever it accepts must come back unchanged when it is written
// out and read again, or a value would change each time the store rewrites
// its file. The cost is bounded too (README, "Where the unit choice is
// kept"): a text longer than the store's limit is refused, reading holds at
// most kMemoryPerByte times the text's length in memory (plus a little), and
// the text written is at most 3.2 times the text read (the hex form of a
// text that is no UTF-8, wrapped: 79 characters for 25 bytes). fuzz.sh runs
// this target with inputs up to past the limit, where the shapes that once
// multiplied the file (deep keys, blank lines) have room.
#include "AllocationMeter.h"
#include "settings/Hive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using bmi::settings::Hive;

namespace {

constexpr std::size_t kMemoryPerByte = 12;
constexpr std::size_t kMemorySlack = 16 * 1024;
constexpr qsizetype kGrowthTimesFive = 16;
constexpr qsizetype kGrowthSlack = 64;

[[noreturn]] void fail(const char *what, std::size_t got, std::size_t bound) {
    std::fprintf(stderr, "fuzz_hive: %s: %zu, bound %zu\n", what, got, bound);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    std::optional<Hive> first;
    std::size_t peak = 0;
    {
        bmi::fuzz::AllocationMeter meter;
        first = Hive::parse(text, root);
        peak = meter.peak();
    }
    static const bool report = std::getenv("FUZZ_HIVE_REPORT") != nullptr;
    if (report)
        std::fprintf(stderr, "fuzz_hive: %zu bytes read holding %zu bytes at most%s\n", size, peak,
                     first ? "" : ", refused");
    if (peak > kMemoryPerByte * size + kMemorySlack)
        fail("memory held while reading", peak, kMemoryPerByte * size + kMemorySlack);
    if (!first)
        return 0;
    if (text.size() > Hive::kMaxTextSize)
        fail("a text longer than the limit was read", size, Hive::kMaxTextSize);

    const QByteArray written = first->serialize();
    const qsizetype mostWritten = kGrowthTimesFive * text.size() / 5 + kGrowthSlack;
    if (written.size() > mostWritten)
        fail("text written", static_cast<std::size_t>(written.size()),
             static_cast<std::size_t>(mostWritten));
    // The store writes nothing longer than the limit, so such a text is
    // never read back.
    if (written.size() > Hive::kMaxTextSize)
        return 0;
    const std::optional<Hive> second = Hive::parse(written, root);
    if (!second || !(*second == *first))
        std::abort();
    if (second->serialize() != written)
        std::abort();
    return 0;
}
