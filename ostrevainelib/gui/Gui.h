#pragma once
// The GUI manager: reads every "guitypes" block of the .gui files into its
// registry of element types by name (case-insensitive), resolves them once
// all files are read, and hands them to whoever builds widgets from them.
// Of two types of one name in one block the first read stays; a later
// block's type replaces an earlier block's. The manager owns every type it
// made, replaced and nameless ones too.
//
// Until the drawn windows come, it also keeps the least recording form the
// game's popups use: window types defined by hand (tests) beside those read,
// and the positions of named element templates.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Persistent.h"

class CButton;
class CGraphics;
class CGuiSettings;
class CGuiType;
class CGuiTypeRegistry;
class CKT7DialogGui;
struct SGuiPoint;

class CGui : public CPersistent, public CKeyHandler {
public:
    // Either may be null (tests, tools): texts then render in the default
    // language, full-screen windows keep their size.
    explicit CGui(CGraphics* graphics = nullptr, const CGuiSettings* settings = nullptr);
    ~CGui() override;
    CGui(const CGui&) = delete;
    CGui& operator=(const CGui&) = delete;

    // "guitypes": its block's entries become types of the registry, as one
    // bulk load. Every other key is passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The type of an element keyword ("guiButtonType" ...), carrying the
    // graphics and this manager; any other keyword is unexpected (no type).
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // Reads a .gui file; false, with an Error line, when it cannot be opened.
    // What the reader could not place is logged with the file's name.
    bool ReadFile(const std::string& path);

    // The type registered under the name, or null.
    CGuiType* GetType(std::string_view name) const;
    // Resolve on every registered type; once, after all files are read.
    void ResolveTypes();
    const CGuiTypeRegistry& GetTypes() const { return *m_types; }

    CGraphics* GetGraphics() const { return m_graphics; }
    const CGuiSettings* GetGuiSettings() const { return m_settings; }

    // --- the least recording form ----------------------------------------
    // A window type by hand: its size and the names of its text labels.
    void DefineWindow(const std::string& type, SGuiPoint size, const std::vector<std::string>& labels);
    void SetTemplatePosition(const std::string& name, SGuiPoint position);
    // A window of the type: a window type read from the files gives its size
    // and its text boxes as labels, else one defined by hand; an unknown
    // type gives an empty window of size 0. Its background starts at its size.
    std::unique_ptr<CKT7DialogGui> CreateDialog(const std::string& type) const;
    std::unique_ptr<CButton> CreateButton(const std::string& type) const;
    // The position of the "positionType" of the name, else the one set by
    // hand; 0, 0 for an unknown name.
    SGuiPoint GetTemplatePosition(const std::string& name) const;

protected:
    // The registry's type for an element keyword, or null; the game adds its own.
    virtual std::unique_ptr<CGuiType> CreateType(int32_t keyId);

private:
    class CTypesBlock;
    struct SDefinedWindow;

    CGraphics* m_graphics;
    const CGuiSettings* m_settings;
    std::unique_ptr<CGuiTypeRegistry> m_types;
    std::map<std::string, std::unique_ptr<SDefinedWindow>> m_windows;
    std::map<std::string, std::pair<int16_t, int16_t>> m_templates;
};
