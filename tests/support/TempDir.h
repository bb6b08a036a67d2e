#pragma once
// A fresh folder per test, removed afterwards; tests that touch the disc work
// inside it and may make it the working folder for the duration.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kt7test-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        m_path = made ? made : tmpl;
    }
    ~TempDir() {
        if (m_chdir) std::filesystem::current_path(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }

    // Makes this folder the working folder until the TempDir dies.
    void Enter() {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        m_chdir = true;
    }

    void WriteFile(const std::string& rel, const std::string& bytes) const {
        auto p = m_path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& rel) const {
        std::ifstream in(m_path / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    bool m_chdir = false;
};
