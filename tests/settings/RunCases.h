#pragma once

// The shared cases of the settings store (ModRegistryCases.h) run under
// GoogleTest, the same way by every harness: each case's sentence names the
// failures it found.
#include "ModRegistryCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bmi::settings::cases {

inline void runCases(Store &store, const std::vector<Case> &list) {
    for (const Case &c : list) {
        SCOPED_TRACE(c.sentence);
        Check check;
        c.run(store, check);
        for (const std::string &failure : check.failures())
            ADD_FAILURE() << failure;
    }
}

} // namespace bmi::settings::cases
