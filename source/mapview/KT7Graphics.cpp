#include "mapview/KT7Graphics.h"

#include <string>

#include "core/Exception.h"
#include "core/Path.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameGraphicsFactory.h"
#include "system/Clock.h"
#include "system/Log.h"

namespace {

class CKT7GraphicsFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override { return std::make_unique<CKT7Graphics>(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return std::make_unique<CKT7Graphics>(window, settings);
    }

    bool ReadTypeFile(const std::string& path) override {
        CGraphics* graphics = GetGraphics();
        if (!graphics) {
            LogLine(LOG_ERROR, "kt7graphics", 1) << "No graphics to read " << path << " into\n";
            return false;
        }
        std::unique_ptr<CReader> reader;
        try {
            reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(ResolvePath(path)), path);
        } catch (const CException&) {
            LogLine(LOG_ERROR, "kt7graphics", 2) << "Could not open " << ResolvePath(path) << "\n";
            return false;
        }
        graphics->Read(*reader);
        // Keywords of types still to come skip their blocks without a word;
        // what the reader could not place is the file's fault.
        std::string text;
        for (const SReaderError& error : reader->GetErrors()) text += error.GetText() + "\n";
        if (!text.empty())
            LogLine(LOG_ERROR, "kt7graphics", 3) << "Error: \"" << text << "\" in file: \"" << path << "\".\n";
        return true;
    }
};

}  // namespace

CKT7Graphics::CKT7Graphics(void* window, CGraphicsSettings& settings) : CGraphics(window, settings) {}

std::unique_ptr<CGameGraphicsFactory> MakeKT7GraphicsFactory() { return std::make_unique<CKT7GraphicsFactory>(); }
