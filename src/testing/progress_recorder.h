// Progress and cancellation in one, for the engine's long steps: it records
// every progress call and says stop on the poll numbered `stopAt`.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/progress.h"

namespace ac::testing {

class Recorder final : public Progress, public Cancellation {
 public:
  explicit Recorder(int stopAt = 0) : stopAt_(stopAt) {}
  void advance(int32_t line, int32_t total) override { calls.push_back({line, total}); }
  bool cancelled() override { return ++polls == stopAt_; }
  std::vector<std::pair<int32_t, int32_t>> calls;
  int polls = 0;

 private:
  int stopAt_;
};

}  // namespace ac::testing
