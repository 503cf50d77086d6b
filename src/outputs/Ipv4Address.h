#pragma once
// IPv4 addresses as the settings and the dialog write them ("192.168.1.255"),
// held as a number in host order (127.0.0.1 is 0x7F000001).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Four decimal numbers 0..255 joined by dots, nothing else (no spaces, no
// leading zeros that would read as octal elsewhere).
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
std::string Ipv4Text(std::uint32_t address);
// The directed broadcast of a network: the address with every host bit set.
constexpr std::uint32_t BroadcastOf(std::uint32_t address, std::uint32_t netmask) {
  return (address & netmask) | ~netmask;
}
