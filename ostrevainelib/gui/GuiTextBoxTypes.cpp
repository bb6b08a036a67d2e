/*
 * Fills the three text element types key by key from their blocks in an interface file, then turns
 * their orientation texts into codes. Each ReadToken takes the keys its own type knows. The text
 * box and the edit box try a shared helper with the rest, and a key still not taken goes to
 * CGuiType::ReadToken. Texts are localised as they are read, with the type's file name as the
 * asking place, so that name has to be set before reading. Orientation is only kept as text until
 * Resolve runs.
 */
#include "gui/GuiTextBoxTypes.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/TextBlock.h"
#include "system/Log.h"

namespace {

// The keys the text box and the edit box share: border, texture, font and the
// text, which localise renders in the GUI's language. False when keyId is
// none of them.
template <class TLocalise>
bool ReadTextBoxFrameToken(CReader& reader, int32_t keyId, const TLocalise& localise, SGuiIntPoint& borderSize,
                           std::string& textureFile, std::string& fontName, std::string& text) {
    // True means the key was taken, even when reading its value failed. The caller then does not
    // pass the same key on to the base class, which would report it and skip a block.
    switch (keyId) {
        case KW_BORDERSIZE: reader.ReadIntPoint(borderSize.x, borderSize.y); return true;
        case KW_TEXTUREFILE: reader.ReadString(textureFile); return true;
        case KW_FONT: reader.ReadString(fontName); return true;
        case KW_TEXT: {
            std::string key;
            // A failed read keeps the earlier text. An empty string that was read does replace it,
            // because LocaliseText turns an empty key into an empty text.
            if (reader.ReadString(key)) text = localise(key);
            return true;
        }
        default: return false;
    }
}

}  // namespace

// The constructor and destructor are defined here, where CTextBlock is a complete type. The header
// only declares that class, and the vector of unique_ptr needs the full type to delete its blocks.
CTextBoxType::CTextBoxType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}
CTextBoxType::~CTextBoxType() = default;

void CTextBoxType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_MAXWIDTH: reader.ReadInt(m_maxWidth); break;
        case KW_MAXHEIGHT: reader.ReadInt(m_maxHeight); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_FIXEDSIZE: reader.ReadBool(m_fixedSize); break;
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        case KW_FORMAT: ReadGuiFormat(reader, m_format, GUI_FORMAT_CENTRE, GUI_FORMAT_RIGHT, GUI_FORMAT_LEFT); break;
        case KW_TEXTBLOCK: {
            // The block is read in full even if it is then dropped, so that the reader moves past
            // it. The error test comes afterwards and so also catches an error inside this very
            // block.
            auto block = std::make_unique<CTextBlock>();
            reader.ReadObject(*block);
            // A file that has gone wrong once may have lost its step: its
            // text blocks are not trusted from then on.
            if (reader.HasNoErrors()) {
                m_textBlocks.push_back(std::move(block));
            } else {
                LogLine(LOG_KERNEL_DEBUG, "textboxtype", 1)
                    << "Error reading textblock in file " << reader.GetName() << "\n";
            }
            break;
        }
        default:
            if (!ReadTextBoxFrameToken(
                    reader, keyId, [this](const std::string& key) { return LocaliseText(m_gui, key); }, m_borderSize,
                    m_textureFile, m_fontName, m_text))
                CGuiType::ReadToken(reader, keyId);
            break;
    }
}

// Nothing is inherited, so the registry goes unused. Until this runs the code stays at upper left,
// whatever the file said.
void CTextBoxType::Resolve(const CGuiTypeRegistry&) { m_orientation = GetGuiOrientationCode(m_orientationText); }
const std::string& CTextBoxType::GetParentName() const { return GetEmptyString(); }

void CInstantTextBoxType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FONT: reader.ReadString(m_fontName); break;
        case KW_TEXT: {
            std::string key;
            if (reader.ReadString(key)) m_text = LocaliseText(m_gui, key);
            break;
        }
        // Stored in 16 bits from the start, where CTextBoxType keeps 32 bits and narrows them when
        // handing them over.
        case KW_MAXWIDTH: reader.ReadUInt16(m_maxWidth); break;
        case KW_MAXHEIGHT: reader.ReadUInt16(m_maxHeight); break;
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_BORDERSIZE: reader.ReadIntPoint(m_borderSize.x, m_borderSize.y); break;
        case KW_FIXEDSIZE: reader.ReadBool(m_fixedSize); break;
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        case KW_FORMAT: ReadGuiFormat(reader, m_format, GUI_FORMAT_CENTRE, GUI_FORMAT_RIGHT, GUI_FORMAT_LEFT); break;
        case KW_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
        // The value must still be consumed, and taking the key here keeps it from being reported
        // to the listener as an ignored one.
        case KW_TEXTUREFILE: {
            std::string unused;
            reader.ReadString(unused);
            break;
        }
        default: CGuiType::ReadToken(reader, keyId); break;
    }
}

void CInstantTextBoxType::Resolve(const CGuiTypeRegistry&) {
    m_orientation = GetGuiOrientationCode(m_orientationText);
}
const std::string& CInstantTextBoxType::GetParentName() const { return GetEmptyString(); }

void CEditBoxType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_POSITION: reader.ReadIntPoint(m_position.x, m_position.y); break;
        case KW_SIZE: reader.ReadIntPoint(m_size.x, m_size.y); break;
        case KW_ORIENTATION: reader.ReadString(m_orientationText); break;
        // The edit box has no case for the maximum sizes or the format, so those keys pass through
        // the helper to the base class and are skipped.
        default:
            if (!ReadTextBoxFrameToken(
                    reader, keyId, [this](const std::string& key) { return LocaliseText(m_gui, key); }, m_borderSize,
                    m_textureFile, m_fontName, m_text))
                CGuiType::ReadToken(reader, keyId);
            break;
    }
}

void CEditBoxType::Resolve(const CGuiTypeRegistry&) { m_orientation = GetGuiOrientationCode(m_orientationText); }
const std::string& CEditBoxType::GetParentName() const { return GetEmptyString(); }
