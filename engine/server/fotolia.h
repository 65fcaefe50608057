// The picture fetch: downloads the page at g_fotoliaUrl, picks one of the
// JPEG pictures it names, downloads that into the work files under
// g_applicationPath and raises g_fotoliaDone, all on a thread of its own.
#pragma once

#include "core/state.h"

namespace zuq {

// Starts one fetch thread and returns at once.
void StartFotoliaFetch();
// The fetch itself (the thread's body).
void FotoliaFetchThread();

// The fetch's texts (g_applicationPath, g_fotoliaUrl, g_fotoliaPicId) are
// shared between the host's thread and the fetch thread: read and write them
// through these.
Text ReadFetchText(const Text& variable);
void WriteFetchText(Text& variable, Text value);

}  // namespace zuq
