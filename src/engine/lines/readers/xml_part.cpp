/*
 * Feeds a part's bytes to Expat in chunks, passes the events on to a subclass's handlers and turns
 * whatever ended the parse into one Result. parse() and parseBytes() go through run(), which calls
 * begin(), feed() for each chunk and then finish(); a reader with its own chunks calls these three
 * itself. Flags record why a parse ended, and finish() ranks them. The Expat parser lives from
 * begin() to finish(), so each begin() needs its finish().
 */
#include "engine/lines/readers/xml_part.h"

#include <expat.h>

#include <cstring>

namespace ac {

namespace {

// Names are matched without their prefix, so Expat's namespace processing,
// paid on every element, is left off: the parts never give one local name
// two meanings where the readers look.
std::string_view localName(const char* name) {
  // Keeps what follows the last colon: x:sheet gives sheet, and row stays row. The view points
  // into Expat's own string, so it is good only during the handler.
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (*p == ':') local = p + 1;
  return local;
}

}  // namespace

// Expat may still deliver a call after XML_StopParser, such as the end of an empty element, so the
// element and text handlers check stopped_ first.
struct XmlPartCallbacks {
  static void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto* p = static_cast<XmlPart*>(data);
    if (!p->stopped_) p->start(localName(name), attrs);
  }
  static void XMLCALL end(void* data, const XML_Char* name) {
    auto* p = static_cast<XmlPart*>(data);
    if (!p->stopped_) p->end(localName(name));
  }
  static void XMLCALL text(void* data, const XML_Char* s, int len) {
    auto* p = static_cast<XmlPart*>(data);
    if (!p->stopped_) p->text(std::string_view(s, static_cast<size_t>(len)));
  }
  static void XMLCALL doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* p = static_cast<XmlPart*>(data);
    // Only a flag is set here, since the part's name and kind are not known until finish() words
    // the reason.
    p->doctype_ = true;
    p->stop();
  }
};

void XmlPart::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (parser_) XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE);
}

void XmlPart::fail(Result failure) {
  // The first ending wins: a failure raised after stop() or an earlier fail() is dropped.
  if (!stopped_) failure_ = std::move(failure);
  stop();
}

const char* XmlPart::attr(const char** attrs, std::string_view name) {
  // xmlns:r has the local name r, so without the second test a namespace declaration could be
  // taken for a cell's r attribute.
  for (const char** a = attrs; a && *a; a += 2)
    if (localName(a[0]) == name && std::strncmp(a[0], "xmlns", 5) != 0) return a[1];
  return nullptr;
}

uint64_t XmlPart::eventEnd() const {
  const auto parser = static_cast<XML_Parser>(parser_);
  return static_cast<uint64_t>(XML_GetCurrentByteIndex(parser) + XML_GetCurrentByteCount(parser));
}

bool XmlPart::begin() {
  XML_Parser parser = XML_ParserCreate(nullptr);
  parser_ = parser;
  stopped_ = false;
  doctype_ = false;
  malformed_ = false;
  failure_ = {};
  if (!parser) return false;
  XML_SetUserData(parser, this);
  XML_SetElementHandler(parser, XmlPartCallbacks::start, XmlPartCallbacks::end);
  XML_SetCharacterDataHandler(parser, XmlPartCallbacks::text);
  XML_SetStartDoctypeDeclHandler(parser, XmlPartCallbacks::doctype);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  return true;
}

bool XmlPart::feed(std::string_view chunk) {
  const auto parser = static_cast<XML_Parser>(parser_);
  if (!parser || stopped_ || malformed_) return false;
  if (XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), XML_FALSE) != XML_STATUS_OK) {
    // Stopping makes XML_Parse return an error too, so only an error without stopped_ means bad
    // XML.
    if (!stopped_) {
      malformed_ = true;
      badLine_ = XML_GetCurrentLineNumber(parser);
    }
    return false;
  }
  return !stopped_;
}

Result XmlPart::finish(const std::string& name, const char* kind, bool complete) {
  const auto parser = static_cast<XML_Parser>(parser_);
  if (!parser) return {Outcome::kInputUnusable, unreadable("out of memory")};
  // The empty last call tells Expat the input is over, which is when an unclosed element shows.
  // After a failed read `complete` is false, so a part cut short is not called malformed for that.
  if (complete && !malformed_ && !stopped_ && XML_Parse(parser, "", 0, XML_TRUE) != XML_STATUS_OK && !stopped_) {
    malformed_ = true;
    badLine_ = XML_GetCurrentLineNumber(parser);
  }
  XML_ParserFree(parser);
  parser_ = nullptr;
  const std::string part = std::string(kind) + " " + name;
  if (doctype_) return {Outcome::kInputUnusable, unreadable(part + " declares a DOCTYPE, which is not read")};
  if (!failure_.ok()) return failure_;
  if (malformed_)
    return {Outcome::kInputUnusable,
            unreadable(part + " is not well-formed XML at line " + std::to_string(badLine_))};
  return {};
}

Result XmlPart::run(const std::string& name, const char* kind,
                    const std::function<Result(const ChunkSink&)>& feeder) {
  if (!begin()) return finish(name, kind, false);
  Result r = feeder([&](std::string_view chunk) { return feed(chunk); });
  Result parsed = finish(name, kind, r.ok());
  // A DOCTYPE or a handler's failure comes before the read's own.
  if (doctype_ || !failure_.ok() || r.ok()) return parsed;
  return r;
}

Result XmlPart::parse(const ZipArchive& archive, const std::string& name, const char* kind) {
  return run(name, kind, [&](const ChunkSink& sink) { return archive.read(name, kind, sink); });
}

Result XmlPart::parseBytes(std::string_view bytes, const std::string& name, const char* kind) {
  return run(name, kind, [&](const ChunkSink& sink) {
    sink(bytes);
    return Result{};
  });
}

}  // namespace ac
