#pragma once
// What the province panel posts, each command as the text it is written
// in ("move_capital = { ... location = 5 }"), and helpers to find the
// screen's open dialogs.
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Writer.h"
#include "ingame/KT7Idler.h"
#include "session/Session.h"

class CWrittenOrders : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        CBlob bytes;
        {
            CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
            writer.SetDepth(1);
            writer.WriteObject(command.GetCommandType(), command);
        }
        texts.emplace_back(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
    }
    // The posted commands whose text holds every piece.
    size_t Count(const std::vector<std::string>& pieces) const {
        size_t n = 0;
        for (const std::string& text : texts) {
            bool all = true;
            for (const std::string& piece : pieces) all = all && text.find(piece) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> texts;
};

template <class T>
std::vector<T*> OpenDialogs(const CKT7Idler& screen) {
    std::vector<T*> found;
    for (const auto& held : screen.GetUpdateables())
        if (auto* dialog = dynamic_cast<T*>(held.get())) found.push_back(dialog);
    return found;
}
