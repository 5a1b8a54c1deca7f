/*
 * A path is resolved from left to right: each component is tried as spelled, and only a miss costs
 * a scan of the directory reached so far. The match becomes part of the prefix under which the
 * next component is sought.
 */
#include "util/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "util/text.h"

namespace ac {

namespace {

bool exists(const std::string& p) {
  struct stat sb;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(p.c_str(), &sb) == 0;
}

// A component of `dir` equal to `name` but for case, or empty.
std::string matchInDir(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (compareNoCase(entry, name) == 0) {
      // When several entries differ only in case, the first one readdir returns wins, and that
      // order is up to the file system.
      found = entry;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Empty parts are kept: "/a//b/" gives "", "a", "", "b", "". The caller takes the first as the
// root and skips the others.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string resolveExisting(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::vector<std::string> parts = split(path);
  std::string built;
  bool absolute = path[0] == '/';
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {
      if (i == 0 && absolute) built = "/";
      continue;
    }
    std::string candidate = built.empty() ? part : (built.back() == '/' ? built + part : built + "/" + part);
    if (!exists(candidate) && part != "." && part != "..") {
      std::string m = matchInDir(built.empty() ? "." : built, part);
      // One unmatched component discards the partial result.
      if (m.empty()) return path;
      candidate = built.empty() ? m : (built.back() == '/' ? built + m : built + "/" + m);
    }
    built = candidate;
  }
  // The empty last part was skipped above, so a trailing slash has to be put back.
  if (!path.empty() && path.back() == '/' && (built.empty() || built.back() != '/')) built += '/';
  return built;
}

std::string resolveForCreate(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string dir = path.substr(0, slash);
  // A name directly under the root, such as "/x", has no directory part to resolve.
  if (dir.empty()) return path;
  return resolveExisting(dir) + path.substr(slash);
}

}  // namespace ac
