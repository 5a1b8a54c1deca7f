// How the engine's long steps report progress and learn that they should
// stop, without knowing who draws or asks.
#pragma once

#include <cstdint>

namespace ac {

class Progress {
 public:
  virtual ~Progress() = default;
  // Line `line` of `total` is reached (total 0 while the lines are still
  // being counted). Called every tenth line; by the scan, every
  // kScanReportLines lines.
  virtual void advance(int32_t line, int32_t total) = 0;
};

class Cancellation {
 public:
  virtual ~Cancellation() = default;
  // The caller's answer to "go on?": true ends the step with kCancelled.
  virtual bool cancelled() = 0;
};

// For callers that neither show progress nor stop a step.
class QuietProgress final : public Progress {
 public:
  void advance(int32_t, int32_t) override {}
};

class NeverCancelled final : public Cancellation {
 public:
  bool cancelled() override { return false; }
};

}  // namespace ac
