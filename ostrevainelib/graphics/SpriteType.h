#pragma once
// The sprite type as its objects use it: a 2D object type holding a picture
// of one or more frames side by side, drawn for each sprite object with the
// object's own state lent to it just before (rotation, crops, alpha, colour,
// the frame to show). The operations here are what the sprite objects and
// the text sprite call; the sprite types of the interface files fill them in.
// Every operation is neutral here: a type that does not crop ignores crops.
#include <cstdint>
#include <string>

#include "graphics/ObjectType.h"

class CColor;
class CGraphics;
class CGraphicsDevice;

class CSpriteType : public C2dObjectType {
public:
    // The graphics the type loads into; null before it is loaded.
    virtual CGraphics* GetGraphics() const { return nullptr; }
    // The picture's size in pixels (all frames).
    virtual void GetTextureSize(uint32_t& width, uint32_t& height) const { width = height = 0; }
    // Frames side by side in the picture; 0 counts as 1 wherever it divides.
    virtual int32_t GetFrameCount() const { return 1; }
    // The size of one frame.
    virtual void GetFrameSize(uint16_t& width, uint16_t& height) const { width = height = 0; }
    virtual const std::string& GetTextureFileName() const {
        static const std::string none;
        return none;
    }
    // The handle of an effect of the type's own; -1 for none.
    virtual int32_t GetEffectHandle() const { return -1; }

    // State lent by the object about to be drawn.
    virtual void SetTransparencyCheck(bool /*check*/) {}
    virtual void SetAlwaysTransparent(bool /*always*/) {}
    virtual void SetRotation(float /*angle*/) {}
    virtual void SetAlpha(float /*alpha*/) {}
    virtual void SetColor(const CColor& /*color*/) {}
    virtual void SetCropRightBottom(uint16_t /*right*/, uint16_t /*bottom*/) {}
    virtual void SetCropLeftTop(uint16_t /*left*/, uint16_t /*top*/) {}
    // The size the nine-patch and resizeable types draw at.
    virtual void SetSize(uint16_t /*width*/, uint16_t /*height*/) {}
    // Draws one object: the render arguments with its matrix (scale in its
    // element (4, 4)) and the frame to show (-1: the type's own choice).
    virtual void Draw(CGraphics& /*graphics*/, CGraphicsDevice& /*device*/, const SMatrix& /*matrix*/, float /*time*/,
                      int32_t /*value*/, int32_t /*extra*/, int16_t /*frame*/) {}

    // The pick: whether the point lies in the sprite's rectangle placed at
    // the centre and scaled, and whether the picture is transparent at an
    // offset from the centre in a frame.
    virtual bool ContainsPoint(int16_t /*x*/, int16_t /*y*/, int16_t /*centreX*/, int16_t /*centreY*/,
                               float /*scale*/) const {
        return false;
    }
    virtual bool IsTransparentAt(int16_t /*dx*/, int16_t /*dy*/, int32_t /*frame*/) const { return false; }
};
