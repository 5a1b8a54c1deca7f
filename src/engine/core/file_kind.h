// The kinds of input file a setup describes, and for each kind a template can
// be stored with, what the store, the conversion and the screens make of it.
#pragma once

#include <cstdint>

namespace ac {

// How the input file's lines hold their values.
enum class FileKind : int16_t {
  kNone = 0,       // no flow has run yet
  kDelimited = 1,  // values between separators
  kColumnar = 2,   // values at marked character positions
};

// How a kind's lines give their values.
enum class LineValues {
  kSplit,  // at the separators, by the splitter
  kCut,    // at the marked columns, by the columnar cutter
};

struct FileKindRow {
  FileKind kind;
  // The template entry's kind byte. No kind is ever added: older copies of
  // the program stop reading the store at a byte they do not know, and lose
  // every template after it.
  char storeByte;
  LineValues values;
  // The batch program's one read (the delimited pass done in the
  // conversion's read of the file) serves it.
  bool oneRead;
  // For the screens: the main menu's name of the kind, its parameter form's
  // title and the help topic F1 opens on that form.
  const char* menuName;
  const char* formTitle;
  int helpTopic;
};

inline constexpr FileKindRow kFileKinds[] = {
    {FileKind::kDelimited, 'D', LineValues::kSplit, true, "Delimited File", "Delimited File Parameters:", 2},
    {FileKind::kColumnar, 'C', LineValues::kCut, false, "Columnar File", "Columnar File Parameters:", 4},
};

// The row of a stored kind; null for kNone, which no template is stored with.
constexpr const FileKindRow* fileKindRow(FileKind kind) {
  for (const FileKindRow& row : kFileKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The row of the kind stored as `storeByte`; null for a byte no kind has.
constexpr const FileKindRow* storedKindRow(char storeByte) {
  for (const FileKindRow& row : kFileKinds)
    if (row.storeByte == storeByte) return &row;
  return nullptr;
}

// How `kind`'s lines give their values. `none` is what a caller that can
// meet a setup no flow has filled takes kNone for: each says so itself, as
// they have not always agreed.
constexpr LineValues lineValuesOf(FileKind kind, LineValues none) {
  const FileKindRow* row = fileKindRow(kind);
  return row ? row->values : none;
}

}  // namespace ac
