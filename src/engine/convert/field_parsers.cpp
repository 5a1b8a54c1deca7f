#include "engine/convert/field_parsers.h"

namespace ac {

bool FieldParsers::parse(const FieldMatchup& m, const InputField& f, std::string_view v,
                         std::string& result) {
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
      return cityStateZipPart(place_.elements, m.part, result);
    }
    case FieldKind::kDate: return parseDate(v, f.formatCode, runDate_, result);
    case FieldKind::kTelephone:
      // A telephone value has no format to tell apart.
      if (!phone_.holds(v, 0)) phone_.keep(v, 0, phoneElements(v));
      return phonePart(phone_.elements, m.part, result);
    default: return false;
  }
}

bool FieldParsers::understood(const FieldMatchup& m, const InputField& f, bool found) const {
  switch (m.kind) {
    case FieldKind::kDate: return found;
    case FieldKind::kTelephone: return !phone_.elements.number.empty();
    case FieldKind::kCityStateZip: {
      if (m.part != part::kZip) return true;
      const CityStateZipFormat* format = findCityStateZipFormat(f.formatCode);
      return !format || !format->zip || !place_.elements.zip.empty();
    }
    default: return true;
  }
}

}  // namespace ac
