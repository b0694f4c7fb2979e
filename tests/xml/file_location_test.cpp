#include "XmlSupport.h"
#include "support/TemporaryFolder.h"

#include "xml/io/FileLocation.h"

namespace halvane::test {
namespace {

TEST(NativePath, ReadsBackslashesAsSlashes) {
    EXPECT_EQ(io::nativePath("\\tmp\\a/b"), "/tmp/a/b");
    EXPECT_EQ(io::nativePath(""), "");
}

TEST(PathOfName, TakesAPlainNameAsAPath) {
    EXPECT_EQ(io::pathOfName("a\\b.xml"), "a/b.xml");
    EXPECT_EQ(io::pathOfName("/a%20b.xml"), "/a%20b.xml");
}

TEST(PathOfName, RootsWhatComesAfterTheFileScheme) {
    EXPECT_EQ(io::pathOfName("file:///no/such.xml"), "/no/such.xml");
    EXPECT_EQ(io::pathOfName("file:////no/such.xml"), "/no/such.xml");
    EXPECT_EQ(io::pathOfName("FILE:///no/such.xml"), "/no/such.xml");
    EXPECT_EQ(io::pathOfName("file:///\\no\\such.xml"), "/no/such.xml");
}

TEST(PathOfName, DecodesAUrlWhoseFileDoesNotExistAsItStands) {
    const TemporaryFolder folder;
    const std::string sPlain = folder.write("a b.xml", "x");
    const std::string sEncoded = "file://" + folder.file("a%20b.xml");
    EXPECT_EQ(io::pathOfName(sEncoded), sPlain);
    const std::string sLiteral = folder.write("a%20b.xml", "x");
    EXPECT_EQ(io::pathOfName(sEncoded), sLiteral);
    EXPECT_EQ(io::pathOfName("file:///no/such%20file%"), "/no/such%20file%");
}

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
