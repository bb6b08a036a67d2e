/*
 * Holds what the element types share: packing points, turning orientation and format words into
 * codes, and the fallback for unknown keys. Derived types call CGuiType::ReadToken last, for it
 * consumes whatever it is given. Localised text goes through a database lookup and then formatting
 * with the GUI's variant key.
 */
#include "gui/GuiType.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "gui/Gui.h"
#include "gui/GuiTypeRegistry.h"
#include "settings/SystemSettings.h"
#include "text/Localisation.h"
#include "text/TextFormat.h"

namespace {

// Not owned: whoever installs a listener must set null again before deleting it.
CGuiTypeListener* g_guiTypeListener = nullptr;

// The line the element types quote when they ask for a text: the asking
// place is the type's file.
constexpr int32_t kGuiTypeTextLine = 1;

}  // namespace

uint32_t PackGuiPoint(const SGuiIntPoint& point) {
    // The cast through uint16_t stops a negative x from spreading its sign bits over y: (-1, 2)
    // packs to 0x0002FFFF.
    return static_cast<uint32_t>(static_cast<uint16_t>(point.x)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16);
}

int32_t GetGuiOrientationCode(const std::string& text) {
    // The index is the code, so the order must match EGuiOrientation and the loop bound the number
    // of names.
    static const char* const kNames[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                         "CENTER",     "CENTER_UP",   "CENTER_DOWN"};
    for (int32_t code = 0; code < 7; ++code)
        if (text == kNames[code]) return code;
    return GUI_UPPER_LEFT;
}

void ReadGuiFormat(CReader& reader, int32_t& format, int32_t centre, int32_t right, int32_t left) {
    std::string value;
    if (!reader.ReadString(value)) return;
    if (value == "centre") format = centre;
    else if (value == "right") format = right;
    else if (value == "left") format = left;
}

int32_t GetGuiKeyId(const CReader& reader, int32_t keyId) {
    if (keyId != TOKEN_INT) return keyId;
    const int32_t id = FindTokenId(reader.GetKeyToken().GetView());
    // A lookup result of 0 counts as no keyword, so a real number keeps its number id.
    return id ? id : keyId;
}

void SetGuiTypeListener(CGuiTypeListener* listener) { g_guiTypeListener = listener; }
CGuiTypeListener* GetGuiTypeListener() { return g_guiTypeListener; }

void CGuiType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME) {
        reader.ReadString(m_name);
        return;
    }
    // Reported before the skip, while the reader still stands at the ignored key.
    if (g_guiTypeListener)
        g_guiTypeListener->OnIgnoredKey(m_fileName, reader.GetLine(), reader.GetKeyToken().GetString());
    reader.SkipBlock();
}

const std::string& CGuiType::GetClickScript() const { return GetEmptyString(); }

std::string CGuiType::LocaliseText(const CGui* gui, const std::string& key) const {
    if (key.empty()) return std::string();
    // Without a text database (tools) the key shows itself.
    if (!GetTextDatabase()) return key;
    const TextSubstitutionList text = GetText(MakeSourceLocation(m_fileName, kGuiTypeTextLine), key);
    const CGuiSettings* settings = gui ? gui->GetGuiSettings() : nullptr;
    return FormatText(text, settings ? settings->GetTextVariantKey() : STextVariantKey());
}

// Defined here so that the walk template in the header needs only a declaration of the registry
// class.
const CGuiType* CGuiType::FindParentType(const CGuiTypeRegistry& registry, const std::string& name) {
    return registry.Find(name);
}
