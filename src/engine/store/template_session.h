// The template store as the run knows it: its directory, and the template in
// use.
#pragma once

#include <cstdint>

#include "engine/core/file_io.h"
#include "engine/core/template_entry.h"
#include "util/item_list.h"

namespace ac {

struct TemplateSession {
  ItemList<TemplateEntry> templateDirectory;
  StoreHeader storeHeader;
  int16_t templateLoaded = 0;
  int16_t selectedTemplate = 0;
  int16_t setupChanged = 0;

  // Every read and write of the store.
  FileIo* io = &systemFileIo();
};

}  // namespace ac
