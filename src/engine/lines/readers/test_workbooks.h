// Workbooks for the readers' tests: written into a scratch folder, opened
// as the run opens its input, and read back as rows of text.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zip.h>

#include <stdexcept>

#include "engine/core/file_io.h"
#include "engine/lines/readers/workbook.h"
#include "testing/scratch_input.h"

namespace ac::testing {

// A row as "number: cell|cell|...", so a mismatch reads at a glance.
std::string rowText(const SheetRow& row);

class WorkbookFile {
 public:
  // An empty file in a scratch folder of its own, for the test to write.
  WorkbookFile();
  ~WorkbookFile();
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  const std::string& path() const { return path_; }
  // The file opened as the run opens its input (after it is written).
  FILE* input();
  InputFormat probe();
  // probe, then openWorkbook.
  Result open(std::unique_ptr<Workbook>& out);
  // Sheet `index`'s rows as rowText gives them; `result` the read's.
  std::vector<std::string> rows(Workbook& book, size_t index, Result* result = nullptr);

 private:
  std::filesystem::path dir_;
  std::string path_;
  FILE* input_ = nullptr;
};

// A zip archive of (name, bytes) entries written to `path` with libzip;
// `stored` entries are not compressed.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool stored = false);



inline std::string rowText(const SheetRow& row) {
  std::string s = std::to_string(row.number) + ":";
  for (size_t i = 0; i < row.cells.size(); ++i) s += (i ? "|" : " ") + row.cells[i];
  return s;
}

inline WorkbookFile::WorkbookFile() : dir_(makeScratchDir()), path_((dir_ / "input").string()) {}

inline WorkbookFile::~WorkbookFile() {
  if (input_) std::fclose(input_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

inline FILE* WorkbookFile::input() {
  if (!input_) input_ = std::fopen(path_.c_str(), "rb");
  if (!input_) throw std::runtime_error("cannot open " + path_);
  return input_;
}

inline InputFormat WorkbookFile::probe() { return probeInputFormat(systemFileIo(), input()); }

inline Result WorkbookFile::open(std::unique_ptr<Workbook>& out) {
  return openWorkbook(systemFileIo(), path_, input(), probe(), out);
}

inline std::vector<std::string> WorkbookFile::rows(Workbook& book, size_t index, Result* result) {
  std::vector<std::string> got;
  const Result r = book.readSheet(index, [&](const SheetRow& row) {
    got.push_back(rowText(row));
    return true;
  });
  if (result) *result = r;
  return got;
}

inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool stored) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("cannot create " + path);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (i < 0) throw std::runtime_error("cannot add " + name);
    if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace ac::testing
