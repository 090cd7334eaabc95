/*
 * One test with an empty body, which passes once built.
 */
#include <gtest/gtest.h>
namespace placeholder_test {
TEST(Placeholder, Builds) {}
}
