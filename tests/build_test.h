// BUILD_TEST(condition, Suite, Name) { ... }: a test that exists only in the
// builds where `condition` (a constant of the build's settings) holds. A test
// source compiled for several builds then lists, in each, only the tests that
// apply to it, instead of reporting the others as skipped.
#pragma once
#include <gtest/gtest.h>

namespace build_test {

template <void (*Body)()>
class Case : public ::testing::Test {
    void TestBody() override { Body(); }
};

inline bool add(bool condition, const char* suite, const char* name, const char* file, int line,
                ::testing::Test* (*make)())
{
    if (condition) ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line, make);
    return condition;
}

} // namespace build_test

#define BUILD_TEST(condition, suite, name)                                                                  \
    static void suite##_##name##_body();                                                                   \
    [[maybe_unused]] static const bool suite##_##name##_added = build_test::add(                          \
        (condition), #suite, #name, __FILE__, __LINE__,                                                     \
        []() -> ::testing::Test* { return new build_test::Case<&suite##_##name##_body>; });                \
    static void suite##_##name##_body()
