// The template store MLTEMPLS.DAT in the program directory: its directory,
// a template's lists, saving and deleting.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/core/conversion_setup.h"
#include "engine/core/outcome.h"
#include "engine/core/records.h"
#include "engine/core/template_entry.h"
#include "engine/store/template_session.h"

namespace ac {

// The store's file in the program directory.
inline constexpr char kStoreFileName[] = "MLTEMPLS.DAT";
std::string TemplateFilePath(const std::string& programPath, const char* fileName);
void ResetTemplateState(TemplateSession& ts);
// The whole, consistent entries; no store, or one that cannot be read, offers none.
void LoadTemplateDirectory(TemplateSession& ts, const std::string& programPath);
// What a load replaces: kAll also makes template `n` the one in use.
enum class TemplatePart {
  kAll,
  kColumns,   // the marked columns only
  kMatchups,  // the matchups and the input fields
};
// Template `n` of the directory, found by its name in the store as it is now,
// into `setup`'s lists: its matchups laid over a fresh list of `catalogue`'s
// targets. kDone; kTemplateMissing when the directory or the store has no
// such template; kStoreUnreadable when the store or the template's data
// cannot be read. On failure the lists stay as they were.
Result LoadTemplate(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath, int n,
                    TemplatePart part, std::span<const TargetDef> catalogue = TargetCatalogue);
// The directory as LoadTemplateDirectory reads it, but a store that exists
// and cannot be read is kStoreUnreadable (no store at all is an empty one).
Result readStoreDirectory(TemplateSession& ts, const std::string& programPath);
// The directory and the data of the template named `name` (letters A to Z
// without regard to case), read through one open of the store, and the
// template loaded as LoadTemplate(.., TemplatePart::kAll) does: kDone,
// kTemplateMissing, kStoreUnreadable.
Result loadTemplateByName(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath,
                          const char* name, std::span<const TargetDef> catalogue = TargetCatalogue);
// replaceNumber: the number of a template of the same name to replace, or 0.
// False when the store could not be written (the old one stays; the caller
// tells the user). Both leave the directory in memory as the store now holds
// it, with what other instances saved meanwhile. The setup's matchup list
// holds `catalogue`'s targets; the store keeps the ones its layout lists.
bool AddTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                 const TemplateEntry& entry, int replaceNumber,
                 std::span<const TargetDef> catalogue = TargetCatalogue);
bool DeleteTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath, int n);
// What a rewrite changes in the store as it is on disk at that moment.
struct TemplateStoreChange {
  const TemplateEntry* added = nullptr;    // its data comes from the lists in use
  std::optional<std::string> removedName;  // the template to drop, by name
};
bool RewriteTemplateStore(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                          const TemplateStoreChange& change,
                          std::span<const TargetDef> catalogue = TargetCatalogue);
void encodeTemplateEntry(const TemplateEntry& e, unsigned char out[kTemplateEntrySize]);
TemplateEntry decodeTemplateEntry(const unsigned char in[kTemplateEntrySize]);
// The size of a template record with the entry's counts and kind (beyond
// 65535 for a setup the 16-bit recordSize cannot describe).
uint32_t templateRecordSize(const TemplateEntry& e);
// The kind of a stored template by its kind byte (see kFileKinds); a byte no
// kind has, which the store never loads, is taken as columnar. And the byte a
// setup of `kind` is stored with: kNone as delimited.
const FileKindRow& entryKindRow(const TemplateEntry& e);
FileKind fileKindOfEntry(const TemplateEntry& e);
char entryKindOf(FileKind kind);
// Whether the entry's record holds the columns its lines are cut at (a
// columnar template's); no other kind's does, nor a byte no kind has.
bool entryHoldsColumns(const TemplateEntry& e);
// Template names in directory order: bytes, with A to Z as a to z; <0, 0, >0.
int compareTemplateNames(const char* a, const char* b);
}  // namespace ac
