#include "io/FileLocation.h"

#include <gtest/gtest.h>

namespace halvane::test {
namespace {

TEST(WithoutCredentials, TakesUserAndPasswordOutOfUrlsOnly) {
    EXPECT_EQ(io::withoutCredentials("http://user:secret@host/a@b"), "http://host/a@b");
    EXPECT_EQ(io::withoutCredentials("HTTPS://user:se@cret@host:8/a"), "HTTPS://host:8/a");
    EXPECT_EQ(io::withoutCredentials("http://user:secret@host"), "http://host");
    EXPECT_EQ(io::withoutCredentials("http://host?q=a@b"), "http://host?q=a@b");
    EXPECT_EQ(io::withoutCredentials("http://host/a"), "http://host/a");
    EXPECT_EQ(io::withoutCredentials("http://"), "http://");
    EXPECT_EQ(io::withoutCredentials("/tmp//a@b"), "/tmp//a@b");
}

TEST(IsHttpUrl, KnowsTheTwoSchemesInAnyLetterCase) {
    EXPECT_TRUE(io::isHttpUrl("http://host/x"));
    EXPECT_TRUE(io::isHttpUrl("HTTPS://host/x"));
    EXPECT_FALSE(io::isHttpUrl("ftp://host/x"));
    EXPECT_FALSE(io::isHttpUrl("/tmp/http://x"));
}

} // namespace
} // namespace halvane::test
