/*
 * Turns folder listings into what small models need: animation types and a table of texture paths.
 * Animation files are written into a definition text that the ordinary reader then parses into the
 * target, while texture files go straight into a map keyed by lower-case base name. The repository
 * in use is held here and created on first request if none has been set.
 */
#include "graphics/SmallAvatarRepository.h"

#include <algorithm>
#include <cctype>

#include "core/MemoryFile.h"
#include "data/Persistent.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kRepositorySource = "smallavatarrepository";

std::unique_ptr<CSmallAvatarRepository>& CurrentRepository() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::unique_ptr<CSmallAvatarRepository> repository;
    return repository;
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

CSmallAvatarRepository::~CSmallAvatarRepository() = default;

std::string CSmallAvatarRepository::JoinPath(const std::string& folder, const std::string& file) {
    // "gfx" and "a.dds" are joined with a backslash; a folder already ending in a separator gets
    // no second one, and an empty folder leaves the bare file name.
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + file;
    return folder + "\\" + file;
}

// Names are pasted between quotes in the text of ReadAnimationTypes, where such a character could
// end the string or the block early.
bool CSmallAvatarRepository::IsSafeFileName(const std::string& name) {
    return name.find_first_of("\"{}=#\r\n") == std::string::npos;
}

std::vector<std::string> CSmallAvatarRepository::KeepFiles(const std::vector<std::string>& names,
                                                           const std::string& extension) {
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        // The length test comes first because the subtraction would wrap for shorter names. Only
        // the name is lowered, so the extension must be passed in lower case: ".qmra" also keeps
        // "Tank.QMRA".
        if (name.size() < extension.size() || Lowered(name.substr(name.size() - extension.size())) != extension)
            continue;
        if (!IsSafeFileName(name)) {
            LogLine(LOG_ERROR, kRepositorySource, 1)
                << "Error: the file name \"" << name << "\" cannot stand in a type definition; file skipped\n";
            continue;
        }
        kept.push_back(name);
    }
    return kept;
}

void CSmallAvatarRepository::BuildAnimationTypes(const std::string& folder, CPersistent& target) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Five characters are the length of ".qmra": "tank_idle.qmra" defines the type "tank_idle".
    for (const std::string& name : KeepFiles(GetSystem()->ListFiles(folder, "", false), ".qmra"))
        entries.emplace_back(name.substr(0, name.size() - 5), JoinPath(folder, name));
    ReadAnimationTypes(entries, target);
}

void CSmallAvatarRepository::ReadAnimationTypes(const std::vector<std::pair<std::string, std::string>>& entries,
                                                CPersistent& target) {
    std::string text = "\nobjectTypes = {\n";
    m_typeNames.clear();
    for (const auto& [name, path] : entries) {
        m_typeNames.push_back(name);
        text += "\nanimatedType ={ \n";
        text += "\nname = \"" + name + "\"";
        text += "\nxfile = \"" + path + "\"";
        text += "\n}\n";
    }
    text += "\n}\n";
    // The memory file reads the blob through a plain pointer, so m_text must stay alive and
    // unchanged while the reader works.
    m_text = std::make_unique<CBlob>();
    m_text->Append(text.data(), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(m_text.get(), false, CFile::KIND_TEXT)),
                   "UNNAMED_SESSION");
    target.Read(reader);
}

void CSmallAvatarRepository::BuildTextureTypes(const std::string& folder, int32_t value) {
    for (const std::string& name : KeepFiles(GetSystem()->ListFiles(folder, "", false), ".dds"))
        AddTexture(name, JoinPath(folder, name));
    m_textureValue = value;
}

void CSmallAvatarRepository::AddTexture(const std::string& fileName, const std::string& path) {
    // Cuts four characters unchecked, so the file name must end in an extension such as ".dds".
    // Names differing only in case share a key, and the last one added wins.
    m_texturePaths[Lowered(fileName.substr(0, fileName.size() - 4))] = path;
}

std::string CSmallAvatarRepository::GetTexturePath(const std::string& name) const {
    const auto found = m_texturePaths.find(Lowered(name));
    // An empty path stands for an unknown name, which CSmallAvatar::SetName relies on.
    return found == m_texturePaths.end() ? std::string() : found->second;
}

CSmallAvatarRepository& GetSmallAvatarRepository() {
    std::unique_ptr<CSmallAvatarRepository>& current = CurrentRepository();
    if (!current) current = std::make_unique<CNeutralSmallAvatarRepository>();
    return *current;
}

// Takes ownership and deletes the previous repository, so references obtained earlier become
// invalid. After null, the next GetSmallAvatarRepository creates the neutral one.
void SetSmallAvatarRepository(std::unique_ptr<CSmallAvatarRepository> repository) {
    std::unique_ptr<CSmallAvatarRepository>& current = CurrentRepository();
    if (current.get() == repository.get()) {
        // The same object again: kept, never deleted under its owner.
        (void)repository.release();
        return;
    }
    current = std::move(repository);
}

void DestroySmallAvatarRepository() { CurrentRepository().reset(); }
