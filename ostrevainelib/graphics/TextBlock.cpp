/*
 * Fills a text block from its keys, one per call; an unknown key goes to the base class.
 * "position" works on the size read so far, so a "size" that comes after it replaces the adjusted
 * one.
 */
#include "graphics/TextBlock.h"

#include "data/Keywords.h"
#include "data/Reader.h"

void CTextBlock::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_FONT: reader.ReadString(m_font); break;
        case KW_TEXT: reader.ReadString(m_text); break;
        case KW_SIZE: reader.ReadIntPoint(m_width, m_height); break;
        case KW_POSITION: {
            int32_t x = m_x, y = m_y;
            if (!reader.ReadIntPoint(x, y)) break;
            // 64-bit arithmetic: far-off numbers must not overflow.
            m_width = static_cast<int32_t>(int64_t(m_width) + m_x - x);
            // The old m_y is needed here, so the new position is stored last: y going from 0 to 5
            // turns a height of 20 into 15.
            m_height = static_cast<int32_t>(int64_t(m_height) + m_y - y);
            m_x = x;
            m_y = y;
            break;
        }
        case KW_COLOR: reader.ReadObject(m_color); break;
        case KW_FORMAT: {
            std::string format;
            if (!reader.ReadString(format)) break;
            if (format == "left") m_format = FORMAT_LEFT;
            else if (format == "right") m_format = FORMAT_RIGHT;
            else if (format == "centre") m_format = FORMAT_CENTRE;
            break;
        }
        default: CPersistent::ReadToken(reader, keyId); break;
    }
}
