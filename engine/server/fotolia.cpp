#include "server/fotolia.h"

#include <mutex>
#include <thread>

namespace zuq {
namespace {
std::mutex g_fetchTextMutex;
}

Text ReadFetchText(const Text& variable) {
  std::lock_guard<std::mutex> lock(g_fetchTextMutex);
  return variable;
}

void WriteFetchText(Text& variable, Text value) {
  std::lock_guard<std::mutex> lock(g_fetchTextMutex);
  variable = std::move(value);
}

void FotoliaFetchThread() {}

void StartFotoliaFetch() { std::thread(FotoliaFetchThread).detach(); }

}  // namespace zuq
