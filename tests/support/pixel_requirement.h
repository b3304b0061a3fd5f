/*
 * REQUIRE_PIXELS() returns from the calling test through GTEST_SKIP when
 * d3d8core::Pixels_Available() is false, and through FAIL when the CI variable is set at all. Both
 * return from the enclosing function, so the macro belongs in a void test body; the
 * do/while(false) lets it take a trailing semicolon.
 */
#pragma once
// Pixel tests need a GL context: without one they are skipped, under CI they fail, since
// scripts/setup installs Mesa.
#include <cstdlib>

#include <gtest/gtest.h>

#include "d3d8/d3d8_test_control.h"

#define REQUIRE_PIXELS()                                                                           \
    do {                                                                                           \
        if (!d3d8core::Pixels_Available()) {                                                       \
            if (std::getenv("CI")) {                                                               \
                FAIL() << "no OpenGL context under CI: scripts/setup installs Mesa";               \
            }                                                                                      \
            GTEST_SKIP() << "no OpenGL context on this machine (EGL/Mesa missing); pixels "        \
                            "are not drawn";                                                       \
        }                                                                                          \
    } while (false)
