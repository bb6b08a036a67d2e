#pragma once
// The unit model repository: turns every animation file (".qmra") of a
// model folder into an "animatedType" entry of object-type text, which the
// graphics' registries read like an interface file, and remembers where
// each unit texture (".dds") lies by its name. One repository is current in
// the process; the game installs its own (with its folder rules), and a
// neutral one, whose builds do nothing, stands in when none was installed.
//
// File names go into the generated text between quotation marks, so a name
// holding a quotation mark, a brace, "=", "#" or a line break would add keys
// of its own: such files are passed over with an Error line.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Blob.h"

class CPersistent;

class CSmallAvatarRepository {
public:
    CSmallAvatarRepository() = default;
    virtual ~CSmallAvatarRepository();
    CSmallAvatarRepository(const CSmallAvatarRepository&) = delete;
    CSmallAvatarRepository& operator=(const CSmallAvatarRepository&) = delete;

    // The folder's ".qmra" files (in listing order) as animated types, read
    // into the target (the graphics' type registries).
    virtual void BuildAnimationTypes(const std::string& folder, CPersistent& target);
    // The folder's ".dds" files by key: the name less its last four
    // characters, lower-cased; a later file of a key replaces the earlier.
    virtual void BuildTextureTypes(const std::string& folder, int32_t value);

    // The path stored under the lower-cased name; empty (and nothing stored)
    // for a name never stored.
    std::string GetTexturePath(const std::string& name) const;
    const CBlob* GetGeneratedText() const { return m_text.get(); }
    // The type names of the last animation build, in its order.
    const std::vector<std::string>& GetTypeNames() const { return m_typeNames; }
    int32_t GetTextureValue() const { return m_textureValue; }
    const std::map<std::string, std::string>& GetTexturePaths() const { return m_texturePaths; }

    // "folder\file", without a second separator when the folder ends in one.
    static std::string JoinPath(const std::string& folder, const std::string& file);
    // True when the file name can stand between quotation marks in data text.
    static bool IsSafeFileName(const std::string& name);
    // The files of the listing whose names end in the extension (any case),
    // leaving out (logged) those IsSafeFileName refuses.
    static std::vector<std::string> KeepFiles(const std::vector<std::string>& names, const std::string& extension);

protected:
    // The text for (type name, path) entries, kept as the repository's
    // buffer and read into the target under the name "UNNAMED_SESSION".
    void ReadAnimationTypes(const std::vector<std::pair<std::string, std::string>>& entries, CPersistent& target);
    void AddTexture(const std::string& fileName, const std::string& path);
    void SetTextureValue(int32_t value) { m_textureValue = value; }

private:
    std::unique_ptr<CBlob> m_text;
    std::vector<std::string> m_typeNames;
    int32_t m_textureValue = 0;
    std::map<std::string, std::string> m_texturePaths;
};

// The repository whose builds do nothing (the stand-in of a process that
// installed none).
class CNeutralSmallAvatarRepository : public CSmallAvatarRepository {
public:
    void BuildAnimationTypes(const std::string&, CPersistent&) override {}
    void BuildTextureTypes(const std::string&, int32_t) override {}
};

// The current repository; without one the neutral one is made current.
CSmallAvatarRepository& GetSmallAvatarRepository();
// Makes the repository current, deleting the one before (not itself).
void SetSmallAvatarRepository(std::unique_ptr<CSmallAvatarRepository> repository);
// Deletes the current repository; a later request makes a neutral one.
void DestroySmallAvatarRepository();
