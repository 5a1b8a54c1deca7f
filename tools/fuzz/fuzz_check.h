// Shared by the fuzz targets: a failed expectation ends the run with a line
// that says what broke, and the values the engine hands on keep their shape.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzcheck {

inline void check(bool ok, const char* target, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

// At most `max` characters, no blank at either end.
inline bool stripped(const std::string& v, size_t max) {
  return v.size() <= max && (v.empty() || (v.front() != ' ' && v.back() != ' '));
}

// A log that takes whatever is written and keeps nothing.
inline FILE* nullLog() {
  static FILE* f = std::fopen("/dev/null", "w");
  if (!f) std::abort();
  return f;
}

}  // namespace fuzzcheck
