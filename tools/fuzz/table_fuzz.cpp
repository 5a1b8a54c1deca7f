// Any bytes as a name table file: the loader keeps entries without line ends
// or trailing blanks, drops single letters, and refuses a record of 4096 or
// more characters with its log message.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/run/parameters.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  char name[] = "/tmp/asciiconv-table-fuzz-XXXXXX";
  int fd = ::mkstemp(name);
  if (fd < 0) std::abort();
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);

  ac::ItemList<std::string> suffixes;
  FILE* log = std::tmpfile();
  if (!log) std::abort();
  int loaded = ac::loadNameTable(log, "TABLE", name, suffixes, "Suffixes");
  ::unlink(name);

  for (const std::string& e : suffixes) {
    check(e.size() < 4096, "table_fuzz", "an entry of 4096 or more characters");
    check(e.empty() || (e.back() != ' ' && e.back() != '\n'), "table_fuzz",
          "an entry with a trailing blank or LF");
    bool letter = e.size() == 1 && ((e[0] >= 'A' && e[0] <= 'Z') || (e[0] >= 'a' && e[0] <= 'z'));
    check(!letter, "table_fuzz", "a single letter was kept");
    check(e.empty() || e[0] != 26, "table_fuzz", "a Ctrl-Z record was kept");
  }
  std::string logged;
  std::rewind(log);
  for (int c; (c = std::fgetc(log)) != EOF;) logged += static_cast<char>(c);
  std::fclose(log);
  bool overlong = logged.find("contains a record longer than 4096 bytes") != std::string::npos;
  check(loaded == (overlong ? 0 : 1), "table_fuzz", "the result does not match the log");
  return 0;
}
