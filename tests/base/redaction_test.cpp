#include "base/Redaction.h"

#include <gtest/gtest.h>

namespace halvane {

TEST(Redaction, MasksWhatFollowsAPasswordKeyword) {
    EXPECT_EQ(withoutPasswords("host=db password=secret user=me"), "host=db password=*** user=me");
    EXPECT_EQ(withoutPasswords("PASSWD = secret;x"), "PASSWD = ***");
    EXPECT_EQ(withoutPasswords("Pwd=secret,pwd=other&a"), "Pwd=***");
    EXPECT_EQ(withoutPasswords("password="), "password=***");
}

TEST(Redaction, MasksQuotedPasswordsWithTheirBlanks) {
    EXPECT_EQ(withoutPasswords("password='a b' c"), "password=*** c");
    EXPECT_EQ(withoutPasswords("password=\"a;b\" c"), "password=*** c");
    EXPECT_EQ(withoutPasswords("password='never closed"), "password=***");
}

TEST(Redaction, MasksThePasswordOfAnAddress) {
    EXPECT_EQ(withoutPasswords("from http://me:se:c/r@et@host/x now"), "from http://me:***@host/x now");
    EXPECT_EQ(withoutPasswords("a://u:p@h b://u:q@h"), "a://u:***@h b://u:***@h");
}

TEST(Redaction, LeavesOtherTextsAsTheyAre) {
    for (const char* sText :
         {"", "no secrets", "the password is wrong", "http://host/a@b", "http://me@host:80/",
          "a@b.example: no", "://", "http://host:80/x", "pwd", "me@home ://host", "me@x://host"})
        EXPECT_EQ(withoutPasswords(sText), sText);
}

TEST(Redaction, EndsAPasswordAtABlankOnlySinceConnectionTextsDo) {
    EXPECT_EQ(withoutPasswords("PG:password=ab,S1;S2 dbname=d"), "PG:password=*** dbname=d");
    EXPECT_EQ(withoutPasswords("password=a\\ b dbname=d"), "password=*** dbname=d");
    EXPECT_EQ(withoutPasswords("password='a\\' b' dbname=d"), "password=*** dbname=d");
    EXPECT_EQ(withoutPasswords("password='never closed"), "password=***");
    EXPECT_EQ(withoutPasswords("password=a\rdbname=d"), "password=***\rdbname=d");
    EXPECT_EQ(withoutPasswords("password =\n a\ndbname=d"), "password =\n ***\ndbname=d");
}

TEST(Redaction, LeavesTheMarkThatEndsAQuotationAroundThePassword) {
    EXPECT_EQ(withoutPasswords(R"("PG:password=secret" was not found)"),
              R"("PG:password=***" was not found)");
    EXPECT_EQ(withoutPasswords(R"(no layer "PG:password=secret"; write another)"),
              R"(no layer "PG:password=***"; write another)");
    EXPECT_EQ(withoutPasswords("(cannot open 'PG:password=secret')."), "(cannot open 'PG:password=***').");
    EXPECT_EQ(withoutPasswords(R"("PG:password=secret")"), R"("PG:password=***")");
}

TEST(Redaction, MasksMarksOfQuotationInsideAPassword) {
    EXPECT_EQ(withoutPasswords(R"("PG:password=a"b dbname=d")"), R"("PG:password=*** dbname=d")");
    EXPECT_EQ(withoutPasswords(R"(password=a"b" c)"), "password=*** c");
    EXPECT_EQ(withoutPasswords(R"("x" password=ab" c)"), R"("x" password=*** c)");
}

TEST(Redaction, EndsAPasswordWhereTheTextDoes) {
    EXPECT_EQ(withoutPasswords("password=a\\"), "password=***");
    EXPECT_EQ(withoutPasswords("password='a\\"), "password=***");
    EXPECT_EQ(withoutPasswords("password =\ta\tb"), "password =\t***\tb");
}

TEST(Redaction, TakesMarksAloneForAPassword) {
    EXPECT_EQ(withoutPasswords("\"password=.; x\""), "\"password=*** x\"");
}

TEST(Redaction, LeavesASecondAddressWithoutAPasswordAsItIs) {
    EXPECT_EQ(withoutPasswords("a://u@b://host"), "a://u@b://host");
}

TEST(Redaction, TakesTextsOfAnyLength) {
    const std::string sLong(1000000, 'x');
    EXPECT_EQ(withoutPasswords("a://u:" + sLong), "a://u:" + sLong);
    EXPECT_EQ(withoutPasswords("pwd=" + sLong), "pwd=***");
    std::string sAddresses;
    for (int n = 0; n < 1000000; ++n)
        sAddresses += "a://";
    EXPECT_EQ(withoutPasswords(sAddresses), sAddresses);
    EXPECT_EQ(withoutPasswords(sAddresses + "u:p@h"), "a://a:***@h");
    std::string sMany = "\"";
    std::string sMasked = "\"";
    for (int n = 0; n < 100000; ++n) {
        sMany += "pwd=x\" ";
        sMasked += n == 0 ? "pwd=***\" " : "pwd=*** ";
    }
    EXPECT_EQ(withoutPasswords(sMany), sMasked);
}

} // namespace halvane
