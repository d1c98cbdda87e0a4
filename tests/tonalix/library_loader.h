// Loads the built libtonalix with dlopen, the way an outside program would,
// and hands out its two entry points through the header's pointer types.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tonalix.h"

namespace tonalix_test {

struct TonalixLibrary {
    void* handle = nullptr;
    tonalix_adjust_sh_fn adjust_sh = nullptr;
    tonalix_blur32_fn blur32 = nullptr;
};

// Loaded once for the whole test program and never unloaded.
inline const TonalixLibrary& Library()
{
    static const TonalixLibrary library = [] {
        TonalixLibrary lib;
        lib.handle = dlopen(TONALIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (lib.handle != nullptr) {
            lib.adjust_sh = reinterpret_cast<tonalix_adjust_sh_fn>(dlsym(lib.handle, "adjust_sh"));
            lib.blur32 = reinterpret_cast<tonalix_blur32_fn>(dlsym(lib.handle, "blur32"));
        }
        return lib;
    }();
    return library;
}

// Base for tests that call the library: fails the test when it did not load.
class TonalixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TonalixLibrary& lib = Library();
        ASSERT_NE(lib.handle, nullptr) << "dlopen(" TONALIX_LIBRARY_PATH "): " << dlerror();
        ASSERT_NE(lib.adjust_sh, nullptr);
        ASSERT_NE(lib.blur32, nullptr);
        adjust_sh = lib.adjust_sh;
        blur32 = lib.blur32;
    }

    tonalix_adjust_sh_fn adjust_sh = nullptr;
    tonalix_blur32_fn blur32 = nullptr;
};

}  // namespace tonalix_test
