#include "engine/convert/field_parsers.h"

namespace ac {

bool FieldParsers::parse(const FieldMatchup& m, const InputField& f, std::string_view v,
                         std::string_view& result, bool& understood) {
  understood = true;
  switch (m.kind) {
    case FieldKind::kName: return names_.parse(v, m.part, f.formatCode, result);
    case FieldKind::kCityStateZip: {
      const bool splitZip4 = zip4Field_ != 0 && m.inputFieldNumber == zip4Field_;
      // The split is part of what is kept: another field may give the same value.
      const int key = f.formatCode * 2 + splitZip4;
      if (!place_.holds(v, key)) {
        place_.valid = false;  // until the elements are whole again
        cityStateZipElements(v, f.formatCode, splitZip4, placeScratch_, place_.elements);
        place_.keep(v, key);
      }
      result = cityStateZipPart(place_.elements, m.part);
      if (m.part == part::kZip) {
        const CityStateZipFormat* format = findCityStateZipFormat(f.formatCode);
        understood = !format || !format->zip || !place_.elements.zip.empty();
      }
      return !result.empty();
    }
    case FieldKind::kDate: {
      const bool found = parseDate(v, f.formatCode, runDate_, text_);
      result = text_;
      // Looked at only when no date was read: a date of zeros reads as none.
      understood = found || isZeroDate(v);
      return found;
    }
    case FieldKind::kTelephone:
      // A telephone value has no format to tell apart.
      if (!phone_.holds(v, 0)) {
        phone_.valid = false;
        phoneElements(v, phone_.elements);
        phone_.keep(v, 0);
      }
      result = phonePart(phone_.elements, m.part);
      understood = !phone_.elements.number.empty();
      return !result.empty();
    default: result = {}; return false;
  }
}

}  // namespace ac
