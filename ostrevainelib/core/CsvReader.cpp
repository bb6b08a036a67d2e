/*
 * Loads the whole table into memory once, cuts it at the end mark, then serves every read from
 * that one string by moving a position forward. Field reads and line reads share the position and
 * the line number, so they can be mixed: ReadLine after ReadField gives what remains of the line.
 * Nothing moves the position back, so a second pass needs a new reader.
 */
#include "core/CsvReader.h"

#include "core/Blob.h"
#include "core/Conversions.h"
#include "core/File.h"

namespace {

// Everything up to (not including) the first 0xFF byte: that byte ends the file.
std::string CutAtEndMark(std::string content) {
    size_t end = content.find('\xFF');
    if (end != std::string::npos) content.resize(end);
    return content;
}

}  // namespace

CCsvReader::CCsvReader(CFile& file) {
    std::string content;
    char block[4096];
    for (;;) {
        int32_t count = file.ReadBlock(block, sizeof(block));
        if (count <= 0) break;
        content.append(block, static_cast<size_t>(count));
    }
    m_content = CutAtEndMark(std::move(content));
}

CCsvReader::CCsvReader(std::string content) : m_content(CutAtEndMark(std::move(content))) {}

bool CCsvReader::SkipLines(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        size_t end = m_content.find('\n', m_position);
        if (end == std::string::npos) {
            // Too few line feeds: the rest is consumed, and the line number counts only the feeds
            // passed.
            m_position = m_content.size();
            return false;
        }
        m_position = end + 1;
        ++m_line;
    }
    return true;
}

bool CCsvReader::ReadField(std::string& field) {
    field.clear();
    while (m_position < m_content.size()) {
        char c = m_content[m_position++];
        if (c == ';') return true;
        if (c == '\n') {
            ++m_line;
            return true;
        }
        field.push_back(c);
    }
    return false;
}

bool CCsvReader::ReadInt(int32_t& value) {
    std::string field;
    if (!ReadField(field)) return false;
    value = StringToInt(field);
    return true;
}

bool CCsvReader::ReadLine(std::vector<std::string>& fields) {
    fields.clear();
    if (m_position >= m_content.size()) return false;
    size_t end = m_content.find('\n', m_position);
    size_t stop = end == std::string::npos ? m_content.size() : end;
    size_t start = m_position;
    for (;;) {
        // The search can run past this line, so a semicolon at or beyond stop belongs to a later
        // one. "a;;b" gives a, "" and b; an empty line gives one empty field.
        size_t semicolon = m_content.find(';', start);
        if (semicolon == std::string::npos || semicolon >= stop) {
            fields.emplace_back(m_content, start, stop - start);
            break;
        }
        fields.emplace_back(m_content, start, semicolon - start);
        start = semicolon + 1;
    }
    if (end == std::string::npos) {
        m_position = m_content.size();
    } else {
        m_position = end + 1;
        ++m_line;
    }
    return true;
}
