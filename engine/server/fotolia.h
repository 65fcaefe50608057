// The picture fetch: downloads the page at g_fotoliaUrl, picks one of the
// JPEG pictures it names, downloads that into the work files under
// g_applicationPath and raises g_fotoliaDone, all on a thread of its own.
#pragma once

#include "core/state.h"

namespace zuq {

// Only http and https addresses are fetched (relative ones are resolved
// against the page), within bounds of size and time; the picture must be a
// JPEG and reaches its work file through an atomic save. Every fetch ends by
// raising g_fotoliaDone: g_fotoliaPicId then holds the chosen picture's
// address, or is empty when there was none to be had.
//
// Work files: g_applicationPath + "Data/fotoliatemp.htm" and
// "Data/fotoliatemp.jpg" (the folder text must end with a separator).

// Starts one fetch thread and returns at once.
void StartFotoliaFetch();
// The fetch itself (the thread's body).
void FotoliaFetchThread();

// The absolute addresses of the JPEG pictures a page names: each address
// after "img src=" and its quote, up to the next double quote, ending in
// ".jpg" (letter case counting), resolved against the page's address and kept
// only when http or https; at most 101, in page order.
TextList CollectPictureCandidates(const Text& page, const Text& pageUrl);

// The fetch's texts (g_applicationPath, g_fotoliaUrl, g_fotoliaPicId) are
// shared between the host's thread and the fetch thread: read and write them
// through these.
Text ReadFetchText(const Text& variable);
void WriteFetchText(Text& variable, Text value);

}  // namespace zuq
