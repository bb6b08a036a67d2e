#pragma once
// The semicolon-separated text reader of the map tables (definitions,
// adjacencies). Fields end at ";" or at a line feed; a carriage return before
// the line feed stays in the last field; there is no quoting. The byte 0xFF
// counts as the end of the file.
//
// Two ways to read: field by field (SkipLines, ReadField, ReadInt) and line by
// line (ReadLine). Readers of records should use ReadLine: a line with too few
// fields then stays one short record instead of taking fields of the next line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;

class CCsvReader {
public:
    // Reads the whole content of the file (the file is not kept).
    explicit CCsvReader(CFile& file);
    // Over bytes already in memory.
    explicit CCsvReader(std::string content);

    // Reads up to and including count line feeds; false when the end comes first.
    bool SkipLines(int32_t count);
    // The bytes up to the next ";" or line feed (which is consumed, not kept);
    // false at the end of the file (the field then holds what was left).
    bool ReadField(std::string& field);
    // ReadField converted with StringToInt (0 for a field without a number);
    // the value is left unchanged at the end of the file.
    bool ReadInt(int32_t& value);
    // The fields of the rest of the current line (split at ";", the line feed
    // consumed and not kept). False only at the end of the file with nothing
    // left; a last line without a line feed still gives its fields.
    bool ReadLine(std::vector<std::string>& fields);
    // 1-based number of the line the next read starts in.
    int32_t GetLineNumber() const { return m_line; }
    bool IsAtEnd() const { return m_position >= m_content.size(); }

private:
    std::string m_content;
    size_t m_position = 0;
    int32_t m_line = 1;
};
