// The name parser in its plainest form: every search walks the whole table
// and re-reads the text's words, nothing is kept between calls. The tests and
// the fuzzer hold the conversion's NameParser to its results, byte for byte;
// the program itself never calls it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/parse/name_parser.h"

namespace ac::reference {

class NameParser {
 public:
  explicit NameParser(const NameTables& tables);
  bool parse(std::string_view value, int part, int formatCode, std::string& result) const;

  struct Word {
    std::string text;  // upper case
    bool joined;       // no blank before it in the entry as loaded
  };
  // A particle of one word in lower case starts no name; a salutation that
  // is also a suffix, or a letter and a period, only opens a name.
  enum class Place { kAnywhere, kNotFirst, kOpeningOnly };
  struct Entry {
    size_t length;  // of the entry as loaded
    std::vector<Word> words;
    Charset charset;  // the texts it is matched in are upper-cased in it
    Place place = Place::kAnywhere;
  };
  using Table = std::vector<Entry>;

 private:
  Table separators_, suffixes_, distinctSuffixes_, salutations_;
};

// What the conversion's parser gives for one part, through the form that
// hands back a string or the one that hands back a view of what it kept.
bool parseEitherForm(ac::NameParser& parser, std::string_view value, int part, int formatCode, bool asView,
                     std::string& result);

}  // namespace ac::reference
