/*
 * Keeps both sides of a match in step: the target holds the field's number, the field holds how
 * many targets point at it. Kind and format live only as long as that count is above zero. Callers
 * ask matchAllowed first, as matchField itself does not check.
 */
#include "engine/fields/match_rules.h"

namespace ac {

namespace {

void dropOneMatch(InputField& f) {
  if (--f.matchCount <= 0) {
    f.matchCount = 0;
    forgetFormat(f);
  }
}

}  // namespace

bool matchAllowed(const InputField& f, const FieldMatchup& t) {
  return f.matchCount == 0 || (f.kind == t.kind && t.kind != FieldKind::kNonParsed);
}

bool matchAsksFormat(const InputField& f, const FieldMatchup& t) {
  return f.formatChosen == 0 && (f.matchCount > 0 || t.alwaysAsk == 1);
}

void chooseFormat(InputField& f, int formatCode) {
  f.formatChosen = 1;
  f.formatCode = static_cast<int16_t>(formatCode);
}

void forgetFormat(InputField& f) {
  f.formatChosen = 0;
  f.kind = FieldKind::kNonParsed;
  f.formatCode = 0;
}

void matchField(ItemList<InputField>& fields, FieldMatchup& t, InputField& f) {
  // Released first so that the count stays right when the target is already tied to this field: 2
  // goes to 1 and back to 2.
  unmatchTarget(fields, t);
  if (f.matchCount == 0) f.kind = t.kind;
  ++f.matchCount;
  t.inputFieldNumber = f.number;
}

void unmatchTarget(ItemList<InputField>& fields, FieldMatchup& t) {
  if (t.inputFieldNumber == 0) return;
  if (InputField* g = fields.itemAt(t.inputFieldNumber)) dropOneMatch(*g);
  t.inputFieldNumber = 0;
}

void unmatchField(ItemList<FieldMatchup>& targets, InputField& f) {
  // The targets are cleared directly, as the count is set to zero once afterwards.
  for (FieldMatchup& m : targets)
    if (m.inputFieldNumber == f.number) m.inputFieldNumber = 0;
  f.matchCount = 0;
  forgetFormat(f);
}

void unmatchAll(ConversionSetup& setup) {
  for (FieldMatchup& m : setup.matchupList) m.inputFieldNumber = 0;
  for (InputField& f : setup.inputFieldList) {
    forgetFormat(f);
    f.matchCount = 0;
  }
}

}  // namespace ac
