#pragma once
// The text widget screens change most often (numbers, names, dates): it owns
// an instant text object that draws its text with the font every frame, so a
// new text costs no layout and an unchanged one only the font's cache
// lookup. It takes no input.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Color.h"
#include "gui/GuiObject.h"

class CInstantTextObject;

// The box's arguments, in the instant text box type's order.
struct SInstantTextBoxSetUp {
    C2dObject* parent = nullptr;
    std::string text;
    std::string fontName;
    SGuiPoint position;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    SGuiPoint border;
    // 0 left, 1 right, 2 centre.
    int32_t format = 0;
    int32_t orientation = 0;
    SGuiPoint parentSize;
    // Cut a too long text with " ..." to the box.
    bool fixedSize = false;
    bool alwaysTransparent = false;
};

class CInstantTextBox : public CGuiObject {
public:
    CInstantTextBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SInstantTextBoxSetUp& setUp);
    ~CInstantTextBox() override;

    void HandleInput(CInputEvent&, CMouse&) override {}
    void Update(CMouse&) override {}
    void Show() override;
    void Hide() override;
    // The text's centre; right-aligned texts add the box's width.
    SGuiPoint GetCentre() const override;
    void AttachTo(C2dObject* parent) override;

    virtual void DetachText();
    virtual void SetTextPosition(int32_t x, int32_t y);
    // To the top of the screen root.
    virtual void RaiseText();
    virtual SGuiPoint GetTextSize() const;

    // Cheap enough for every frame: the text is copied and handed on.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetMaxWidth(int32_t width);
    void SetMaxHeight(int32_t height);
    int32_t GetMaxWidth() const { return m_maxWidth; }
    const std::string& GetFontName() const { return m_fontName; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    void SetTextColour(const CColor& colour);
    CInstantTextObject* GetTextObject() const { return m_textObject.get(); }

private:
    SGuiPoint m_parentSize;
    CGraphics* m_graphics;
    std::string m_fontName;
    int32_t m_maxWidth;
    int32_t m_maxHeight;
    std::unique_ptr<CInstantTextObject> m_textObject;
    CColor m_colour;
    std::string m_text;
    bool m_fit;
    int32_t m_alignment;
};
