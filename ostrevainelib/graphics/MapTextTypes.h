#pragma once
// The two map text types of the .gfx files:
//
// - "mapTextType": nothing beyond the base; on load it takes the graphics'
//   texture handler. Its objects are plain visible 3D objects that the map's
//   text code fills.
// - "animatedmaptext": the rate at which the rising map texts of the type
//   climb ("speed", 0.01 when absent) and the text block they copy
//   ("textblock"). It makes no object itself: the map's text code reads the
//   type and makes the rising texts.
//
// Neither is hit by a pick ray.
#include <memory>

#include "graphics/ObjectType.h"
#include "graphics/TextBlock.h"

class CMapTextType : public C3dObjectType {
public:
    void LoadResources(CGraphics& graphics) override;
    void ReleaseResources(CGraphics&) override {}
    std::unique_ptr<C3dObject> CreateObject() override;
};

class CAnimatedMapTextType : public C3dObjectType {
public:
    static constexpr float kDefaultSpeed = 0.01f;

    CAnimatedMapTextType() { m_speed = kDefaultSpeed; }

    // "speed" and "textblock"; the rest goes to the base. A text block read
    // by a reader that has met errors is reported once, naming the file.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    // None: the rising texts are made by the map's text code.
    std::unique_ptr<C3dObject> CreateObject() override { return nullptr; }

    const CTextBlock& GetTextBlock() const { return m_block; }

private:
    CTextBlock m_block;
};
