/*
 * Appends to, slices and base64-converts a byte buffer held in one vector. Text and whole blobs go
 * through the raw Append, which copes with a source inside the buffer itself. The base64 members
 * size their output first, then cut it to the count the codec returns.
 */
#include "core/Blob.h"

#include <algorithm>

#include "core/Compression.h"

void CBlob::Append(const void* data, size_t length) {
    if (length == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Bytes of this very buffer are copied out first: growing may move them.
    const auto address = reinterpret_cast<uintptr_t>(bytes);
    // Compared as integers because ordering pointers into unrelated arrays is unspecified.
    const auto begin = reinterpret_cast<uintptr_t>(m_bytes.data());
    if (!m_bytes.empty() && address >= begin && address < begin + m_bytes.size()) {
        const std::vector<uint8_t> copy(bytes, bytes + length);
        m_bytes.insert(m_bytes.end(), copy.begin(), copy.end());
        return;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

void CBlob::Append(const CBlob& other) { Append(other.GetData(), other.GetSize()); }

void CBlob::AppendString(std::string_view text) {
    Append(text.data(), text.size());
    m_bytes.push_back(0);
}

CBlob CBlob::SubBlob(size_t start, size_t end) const {
    CBlob result;
    // With 10 bytes held, (4, 99) yields the 6 bytes 4 to 9.
    const size_t stop = std::min(end, m_bytes.size());
    if (start < stop) result.m_bytes.assign(m_bytes.begin() + start, m_bytes.begin() + stop);
    return result;
}

std::string CBlob::ToBase64() const {
    // An empty vector's data() may be null, on which Base64Encode throws.
    if (m_bytes.empty()) return {};
    std::string text(Base64EncodedLength(m_bytes.size()), '\0');
    text.resize(Base64Encode(text.data(), m_bytes.data(), m_bytes.size()));
    return text;
}

bool CBlob::AppendFromBase64(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() % 4 != 0) return false;
    const size_t old = m_bytes.size();
    // Room for the most the text can give: "QUI=" adds 3 bytes, decodes to 2, and the later resize
    // drops the spare.
    m_bytes.resize(old + text.size() / 4 * 3);
    size_t decoded = 0;
    const bool ok = Base64DecodeChecked(m_bytes.data() + old, text.data(), text.size(), decoded);
    m_bytes.resize(ok ? old + decoded : old);
    return ok;
}
