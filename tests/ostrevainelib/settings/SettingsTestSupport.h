#pragma once
// Settings tests on disc: a system whose file services answer from the real
// file system (the null system knows no files), installed for one test, and
// a temporary working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Path.h"
#include "system/NullSystem.h"
#include "system/System.h"
#include "support/TempDir.h"

class CSettingsDiscOnlySystem : public CNullSystem {
public:
    bool FileExists(const std::string& path) override {
        std::error_code error;
        return std::filesystem::is_regular_file(ResolvePath(path), error);
    }
    bool MakeWritable(const std::string& path) override {
        const std::string resolved = ResolvePath(path);
        struct stat info {};
        if (stat(resolved.c_str(), &info) != 0) return false;
        return chmod(resolved.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
    }
};

// The text with every line feed as carriage return and line feed.
inline std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each test runs in a fresh working folder with the disc-only system installed.
class SettingsDiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Enter();
        SetSystem(std::make_unique<CSettingsDiscOnlySystem>());
    }
    void TearDown() override { ShutdownSystem(); }

    // Writes the text as settings.txt with CRLF line ends.
    void WriteSettings(const std::string& lines) const { m_dir.WriteFile("settings.txt", WithCrLf(lines)); }
    std::string ReadBack(const std::string& name = "settings.txt") const { return m_dir.ReadFile(name); }

    TempDir m_dir;
};

// A processor-speed measure that does not wait.
inline int32_t FixedCpuSpeed() { return 1234; }
