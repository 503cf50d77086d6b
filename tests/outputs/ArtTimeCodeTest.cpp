/*
 * Checks the byte layout of an Art-Net time code packet in both directions. One table of codes and
 * their bytes serves ArtTimeCodePacket and ParseArtTimeCode alike, so the two cannot drift apart
 * together unnoticed. A further test damages a good packet in one place at a time and expects the
 * parser to refuse it.
 */
#include "outputs/ArtTimeCode.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/TimeCodePrinter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// "Art-Net", its zero, OpCode 0x9700 low byte first, version 14, filler.
const Bytes kHead{'A', 'r', 't', '-', 'N', 'e', 't', 0x00, 0x00, 0x97, 0x00, 0x0E, 0x00};

// Takes its arguments in the order of the bytes, frames first, which is the reverse of TMTCTime.
// The 13 bytes of the head and these 6 make 19.
Bytes Packet(std::uint8_t stream, std::uint8_t ff, std::uint8_t ss, std::uint8_t mm,
             std::uint8_t hh, std::uint8_t type) {
  Bytes bytes = kHead;
  bytes.insert(bytes.end(), {stream, ff, ss, mm, hh, type});
  return bytes;
}

struct PacketCase {
  TArtTimeCode code;
  Bytes bytes;
};

class ArtTimeCodeBytes : public testing::TestWithParam<PacketCase> {};

TEST_P(ArtTimeCodeBytes, PackTimeFramesFirstAndTheRateAsItsType) {
  const TArtTimeCodePacket packet = ArtTimeCodePacket(GetParam().code);
  EXPECT_EQ(Bytes(packet.begin(), packet.end()), GetParam().bytes);
}

TEST_P(ArtTimeCodeBytes, ParseBack) {
  const std::optional<TArtTimeCode> parsed = ParseArtTimeCode(GetParam().bytes);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, GetParam().code);
}

// The first case has four different values, 01:02:03:04, so two swapped fields would show. The
// last byte runs from 0 to 3 with the rates 24, 25, 29.97 drop and 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtTimeCodeBytes,
    testing::Values(
        PacketCase{{{1, 2, 3, 4}, TFrameRate::fr24, 0}, Packet(0, 4, 3, 2, 1, 0)},
        PacketCase{{{0, 0, 0, 0}, TFrameRate::fr25, 0}, Packet(0, 0, 0, 0, 0, 1)},
        PacketCase{{{10, 1, 0, 2}, TFrameRate::fr2997Drop, 0}, Packet(0, 2, 0, 1, 10, 2)},
        PacketCase{{{23, 59, 59, 29}, TFrameRate::fr30, 0}, Packet(0, 29, 59, 59, 23, 3)},
        // Hours from 16 on are plain binary, not split as in MIDI.
        PacketCase{{{17, 30, 45, 12}, TFrameRate::fr25, 0}, Packet(0, 12, 45, 30, 17, 1)},
        PacketCase{{{0, 0, 1, 0}, TFrameRate::fr25, 7}, Packet(7, 0, 1, 0, 0, 1)},
        PacketCase{{{0, 0, 0, 0}, TFrameRate::fr30, 255}, Packet(255, 0, 0, 0, 0, 3)}));

TEST(ArtTimeCode, IsNineteenBytesForPort6454) {
  EXPECT_EQ(kArtTimeCodeLength, 19u);
  EXPECT_EQ(kArtNetPort, 6454);
}

TEST(ArtTimeCode, ParseRefusesOtherPackets) {
  const Bytes good = Packet(0, 4, 3, 2, 1, 1);
  ASSERT_TRUE(ParseArtTimeCode(good).has_value());
  struct Change {
    std::size_t at;
    std::uint8_t value;
  };
  // Identifier, OpCode (ArtPoll is 0x2000), version, type 4, frame 25 at 25,
  // a skipped drop-frame number.
  for (const Change change : {Change{0, 'a'}, Change{7, '!'}, Change{8, 0x20}, Change{9, 0x00},
                              Change{10, 0x01}, Change{11, 0x0D}, Change{18, 4}, Change{14, 25}}) {
    // Each change starts from a fresh copy, so a refusal comes from that one byte.
    Bytes bad = good;
    bad[change.at] = change.value;
    EXPECT_FALSE(ParseArtTimeCode(bad).has_value()) << "byte " << change.at;
  }
  // 00:01:00:00 in drop-frame: minute 1 begins with frame 2, so this number does not exist.
  EXPECT_FALSE(ParseArtTimeCode(Packet(0, 0, 0, 1, 0, 2)).has_value());
  // The length must be exactly 19: one byte less is refused here, one more below.
  EXPECT_FALSE(ParseArtTimeCode(Bytes(good.begin(), good.end() - 1)).has_value());
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ParseArtTimeCode(longer).has_value());
}

}  // namespace
