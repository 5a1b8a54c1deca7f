// One XML part of a workbook parsed by Expat as it is inflated. Elements
// and attributes are matched by their local names, whatever prefix a writer
// gave their namespace (namespace declarations are no attributes here). A DOCTYPE is refused, so no entity but the
// predefined ones and character references can be read.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/outcome.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

class XmlPart {
 public:
  virtual ~XmlPart() = default;

  // Part `name` of `archive` parsed: kDone (also when a handler stopped it),
  // a handler's failure, or kInputUnusable naming the part as `kind` ("the
  // sheet", "the part") and the line where it is not well-formed.
  Result parse(const ZipArchive& archive, const std::string& name, const char* kind);
  // Bytes parsed as a whole part, for tests and the fuzz target.
  Result parseBytes(std::string_view bytes, const std::string& name, const char* kind);

  // A part fed in pieces by its reader: begin(), feed() while it returns
  // true, then finish(), which ends the document when `complete` and says
  // what parse() would have.
  bool begin();
  bool feed(std::string_view chunk);
  Result finish(const std::string& name, const char* kind, bool complete);

 // The value of attribute `name` (a local name), null when it is absent.
  static const char* attr(const char** attrs, std::string_view name);

 protected:
  // `attrs` as Expat gives them: name, value, ..., null.
  virtual void start(std::string_view name, const char** attrs) = 0;
  virtual void end(std::string_view name) = 0;
  virtual void text(std::string_view) {}

  // The parse ends after this handler: well, or with `failure`.
  void stop();
  void fail(Result failure);
  bool stopped() const { return stopped_; }
  // Where the tag being handled ends, in bytes from the start of the input.
  uint64_t eventEnd() const;

 private:
  friend struct XmlPartCallbacks;
  // Runs the parser over the chunks `feed` gives it.
  Result run(const std::string& name, const char* kind,
             const std::function<Result(const ChunkSink&)>& feed);
  void* parser_ = nullptr;
  bool malformed_ = false;
  uint64_t badLine_ = 0;
  bool doctype_ = false;
  bool stopped_ = false;
  Result failure_;
};

}  // namespace ac
