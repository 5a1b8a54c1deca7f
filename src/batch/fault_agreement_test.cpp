// Faults met the same way by both programs: a failed conversion leaves no
// import file but removes nothing that is not the regular file it opened,
// and a log that meets the file-size limit is the log's failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "engine/convert/pass_convert.h"
#include "engine/core/outcome.h"
#include "engine/run/job.h"
#include "engine/store/store.h"
#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "batch/test_monthly_template.h"
#include "testing/failing_io.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::QuietJob;
using testing::readFile;
using testing::saveMonthlyTemplate;
using testing::writeFile;
namespace fs = std::filesystem;

// The program run in a child whose files may not grow beyond `limit` bytes,
// with SIGPIPE and SIGXFSZ ignored as the programs' mains ignore them: the
// exit code. `notMine` is a descriptor of the test's that the child closes.
int runInChild(testing::ScratchRun& scratch, bool batch, rlim_t limit, int notMine = -1) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (notMine >= 0) ::close(notMine);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    if (limit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(99);
    int code = -1;
    if (batch) {
      TemplateJob job;
      job.paramFile = scratch.path("PARAMS.TXT");
      job.templateName = "Monthly";
      QuietJob progress;
      code = exitCode(runTemplateJob(job, progress).outcome);
    } else {
      using namespace key;
      // Saved Template, the first one, the form and the matchup screen accepted.
      VirtualConsole con;
      con.pushKeys({kUp, kEnter, kEnter, kCtrlEnter, kCtrlEnter});
      code = scratch.run(con);
      if (con.keysLeft() != 0) code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FIFO's reader that takes the first bytes written and leaves.
struct LeavingReader {
  explicit LeavingReader(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
    thread = std::thread([this] {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 10000);
      char b[16];
      static_cast<void>(::read(fd, b, sizeof b));
      ::close(fd);
    });
  }
  ~LeavingReader() { thread.join(); }
  int fd;
  std::thread thread;
};

// A link on the output line stays and its target is left empty; a device or
// a FIFO stays as it is.
TEST(OutputRemoval, AFailedRunRemovesOnlyTheRegularFileItOpened) {
  std::string input;
  for (int n = 1; n <= 4000; ++n) input += "NAME" + std::to_string(n) + ",Reno\r\n";
  enum class Kind { kLink, kFifo, kDevice };
  struct Case {
    const char* what;
    Kind kind;
  };
  const Case cases[] = {
      {"a link to a file the limit cuts", Kind::kLink},
      {"a FIFO whose reader left", Kind::kFifo},
      {"a device node that behaves as /dev/full", Kind::kDevice},
  };
  for (bool batch : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(batch ? "the batch program, " : "the full-screen program, ") + c.what);
      testing::ScratchRun scratch("output-removal");
      writeFile(scratch.dir / "input.csv", input);
      const fs::path named = scratch.dir / "out.txt", target = scratch.dir / "target.txt";
      rlim_t limit = RLIM_INFINITY;
      if (c.kind == Kind::kLink) {
        writeFile(target, "an earlier import\r\n");
        fs::create_symlink(target, named);
        // Above the line index and the log, below the import file.
        limit = 4000 * 24;
      } else if (c.kind == Kind::kFifo) {
        ASSERT_EQ(::mkfifo(named.c_str(), 0600), 0);
      } else if (::mknod(named.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) != 0) {
        GTEST_SKIP() << "mknod refused here (" << std::strerror(errno) << "): the device case is skipped";
      }
      // Target 30: a record is larger than the line index's 16 bytes a line.
      saveMonthlyTemplate(scratch.dir.string(), target::kComment2);
      scratch.writeParams();
      int code = -1;
      if (c.kind == Kind::kFifo) {
        LeavingReader reader(named.string());
        code = runInChild(scratch, batch, limit, reader.fd);
      } else {
        code = runInChild(scratch, batch, limit);
      }
      EXPECT_EQ(code, 12);
      struct stat sb {};
      if (::lstat(named.c_str(), &sb) != 0) {
        ADD_FAILURE() << "the output line's name is gone";
        continue;
      }
      if (c.kind == Kind::kLink) {
        EXPECT_TRUE(S_ISLNK(sb.st_mode));
        EXPECT_EQ(fs::file_size(target), 0u) << "the link's target keeps a cut import file";
      }
      if (c.kind == Kind::kFifo) {
        EXPECT_TRUE(S_ISFIFO(sb.st_mode));
      }
      if (c.kind == Kind::kDevice) {
        EXPECT_TRUE(S_ISCHR(sb.st_mode));
        EXPECT_EQ(sb.st_rdev, ::makedev(1, 7));
      }
      EXPECT_FALSE(scratch.spillFileLeft());
    }
}

