// The 64-byte directory record of a stored template and the 8-byte store
// header of MLTEMPLS.DAT.
#pragma once

#include <cstdint>

namespace ac {

inline constexpr int kTemplateEntrySize = 64;
inline constexpr int kStoreHeaderSize = 8;
inline constexpr int kTemplateNameMax = 40;

struct StoreHeader {
  uint16_t version = 1;
  uint16_t storeMark = 0xFF00;
  uint32_t templateCount = 0;
};

struct TemplateEntry {
  uint32_t filePosition = 0;
  int32_t headerRecord = 0;
  uint16_t recordSize = 0;
  uint16_t fieldCount = 0;
  uint16_t inputFieldCount = 0;
  char name[kTemplateNameMax + 1] = {};
  char kind = 'D';
  uint8_t commentChar = 0;
  uint8_t separatorChar = 0;
  uint8_t surroundChar = 0;
};

}  // namespace ac
