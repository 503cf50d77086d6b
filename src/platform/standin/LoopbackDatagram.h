#pragma once
// The one real socket of the stand-in: a datagram to 127.0.0.1 goes to
// whoever listens there. Apart from Winsock.cpp, since the system's socket
// headers declare the same names as the Windows ones.
#include <cstddef>
#include <cstdint>

namespace standin {

// Best effort, as UDP is: nothing tells whether anyone listened.
void SendToLoopback(std::uint16_t port, const std::uint8_t* bytes, std::size_t length);

}  // namespace standin
