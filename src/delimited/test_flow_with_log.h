// The delimited flow driven by a key script over a file of the test's, with
// a log of its own and the form's defaults (comma, quote, '*', no header
// record) rather than a guess of the layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "delimited/delimited_flow.h"
#include "state/program_state.h"
#include "testing/files.h"
#include "testing/fixtures.h"

namespace ac::testing {

class DelimitedFlowWithLog : public KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }

  void open(const std::string& content) {
    TearDown();
    KeyScriptTest::open(content);
    ASSERT_EQ(fx->scanStatus, 0);
    st().layoutGuessed = true;
    logPath = fx->dir / "log.txt";
    st().files.logStream = std::fopen(logPath.c_str(), "w");
  }
  void TearDown() override {
    if (fx && st().files.logStream) std::fclose(st().files.logStream);
    if (fx) st().files.logStream = nullptr;
  }
  std::string log() {
    std::fflush(st().files.logStream);
    return readFile(logPath);
  }

  std::filesystem::path logPath;
};

}  // namespace ac::testing
