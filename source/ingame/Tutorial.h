#pragma once
// The tutorial's chapter set: every "txt" file of the folder "tutorial",
// read in the order the platform lists them by name, each one chapter. The
// chooser keeps one to know the chapters; the in-game screen keeps one to
// run the chapter the game state names, page by page, until its last page
// ends.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CKT7Idler;
class CTutorialChapter;

class CTutorial {
public:
    // The folder the chapters (and the saved games they name) live in.
    static constexpr const char* kFolder = "tutorial";

    // No chapter current; the chapters are read (Load).
    CTutorial();
    ~CTutorial();
    CTutorial(const CTutorial&) = delete;
    CTutorial& operator=(const CTutorial&) = delete;

    // Appends the chapters of the folder's files.
    void Load();
    int32_t GetChapterCount() const { return static_cast<int32_t>(m_chapters.size()); }
    // Chapter number n, 1-based (null beyond the set).
    CTutorialChapter* GetChapter(int32_t number) const;
    // The chapter of the 0-based index (clamped to the set) starts on its
    // first page; a chapter that ran closes its page first.
    void StartChapter(int32_t index, CKT7Idler& screen);
    // Once a frame: the current chapter advances; true once it has ended.
    bool Update(CKT7Idler& screen);
    // The current page allows the player to pause or unpause: its
    // interactive flag; true without a current chapter or page.
    bool CanTogglePause() const;
    bool IsFinished() const { return m_finished; }
    int32_t GetCurrentIndex() const { return m_current; }
    CTutorialChapter* GetCurrentChapter() const;
    // Every chapter goes.
    void Clear();

    // One chapter file read; null when it does not open. The reader's errors
    // are logged with the file name; errorCount, when given, receives how
    // many there were.
    static std::unique_ptr<CTutorialChapter> ReadChapterFile(const std::string& path, size_t* errorCount = nullptr);

private:
    std::deque<std::unique_ptr<CTutorialChapter>> m_chapters;
    int32_t m_current = -1;
    bool m_finished = false;
};
