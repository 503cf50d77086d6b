/*
 * Hands the arguments after the program name and the standard streams to RunMonitor, whose result
 * is the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "monitor/Monitor.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return monitor::RunMonitor(args, std::cin, std::cout, std::cerr);
}
