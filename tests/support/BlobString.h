#pragma once
// A byte buffer to and from a std::string holding the same bytes, so that
// tests compare buffers as strings (zero bytes included).
#include <string>
#include <string_view>

#include "core/Blob.h"

inline std::string StringOf(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

inline CBlob BlobOf(std::string_view bytes) {
    CBlob blob;
    blob.Append(bytes.data(), bytes.size());
    return blob;
}
