// The rules that tie the user's input fields to the targets: which matches
// are allowed, when a match asks for the field's format, and how a field's
// match count, kind and format follow its matches. The matchup screen and
// the suggestions both match through these.
#pragma once

#include "engine/core/conversion_setup.h"
#include "engine/core/records.h"

namespace ac {

// True when `f` may be matched to `t`: a field without matches takes any
// target; a matched one only more targets of its own parsed kind.
bool matchAllowed(const InputField& f, const FieldMatchup& t);

// True when matching `f` to `t` asks for the field's format first: its
// second target, or the first of a target that always asks, unless a format
// is already chosen.
bool matchAsksFormat(const InputField& f, const FieldMatchup& t);

// The format the user chose for `f`.
void chooseFormat(InputField& f, int formatCode);

// A field whose last match is gone forgets its kind and format.
void forgetFormat(InputField& f);

// Ties `t` to `f`, releasing the field `t` was matched to; the first match
// gives `f` the target's kind.
void matchField(ItemList<InputField>& fields, FieldMatchup& t, InputField& f);

// Releases `t` from its field, if it has one.
void unmatchTarget(ItemList<InputField>& fields, FieldMatchup& t);

// Releases every target matched to `f`.
void unmatchField(ItemList<FieldMatchup>& targets, InputField& f);

// Releases every match of the setup.
void unmatchAll(ConversionSetup& setup);

}  // namespace ac
