/*
 * Reads the settings of the animated map text type and makes the objects of the plain one. The
 * plain type takes the texture handler when its resources are loaded.
 */
#include "graphics/MapTextTypes.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "system/Log.h"

void CMapTextType::LoadResources(CGraphics& graphics) { m_textureHandler = &graphics.GetTextureHandler(); }

std::unique_ptr<C3dObject> CMapTextType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }

void CAnimatedMapTextType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SPEED: reader.ReadFloat(m_speed); break;
        case KW_TEXTBLOCK:
            reader.ReadObject(m_block);
            // The flag belongs to the reader, so an error from an earlier key is logged here too.
            if (!reader.HasNoErrors())
                LogLine(LOG_KERNEL_DEBUG, "animatedmaptexttype", 1)
                    << "Error reading textblock in file " << reader.GetName() << "\n";
            break;
        default: C3dObjectType::ReadToken(reader, keyId); break;
    }
}
