#pragma once
// GUI element types: the named templates of the interface's .gui files
// (buttons, text boxes, scroll bars, windows ...). The GUI manager reads them
// into its registry by name, resolves them once every file is read (parent
// types fill what a type leaves unset, orientation texts become codes) and
// later builds widgets from them. Every element type reads "name"; keys a
// type does not know are passed over without a reader error (unlike the
// object types of the .gfx files), though a lint may listen for them.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/Persistent.h"

class CGraphics;
class CGui;
class CGuiTypeRegistry;
class CReader;

// A point of a type block: "position", "size", "borderSize".
struct SGuiIntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SGuiIntPoint&) const = default;
    // Counts as set for inheritance when both coordinates are non-zero.
    bool HasBoth() const { return x != 0 && y != 0; }
};

// Widgets take positions and sizes as two signed 16-bit halves, x in the low
// half and y in the high half.
uint32_t PackGuiPoint(const SGuiIntPoint& point);

enum EGuiOrientation : int32_t {
    GUI_UPPER_LEFT = 0,
    GUI_UPPER_RIGHT = 1,
    GUI_LOWER_LEFT = 2,
    GUI_LOWER_RIGHT = 3,
    GUI_CENTER = 4,
    GUI_CENTER_UP = 5,
    GUI_CENTER_DOWN = 6,
};
// The code of an orientation text, matched exactly ("center" is no centre):
// any other text, the empty one too, gives the upper left corner.
int32_t GetGuiOrientationCode(const std::string& text);

// "format" of the element types: left 0, right 1, centre 2.
enum EGuiFormat : int32_t { GUI_FORMAT_LEFT = 0, GUI_FORMAT_RIGHT = 1, GUI_FORMAT_CENTRE = 2 };
// Reads a "format" value: centre, right, left tested in that order; any
// other value leaves format unchanged. The three codes are the caller's (the
// overlapping elements box numbers them differently).
void ReadGuiFormat(CReader& reader, int32_t& format, int32_t centre, int32_t right, int32_t left);

// The key id of the reader's current entry for the GUI readers. The text
// lexer takes every word that begins with a digit for a number, so the
// keywords "3dButtonType" and "3dposition" arrive as numbers: a number key
// spelt like a keyword is taken as that keyword.
int32_t GetGuiKeyId(const CReader& reader, int32_t keyId);

// Hears what the element types pass over: keys they do not know. The lint
// listens; the game installs none.
class CGuiTypeListener {
public:
    virtual ~CGuiTypeListener() = default;
    virtual void OnIgnoredKey(const std::string& fileName, int32_t line, const std::string& key) = 0;
};
void SetGuiTypeListener(CGuiTypeListener* listener);
CGuiTypeListener* GetGuiTypeListener();

class CGuiType : public CPersistent {
public:
    CGuiType() = default;
    ~CGuiType() override = default;

    // Types are read, never written.
    void WriteMembers(CWriter&) const override {}
    // "name"; any other key is passed over (its block skipped whole) without
    // a reader error, and told to the installed listener.
    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }
    // The line of the file where the type's block starts (for reports).
    int32_t GetLine() const { return m_line; }
    void SetLine(int32_t line) { m_line = line; }

    // Runs once after every interface file is read, with the registry the
    // type was entered into: the type finds the types it names.
    virtual void Resolve(const CGuiTypeRegistry& registry) = 0;
    // The type this one inherits from (empty for none).
    virtual const std::string& GetParentName() const = 0;
    // The button type's script function; empty for the others.
    virtual const std::string& GetClickScript() const;

protected:
    // The text of a "text" or "buttonText" key rendered in the GUI's language,
    // looked up with this type's file as the asking place; an empty key is
    // never looked up.
    std::string LocaliseText(const CGui* gui, const std::string& key) const;

    // The parent walk of the types that inherit. While some key is unset
    // (allSet false) and the type names a parent, each ancestor of the same
    // class along the "parent" chain in the registry hands its values to
    // inherit(ancestor). The walk stops when every key is set, at an empty or
    // unregistered parent (or one of another kind), and where an ancestor
    // repeats (A -> B -> C -> B). True when an ancestor was found: the chain
    // ended and the type's end-of-chain defaults apply.
    template <class T, class Inherit, class AllSet>
    static bool WalkParentChain(T& self, const CGuiTypeRegistry& registry, Inherit inherit, AllSet allSet);

private:
    static const CGuiType* FindParentType(const CGuiTypeRegistry& registry, const std::string& name);

    std::string m_name;
    std::string m_fileName;
    int32_t m_line = 0;
};

template <class T, class Inherit, class AllSet>
bool CGuiType::WalkParentChain(T& self, const CGuiTypeRegistry& registry, Inherit inherit, AllSet allSet) {
    if (allSet() || self.GetParentName().empty()) return false;
    const T* ancestor = dynamic_cast<const T*>(FindParentType(registry, self.GetParentName()));
    if (!ancestor) return false;
    std::unordered_set<const CGuiType*> seen{&self};
    while (ancestor && seen.insert(ancestor).second) {
        inherit(*ancestor);
        if (allSet() || ancestor->GetParentName().empty()) break;
        ancestor = dynamic_cast<const T*>(FindParentType(registry, ancestor->GetParentName()));
    }
    return true;
}
