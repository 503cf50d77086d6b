/*
 * Checks the conversion between dotted text and a 32-bit address whose first number is the highest
 * byte.
 */
#include "outputs/Ipv4Address.h"

#include <gtest/gtest.h>

namespace {

TEST(Ipv4Address, ParsesDottedDecimal) {
  EXPECT_EQ(ParseIpv4("127.0.0.1"), 0x7F000001u);
  EXPECT_EQ(ParseIpv4("255.255.255.255"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseIpv4("2.0.0.10"), 0x0200000Au);
  // Zero is a valid result, so a refusal shows only in the empty optional.
  EXPECT_EQ(ParseIpv4("0.0.0.0"), 0u);
}

TEST(Ipv4Address, RefusesAnythingElse) {
  for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.-4", "01.2.3.4",
                           " 1.2.3.4", "1.2.3.4 ", "1..3.4", "a.b.c.d", "1.2.3.1000", "desk"}) {
    EXPECT_FALSE(ParseIpv4(text).has_value()) << text;
  }
}

TEST(Ipv4Address, TextAndBroadcast) {
  EXPECT_EQ(Ipv4Text(0xC0A8010Au), "192.168.1.10");
  EXPECT_EQ(Ipv4Text(*ParseIpv4("10.0.255.1")), "10.0.255.1");
  // The bits outside the mask are set: 0x0A becomes 0xFF.
  EXPECT_EQ(BroadcastOf(0xC0A8010Au, 0xFFFFFF00u), 0xC0A801FFu);
  EXPECT_EQ(BroadcastOf(0x02030405u, 0xFF000000u), 0x02FFFFFFu);
}

}  // namespace
