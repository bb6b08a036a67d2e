#pragma once
// What the front end's tests share: the game's graphics on the recording
// device, the orders a screen posts and their text form.
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Writer.h"
#include "game/GameGraphicsFactory.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "session/Command.h"
#include "session/Session.h"

// The game's graphics factory with a 1024 x 768 recording device in place of
// a window's.
class CRecordingFrontEndFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override {
        return std::make_unique<CKT7Graphics>(std::make_unique<CRecordingGraphicsDevice>(1024, 768), 1024, 768);
    }
    std::unique_ptr<CGraphics> CreateGraphics(void*, CGraphicsSettings&) override { return CreateGraphics(); }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    void DrawNotice(const std::string& text) override { m_game->DrawNotice(text); }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
};

// The command in its text form (as `--orders` files hold it).
inline std::string FrontEndCommandText(const CCommand& command) {
    CBlob bytes;
    {
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
        writer.SetDepth(1);
        writer.WriteObject(command.GetCommandType(), command);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// A copy of every command posted through the watched session.
class CPostedCommands : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { posted.push_back(command.CloneCommand("")); }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const auto& command : posted) types.push_back(command->GetCommandType());
        return types;
    }
    std::vector<std::unique_ptr<CCommand>> posted;
};
