#pragma once
#include <gtest/gtest.h>
#include <sstream>
#include <string>

/// Equal scene dumps; otherwise the first line where they part, since whole dumps of a model
/// run to hundreds of lines.
inline ::testing::AssertionResult SameScene(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        if (moreA && moreE && lineA == lineE) continue;
        return ::testing::AssertionFailure()
               << "the scenes part at line " << line << ": \"" << (moreA ? lineA : "(end)")
               << "\" where the expected scene has \"" << (moreE ? lineE : "(end)") << "\"";
    }
}
