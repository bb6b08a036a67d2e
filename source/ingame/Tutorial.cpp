/*
 * Loads the tutorial's chapters and runs one of them at a time. The constructor reads the files,
 * StartChapter picks a chapter and opens it, and Update advances it once a frame until it reports
 * its end. The finished flag then holds until another chapter starts.
 */
#include "ingame/Tutorial.h"

#include <algorithm>

#include "core/Path.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "ingame/KT7Idler.h"
#include "ingame/TutorialChapter.h"
#include "ingame/TutorialPage.h"
#include "system/Log.h"
#include "system/System.h"

CTutorial::CTutorial() { Load(); }

CTutorial::~CTutorial() = default;

std::unique_ptr<CTutorialChapter> CTutorial::ReadChapterFile(const std::string& path, size_t* errorCount) {
    const std::string resolved = ResolvePath(path);
    CSystem* system = GetSystem();
    // Without a system object the check is skipped and the reader is left to try the file.
    if (system && !system->FileExists(resolved)) return nullptr;
    CReader reader(std::make_unique<CTextLexer>(resolved), "UNNAMED_SESSION");
    auto chapter = std::make_unique<CTutorialChapter>();
    reader.ReadObject(*chapter);
    if (errorCount) *errorCount = reader.GetErrorCount();
    return chapter;
}

void CTutorial::Load() {
    CSystem* system = GetSystem();
    if (!system) return;
    // The listing order gives the chapters their numbers. A file that yields no chapter is left
    // out, and those after it move up by one.
    for (const std::string& name : system->ListFiles(ResolvePath(kFolder), ".txt", false))
        if (auto chapter = ReadChapterFile(std::string(kFolder) + "\\" + name))
            m_chapters.push_back(std::move(chapter));
}

CTutorialChapter* CTutorial::GetChapter(int32_t number) const {
    if (number < 1 || number > GetChapterCount()) return nullptr;
    return m_chapters[static_cast<size_t>(number - 1)].get();
}

// With no chapter current m_current is -1, which asks for number 0 and gets null.
CTutorialChapter* CTutorial::GetCurrentChapter() const { return GetChapter(m_current + 1); }

void CTutorial::StartChapter(int32_t index, CKT7Idler& screen) {
    if (m_chapters.empty()) return;
    index = std::clamp(index, 0, GetChapterCount() - 1);
    CTutorialChapter& chapter = *m_chapters[static_cast<size_t>(index)];
    // A chapter without pages is no tutorial: it is not started.
    if (chapter.GetPageCount() == 0) {
        LogLine(LOG_ERROR, "tutorial", 1) << "Tutorial chapter " << index + 1 << " has no pages: not started.\n";
        return;
    }
    // Nothing changes before this point, so a refused start leaves the running chapter as it was.
    // Its page has to close before m_current moves on, or the wrong chapter would be asked.
    m_finished = false;
    if (CTutorialChapter* running = GetCurrentChapter()) running->ClosePage(screen);
    m_current = index;
    chapter.Start(screen);
}

bool CTutorial::Update(CKT7Idler& screen) {
    // Once finished, the chapter is not advanced again.
    if (CTutorialChapter* chapter = GetCurrentChapter(); chapter && !m_finished)
        if (chapter->Advance(screen)) m_finished = true;
    return m_finished;
}

bool CTutorial::CanTogglePause() const {
    const CTutorialChapter* chapter = GetCurrentChapter();
    const CTutorialPage* page = chapter ? chapter->GetCurrentPage() : nullptr;
    return !page || page->IsInteractive();
}

void CTutorial::Clear() {
    m_chapters.clear();
    // Without this the old index could point at a chapter loaded later.
    m_current = -1;
}
