#pragma once
// A version record: the name players see, an executable number and a data
// number. The data number is a checksum (a byte sum over chosen files), so two
// machines with equal records run the same program on the same data.
#include <cstdint>
#include <string>

#include "data/Persistent.h"

class CVersion : public CPersistent {
public:
    explicit CVersion(std::string name = {});

    // The sum of all bytes of one file, each as 0 to 255, wrapping at 32 bits;
    // 0 when the file cannot be opened. A file this process has summed is
    // not read again while it is the same file with the same size,
    // modification time and change time (writing it changes the latter).
    // Safe to call from several threads.
    static int32_t SumFileBytes(const std::string& path);

    // Adds the file's byte sum to the data number (wrapping).
    void AddFile(const std::string& path);
    // Adds the byte sums of every entry that the wildcard pattern (such as
    // "common\*.txt", with * and ?) matches; sub-folders add 0.
    void AddFileChecksum(const std::string& pattern);

    // Executable numbers, data numbers and names (letter case included) equal.
    bool Equals(const CVersion& other) const;
    // The name, " (", four capital letters made from the numbers, ")".
    std::string GetText() const;

    int32_t GetExecutable() const { return m_executable; }
    void SetExecutable(int32_t value) { m_executable = value; }
    int32_t GetData() const { return m_data; }
    void SetData(int32_t value) { m_data = value; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_executable = 0;
    int32_t m_data = 0;
    std::string m_name;
};

// The four letters of a version text for the sum of its two numbers.
std::string GetVersionLetters(int32_t sum);
// True when the name matches the wildcard pattern: * any run, ? one
// character, letters compared without regard to case; "*.*" matches all.
bool MatchWildcard(const std::string& pattern, const std::string& name);
