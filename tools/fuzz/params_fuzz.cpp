// Any bytes as the parameter file, run through the whole start-up in a scratch
// folder (every '/' becomes '_', so each name stays inside it): the result is
// one of the start-up's exit codes, and a start-up that succeeds holds
// upper-cased names of at most 127 characters and open streams.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frame/startup.h"
#include "fuzz_check.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"

namespace {

void emptyFolder(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") ::unlink((dir + "/" + n).c_str());
    }
    ::closedir(d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  static const std::string home = [] {
    char buf[4096];
    return std::string(::getcwd(buf, sizeof buf) ? buf : "/");
  }();
  char dir[] = "/tmp/asciiconv-params-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  if (::chdir(dir) != 0) std::abort();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (char& c : bytes)
    if (c == '/') c = '_';
  FILE* f = std::fopen("PARAMS", "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // A few files for the lines to name.
  for (const char* name : {"INPUT", "SALUT", "SEPAR", "SUFF"}) {
    FILE* g = std::fopen(name, "wb");
    if (!g) std::abort();
    std::fputs(name[0] == 'I' ? "\"A\",\"B\"\r\n" : "MR\r\nJR\r\nVAN\r\n", g);
    std::fclose(g);
  }

  {
    ac::VirtualConsole con;
    ac::ProgramState st(con);
    st.screen.setup();
    char arg0[] = "asciiconv", arg1[] = "PARAMS";
    char* argv[] = {arg0, arg1, nullptr};
    int status = ac::readParameters(st, 2, argv);
    switch (status) {
      case 0:
      case 4:
      case 8:
      case 12:
      case 13:
      case 14:
      case 15:
      case 16:
      case 17:
      case 18: break;
      default: check(false, "params_fuzz", "not an exit code of the start-up");
    }
    if (status == 0) {
      check(st.files.lineIndex.input && st.files.outputStream && st.files.logStream, "params_fuzz",
            "success without its streams");
      for (const std::string* s : {&st.files.inputFileName, &st.files.workDirectory, &st.files.outputFileName,
                                   &st.files.logFileName, &st.files.programDirectory}) {
        check(s->size() <= 127, "params_fuzz", "a parameter longer than 127 characters");
        for (char c : *s) check(!(c >= 'a' && c <= 'z'), "params_fuzz", "a parameter not upper-cased");
      }
    }
    ac::shutdown(st);
  }
  emptyFolder(dir);
  if (::chdir(home.c_str()) != 0) std::abort();
  check(::rmdir(dir) == 0, "params_fuzz", "the scratch folder could not be removed");
  return 0;
}
