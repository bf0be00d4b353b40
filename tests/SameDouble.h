#pragma once

// Whether two doubles are the same bits, so that -0 differs from 0; every NaN matches every NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

inline ::testing::AssertionResult SameDouble(double expected, double actual) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (std::memcmp(&expected, &actual, sizeof(double)) == 0) return ::testing::AssertionSuccess();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "expected %.17g, got %.17g", expected, actual);
    return ::testing::AssertionFailure() << buffer;
}
