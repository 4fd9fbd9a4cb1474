// Any text a person may type or paste into a box, through the conversions
// and both calculations.
#include "calc/Calculator.h"
#include "calc/HealthContext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // One input fills both boxes: 5 bytes split into a weight of 2 and a height of 3, and an empty
    // input leaves both empty.
    const std::size_t cut = size / 2;
    const std::string_view weight = text.substr(0, cut);
    const std::string_view height = text.substr(cut);

    const auto parsed = bmi::calc::parseNumber(text);
    // Text may be refused, but an accepted number must be neither infinite nor NaN.
    if (parsed.ok() && !std::isfinite(parsed.value))
        std::abort();

    for (auto units : {bmi::calc::Units::Imperial, bmi::calc::Units::Metric}) {
        const auto bmi = bmi::calc::calculateBmi(weight, height, units, ",");
        // rfind from position 0 can match only at the start, so this is a prefix test. A refused
        // result skips it but still goes to bmiContext.
        if (bmi.ok() && bmi.caption.rfind("Your BMI: ", 0) != 0)
            std::abort();
        (void)bmi::calc::bmiContext(bmi, height, units);
    }
    const auto thr = bmi::calc::calculateThr(text);
    if (thr.ok() && thr.caption.rfind("Your THR: ", 0) != 0)
        std::abort();
    (void)bmi::calc::thrContext(text);
    return 0;
}
