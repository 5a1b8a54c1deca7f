// When the long steps' one loop asks whether to go on, reports progress, and
// which lines it hands on.
#include "engine/lines/batch_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

// Says "stop" from its `from`th question on (0: never).
class StopFrom final : public Cancellation {
 public:
  explicit StopFrom(int from) : from_(from) {}
  bool cancelled() override { return from_ != 0 && ++asked_ >= from_; }

 private:
  int from_;
  int asked_ = 0;
};

class Reached final : public Progress {
 public:
  void advance(int32_t line, int32_t) override { lines.push_back(line); }
  std::vector<int32_t> lines;
};

// The pipeline calls reset() before each fill, because finished batches are handed round again
// with their old lines in them.
struct TestBatch : LineBatch {
  void reset() { clearLines(); }
};

TEST(BatchLoop, AsksAndReportsAsItsRulesSay) {
  struct Case {
    const char* name;
    AskToGoOn ask;
    int32_t lineCount;
    int stopFrom;
    bool oddOnly;  // the step takes the odd lines only
    bool cancelled;
    int32_t lastTaken;
    std::vector<int32_t> progress;
  };
  const Case cases[] = {
      {"a break at once", AskToGoOn::kEveryLine, 25, 1, false, true, 0, {}},
      {"a break at line 10, before its progress", AskToGoOn::kEveryLine, 25, 10, false, true, 9, {}},
      {"asked at line 10 only", AskToGoOn::kEveryTenthLine, 25, 1, false, true, 9, {10}},
      {"never asked in nine lines", AskToGoOn::kEveryTenthLine, 9, 1, false, false, 9, {}},
      {"through", AskToGoOn::kEveryTenthLine, 25, 0, false, false, 25, {10, 20}},
      {"the lines the step takes", AskToGoOn::kEveryLine, 25, 0, true, false, 25, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineInput fx(testing::makeLines(c.lineCount, [](int32_t n) { return "line " + std::to_string(n); }));
    ASSERT_EQ(fx.scanStatus, 0);
    LineIndex& lines = fx.st.files.lineIndex;
    Reached reached;
    StopFrom stop(c.stopFrom);
    BatchLoop loop(lines, {c.ask, false}, reached, stop);
    std::vector<int32_t> taken;
    // A null entry must be refused, since the loop dereferences e once a line is accepted. Refused
    // lines still count for progress: the odd-only case reports 10 and 20.
    loop.run<TestBatch>([&](int32_t n, const LineEntry* e) { return e && (!c.oddOnly || n % 2 == 1); },
                        [](TestBatch&) {},
                        [&](TestBatch& b) {
                          // The finish stage is serial and in line order, so the list needs no
                          // lock and its order is checked too.
                          for (const LineBatch::Line& l : b.lines) taken.push_back(l.number);
                        });
    EXPECT_EQ(loop.cancelled(), c.cancelled);
    // Cancelling sets its own flag and leaves the stop line at 0.
    EXPECT_EQ(loop.stop().line, 0);
    EXPECT_EQ(reached.lines, c.progress);
    std::vector<int32_t> want;
    for (int32_t n = 1; n <= c.lastTaken; ++n)
      if (!c.oddOnly || n % 2 == 1) want.push_back(n);
    EXPECT_EQ(taken, want);
  }
}

}  // namespace
}  // namespace ac
