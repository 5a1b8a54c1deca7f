// The compound-value parsers that one conversion thread keeps for all its
// lines, dispatched by the target's kind.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/conversion_setup.h"
#include "engine/core/records.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"

namespace ac {

// What a record's values are parsed by besides the setup: the name tables in
// the input's character set, and the year two-digit years are read by.
struct ParseContext {
  NameTables names;
  int runDate;
};

// The compound-value parsers of one conversion. The targets of one input
// field are parsed one after another from the same value, so each kind keeps
// what it made of its last value for the next target (the name parser its
// working copies, the others all the value's elements).
class FieldParsers {
 public:
  FieldParsers(const ParseContext& context, const ConversionSetup& setup)
      : names_(context.names), runDate_(context.runDate) {
    // ZIP4EXT (the city/state/ZIP part 0) takes the +4 of the field it is matched to.
    for (const FieldMatchup& m : setup.matchupList)
      if (m.kind == FieldKind::kCityStateZip && m.part == 0) zip4Field_ = m.inputFieldNumber;
  }

  // The element of value `v` for target `m` of input field `f`, by the target's
  // kind; `result` stays valid until the next parse. `understood` says whether
  // the parse read what the target needs: a date, a phone's number, the ZIP
  // code of a format that has one. Names always are.
  bool parse(const FieldMatchup& m, const InputField& f, std::string_view v, std::string_view& result,
             bool& understood);
  // The values of another record follow. Within one record a value is known
  // again by where it stands (the targets of one input field get the same
  // view of the line), so what a parser made of it is not compared by text.
  void nextRecord() { ++record_; }

 private:
  template <class Elements>
  struct LastValue {
    explicit LastValue(const uint64_t& record) : record_(record) {}
    bool holds(std::string_view v, int formatCode) const {
      return valid && kept == record_ && formatCode == format && v.data() == data && v.size() == size;
    }
    void keep(std::string_view v, int formatCode, Elements e) {
      keep(v, formatCode);
      elements = std::move(e);
    }
    // For elements already made in place.
    void keep(std::string_view v, int formatCode) {
      valid = true;
      kept = record_;
      data = v.data();
      size = v.size();
      format = formatCode;
    }
    const uint64_t& record_;
    bool valid = false;
    uint64_t kept = 0;
    const char* data = nullptr;
    size_t size = 0;
    int format = 0;
    Elements elements;
  };

  NameParser names_;
  int runDate_;
  int zip4Field_ = 0;    // the input field ZIP4EXT is matched to, 0 for none
  uint64_t record_ = 0;  // before the kept values, which read it
  LastValue<CityStateZip> place_{record_};
  CityStateZipScratch placeScratch_;
  LastValue<PhoneNumber> phone_{record_};
  std::string text_;  // the last date
};

}  // namespace ac
