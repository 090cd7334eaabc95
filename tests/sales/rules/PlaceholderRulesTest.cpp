/*
 * Holds one empty test, which passes once the binary builds and starts.
 */
#include <gtest/gtest.h>
namespace placeholder_rules_test {
TEST(PlaceholderRules, Builds) {}
}
