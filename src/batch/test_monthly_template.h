// The small saved template the batch program's fault tests run: delimited,
// two fields, "Monthly", and a job that reports nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/records.h"
#include "engine/run/job.h"
#include "engine/store/store.h"

namespace ac::testing {

struct QuietJob : JobProgress {
  void step(const char*) override {}
  void advance(int32_t, int32_t) override {}
  bool cancelled() override { return false; }
};

// Field 1 matched to LAST NAME, field 2 to `second` (none when 0; DATE OF
// BIRTH takes it as a date in the first format).
inline void saveMonthlyTemplate(const std::string& programDir, int second = 0) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  for (int i = 1; i <= 2; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "F%d", i);
    f.number = static_cast<int16_t>(i);
    if (i == 2 && second == target::kDateOfBirth) {
      f.kind = FieldKind::kDate;
      f.formatChosen = 1;
      f.formatCode = 1;
    }
    setup.inputFieldList.append(f);
  }
  setup.matchupList.itemAt(target::kLastName)->inputFieldNumber = 1;
  if (second != 0) setup.matchupList.itemAt(second)->inputFieldNumber = 2;
  if (second == target::kDateOfBirth) setup.matchupList.itemAt(second)->kind = FieldKind::kDate;
  TemplateEntry e;
  std::strncpy(e.name, "Monthly", kTemplateNameMax);
  e.kind = 'D';
  e.fieldCount = 2;
  e.inputFieldCount = 2;
  e.separatorChar = ',';
  e.surroundChar = '"';
  TemplateSession ts;
  ASSERT_TRUE(AddTemplate(ts, setup, programDir, e, 0));
}

}  // namespace ac::testing