// The conversion's log larger than the import file and the line index: the
// file-size limit stops the log, and the import file is whole, in both.
TEST(LogAtTheFileSizeLimit, Is13WithTheImportFileKept) {
  constexpr int kLines = 4000;
  std::string input;
  for (int n = 1; n <= kLines; ++n) input += "N" + std::to_string(n) + ",zz\r\n";
  std::string whole;
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "the batch program" : "the full-screen program");
    testing::ScratchRun scratch("log-at-limit");
    writeFile(scratch.dir / "input.csv", input);
    // The date of birth: "zz" is logged as not understood on every line.
    saveMonthlyTemplate(scratch.dir.string(), target::kDateOfBirth);
    scratch.writeParams();
    ASSERT_EQ(runInChild(scratch, batch, RLIM_INFINITY), 0);
    if (whole.empty()) whole = readFile(scratch.dir / "out.txt");
    ASSERT_TRUE(readFile(scratch.dir / "out.txt") == whole) << "both programs write the same import file";
    const uintmax_t out = fs::file_size(scratch.dir / "out.txt"), log = fs::file_size(scratch.dir / "log.txt");
    const uintmax_t spill = 16 * kLines;
    ASSERT_GT(log, std::max(out, spill)) << readFile(scratch.dir / "log.txt").substr(0, 200);
    EXPECT_EQ(runInChild(scratch, batch, static_cast<rlim_t>((std::max(out, spill) + log) / 2)), 13);
    EXPECT_TRUE(readFile(scratch.dir / "out.txt") == whole) << "the import file is kept whole";
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// A work directory with no room for the one read's held log ends the run
// with 18 and says so, and leaves no import file: the conversion had begun.
TEST(WorkDirectoryFull, NoRoomForTheHeldLogIs18WithoutAnImportFile) {
  testing::ScratchRun scratch("work-full");
  writeFile(scratch.dir / "input.csv", "N1,1/2/1960\r\nN2,3/4/1970\r\n");
  saveMonthlyTemplate(scratch.dir.string(), target::kDateOfBirth);
  scratch.writeParams();
  bool reached = false;
  // Each open in turn finds no room, up to the held log's.
  for (long n = 1; n <= 40 && !reached; ++n) {
    SCOPED_TRACE(n);
    testing::FailingIo io;
    io.only = "open";
    io.failAt = n;
    io.error = ENOSPC;
    TemplateJob job;
    job.paramFile = scratch.path("PARAMS.TXT");
    job.templateName = "Monthly";
    job.io = &io;
    QuietJob quiet;
    const Result r = runTemplateJob(job, quiet);
    ASSERT_TRUE(io.failed()) << "no open was left to fail";
    if (!r.reason.starts_with(kWorkDirectoryFull)) continue;
    reached = true;
    EXPECT_EQ(exitCode(r.outcome), 18);
    EXPECT_NE(r.reason.find(scratch.dir.filename().string()), std::string::npos) << r.reason;
    EXPECT_FALSE(fs::exists(scratch.dir / "out.txt"));
    EXPECT_FALSE(scratch.spillFileLeft());
  }
  EXPECT_TRUE(reached);
}

}  // namespace
}  // namespace ac
