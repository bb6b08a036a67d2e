#pragma once
// The text types: "textBoxType" (a laid-out text label that may carry text
// blocks), "instantTextBoxType" (a text redrawn cheaply when it changes) and
// "editBoxType" (a one-line input). None inherits; their "text" is
// localised when read, and they align left unless "format" says otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiType.h"

class C2dObject;
class CTextBlock;
class CEditBox;
class CInstantTextBox;
class CTextLabel;

class CTextBoxType : public CGuiType {
public:
    CTextBoxType(CGraphics* graphics, CGui* gui);
    ~CTextBoxType() override;

    // A "textblock" is kept only while the file has read without an error so
    // far; otherwise it is dropped with one log line naming the file.
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The orientation code.
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override;

    const SGuiIntPoint& GetBorderSize() const { return m_borderSize; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetText() const { return m_text; }
    int32_t GetMaxWidth() const { return m_maxWidth; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    // What the widget is handed: the low 16 bits (70000 gives 4464).
    uint16_t GetHandedMaxWidth() const { return static_cast<uint16_t>(m_maxWidth); }
    uint16_t GetHandedMaxHeight() const { return static_cast<uint16_t>(m_maxHeight); }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    uint32_t GetPackedPosition() const { return PackGuiPoint(m_position); }
    bool IsFixedSize() const { return m_fixedSize; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    const std::vector<std::unique_ptr<CTextBlock>>& GetTextBlocks() const { return m_textBlocks; }
    // The label of the type under the parent window (the screen when null).
    std::unique_ptr<CTextLabel> CreateTextLabel(CGraphics* graphics, CGui* gui, C2dObject* parent, int32_t parentWidth,
                                                int32_t parentHeight) const;

private:
    SGuiIntPoint m_borderSize;
    std::string m_textureFile;
    std::string m_fontName;
    std::string m_text;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    CGraphics* m_graphics;
    SGuiIntPoint m_position;
    bool m_fixedSize = false;
    int32_t m_orientation = GUI_UPPER_LEFT;
    std::string m_orientationText;
    int32_t m_format = GUI_FORMAT_LEFT;
    std::vector<std::unique_ptr<CTextBlock>> m_textBlocks;
    CGui* m_gui;
};

class CInstantTextBoxType : public CGuiType {
public:
    CInstantTextBoxType(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

    // "textureFile" is accepted and has no effect.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override;

    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetText() const { return m_text; }
    uint16_t GetMaxWidth() const { return m_maxWidth; }
    uint16_t GetMaxHeight() const { return m_maxHeight; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetBorderSize() const { return m_borderSize; }
    bool IsFixedSize() const { return m_fixedSize; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }
    // The box of the type under the parent window (the screen when null).
    std::unique_ptr<CInstantTextBox> CreateInstantTextBox(CGui* gui, C2dObject* parent, int32_t parentWidth,
                                                          int32_t parentHeight) const;
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    CGraphics* m_graphics;
    CGui* m_gui;
    std::string m_fontName;
    std::string m_text;
    uint16_t m_maxWidth = 0;
    uint16_t m_maxHeight = 0;
    SGuiIntPoint m_position;
    SGuiIntPoint m_borderSize;
    bool m_fixedSize = false;
    int32_t m_orientation = GUI_UPPER_LEFT;
    std::string m_orientationText;
    int32_t m_format = GUI_FORMAT_LEFT;
    bool m_alwaysTransparent = false;
};

class CEditBoxType : public CGuiType {
public:
    CEditBoxType(CGraphics* graphics, CGui* gui) : m_gui(gui), m_graphics(graphics) {}

    void ReadToken(CReader& reader, int32_t keyId) override;
    void Resolve(const CGuiTypeRegistry& registry) override;
    const std::string& GetParentName() const override;

    const SGuiIntPoint& GetBorderSize() const { return m_borderSize; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetText() const { return m_text; }
    const SGuiIntPoint& GetPosition() const { return m_position; }
    const SGuiIntPoint& GetSize() const { return m_size; }
    int32_t GetOrientation() const { return m_orientation; }
    CGraphics* GetGraphics() const { return m_graphics; }
    // The edit box of the type under the parent window (the screen when null).
    std::unique_ptr<CEditBox> CreateEditBox(CGraphics* graphics, CGui* gui, C2dObject* parent, int32_t parentWidth,
                                            int32_t parentHeight) const;

private:
    CGui* m_gui;
    SGuiIntPoint m_borderSize;
    std::string m_textureFile;
    std::string m_fontName;
    std::string m_text;
    CGraphics* m_graphics;
    SGuiIntPoint m_position;
    SGuiIntPoint m_size;
    int32_t m_orientation = GUI_UPPER_LEFT;
    std::string m_orientationText;
};
