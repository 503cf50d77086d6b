#pragma once
// The general failure of the program: an exception that carries a message in
// 8-bit Windows-1252 text, as every message box shows it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};
