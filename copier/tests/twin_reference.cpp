/*
 * Answers from the disk alone and keeps nothing between calls, so files written since the last
 * call count without being reported.
 */
#include "twin_reference.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "copier.h"

namespace vexa::copier::testing {

std::string ReferenceTargetName(const std::string& folder, const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so even a dangling link counts as an entry.
  if (::lstat((folder + "/" + name).c_str(), &st) == 0) return name;
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Listing order is unspecified; in byte order "TWIN.PNG" comes before "Twin.png" and wins.
  std::sort(names.begin(), names.end());
  for (const std::string& e : names)
    if (SameNameIgnoringCase(e, name)) return e;
  return name;
}

}  // namespace vexa::copier::testing
