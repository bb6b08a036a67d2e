/*
 * Lets a ui-script raise game messages, list the message log and the open popups, and put event,
 * vote and rebel windows on the current screen. Each verb finds the screen and the game state when
 * its line runs, and fails or reports nothing found when they are missing. Windows it makes are
 * handed to the screen, which owns and updates them from then on. A message's answer comes later
 * than its line, so it is printed by a callback on the separate answers stream, not on the stream
 * of the line.
 */
#include "main/UiMessageVerbs.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryMessageAnswers.h"
#include "country/MessageHandler.h"
#include "game/GameState.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiWindowType.h"
#include "gui/ScrollingListbox.h"
#include "gui/Button.h"
#include "ingame/EventWindow.h"
#include "ingame/HREVoteBox.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameMessageLog.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "ingame/RebelEntry.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "platform/ScriptReader.h"
#include "script/Event.h"
#include "script/EventManager.h"
#include "script/EventScope.h"

namespace {

using FMessageWords = const std::vector<std::string>&;

// Gives the current screen of whatever kind, or null without a game state; a verb that needs the
// in-game screen's own members has to cast it further.
CKT7Idler* MessageVerbScreen() {
    const CGameState* state = GetGameState();
    return state ? state->GetCurrentScreen() : nullptr;
}

// The popup kind the game's senders give a type.
int32_t ScriptPopupKind(const std::string& type) {
    // The kind hangs on the type's name alone, and a name not listed here falls through to the
    // default.
    if (type == "LANDBATTLEOVER") return CMessageType::POPUP_END_OF_LAND_COMBAT;
    if (type == "NAVALBATTLEOVER") return CMessageType::POPUP_END_OF_NAVAL_COMBAT;
    if (type == "COLSUCCESS" || type == "COLFAIL") return CMessageType::POPUP_NEW_COLONY;
    return CMessageType::POPUP_DEFAULT;
}

// A rebel row standing alone on the screen, kept up to date each frame as
// its list would; it lives as long as the screen.
class CHostedRebelRow : public CUpdateable {
public:
    CHostedRebelRow(CKT7Idler& screen, const CId& faction, const CEventScope& scope) : m_row(screen, faction, scope) {
        m_row.SetPosition(300, 200);
        m_row.Show();
    }
    // True comes back each frame whatever the row does, in keeping with a row that stays as long
    // as its screen.
    bool Update() override {
        m_row.Update();
        return true;
    }

private:
    CRebelEntry m_row;
};

}  // namespace

void AddMessageScriptVerbs(CScriptReader& reader, std::ostream& answers) {
    // The stream is captured by reference here and again in the answer callback, so it must
    // outlive both the reader and every message still waiting for its answer.
    reader.AddVerb("message", [&answers](FMessageWords words, std::ostream&, std::string& error) {
        if (words.size() < 2) {
            error = "message takes a type";
            return false;
        }
        CMessageType* type = GetMessageHandler()->Find(words[1]);
        const CGameState* state = GetGameState();
        if (!type || !state || !MessageVerbScreen()) {
            error = "no message type " + words[1] + " or no screen";
            return false;
        }
        MessageParameterList parameters;
        // Word 0 is the verb and word 1 the type. The two flags are looked for once each and in
        // this order, so "goto option" leaves "option" to the parameter loop, which refuses it for
        // want of an equals sign.
        size_t next = 2;
        if (next < words.size() && words[next] == "option") {
            // This marks the type itself, not just this message, and nothing here sets it back:
            // later messages of the type have the option too.
            type->SetOption(true);
            ++next;
        }
        // "goto": the answer also centres the map on the message's place.
        bool centres = false;
        if (next < words.size() && words[next] == "goto") {
            centres = true;
            ++next;
        }
        // The message's countries, place and answer as a raiser gives them.
        CCountryTag first = state->GetPlayerTag();
        CCountryTag second;
        CProvince* place = nullptr;
        std::string bound;
        // Parameters are appended in the order written, which is the order they fill the message's
        // text. The lower-case keys first, second, at and answer are taken out on the way and
        // leave no gap.
        for (; next < words.size(); ++next) {
            const size_t equals = words[next].find('=');
            if (equals == std::string::npos) {
                error = "a parameter is KEY=VALUE: " + words[next];
                return false;
            }
            // Only the first equals sign splits the word: "NAME=a=b" gives the key NAME and the
            // value "a=b".
            const std::string key = words[next].substr(0, equals);
            std::string value = words[next].substr(equals + 1);
            // "capital": the player's capital's id.
            if (value == "capital" && HasCountryDatabase())
                if (const CCountry* country = GetCountry(state->GetPlayerTag()))
                    value = std::to_string(country->GetCapital());
            if (key == "first" || key == "second") {
                const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(value) : CCountryTag();
                if (!tag.IsValid()) {
                    error = "no country " + value;
                    return false;
                }
                (key == "first" ? first : second) = tag;
            } else if (key == "at") {
                int32_t id = 0;
                // The conditional binds last, so a value that is no number and a missing map both
                // give null, and both end in the error below.
                place = CScriptReader::ParseInt(value, id) && GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
                if (!place) {
                    error = "no province " + value;
                    return false;
                }
            } else if (key == "answer") {
                // Checking the value here lets the choice of callback below treat whatever is
                // neither country nor unit as none.
                if (value != "country" && value != "unit" && value != "none") {
                    error = "answer is country, unit or none";
                    return false;
                }
                bound = value;
            } else {
                parameters.Append({key, value});
            }
        }
        type->SetPopupKind(ScriptPopupKind(type->GetName()));
        // The place stands between the two countries in the argument list. The second country
        // keeps its default tag and the place stays null when the line does not name them.
        const CMessage sent(type, parameters, first, place, second);
        // The answer "none" is not empty, so it comes this way too and sends an empty callback. On
        // this path no "answer" line is printed and "goto" has no effect, since only the printing
        // callback reads it.
        if (!bound.empty()) {
            // The player's country answers, as it does its battles.
            const CCountryTag owner = state->GetPlayerTag();
            GetMessageHandler()->ShowMessage(sent, bound == "country" ? BindGotoMessageCountry(owner)
                                                      : bound == "unit"  ? BindGotoMessageUnit(owner)
                                                                         : FMessageCallback());
            return true;
        }
        // The callback runs after this verb has returned, so it keeps its own copy of the name.
        const std::string name = type->GetName();
        GetMessageHandler()->ShowMessage(
            sent, [&answers, name, centres](const CMessage& message, int32_t answer) {
                answers << "answer " << name << " " << answer << "\n";
                // The script run flushes only after a line it has run, and an answer can come
                // between lines; without this it could sit in the buffer while a test waits for
                // it.
                answers.flush();
                if (centres) GotoMessageProvince(message, answer);
                // Answer 0 gives true, which keeps the popup open; another answer gives false.
                return answer == 0;
            });
        return true;
    });
    reader.AddVerb("log", [](FMessageWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const auto* screen = dynamic_cast<const CInGameIdler*>(MessageVerbScreen());
        CListboxWidget* list = screen ? screen->GetMessageLog() : nullptr;
        // A screen without a message log is no error: it prints "log 0" and "end".
        out << "log " << (list ? list->GetRowCount() : 0) << "\n";
        // A row without a button is counted above but prints no line, so N can exceed the "row"
        // lines that follow. The cast is unchecked and relies on the log holding message items
        // only.
        if (list)
            for (CStandardlistboxItem* row : list->GetRows())
                if (const CButton* button = static_cast<CMessageListboxItem*>(row)->GetButton())
                    out << "row " << button->GetCaption() << "\n";
        out << "end\n";
        return true;
    });
    reader.AddVerb("popups", [](FMessageWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        std::vector<const CKT7DialogGui*> windows;
        // The GUI lists its newest object first, so each window goes in at the front: C, B, A
        // comes out as A, B, C.
        if (CKT7Idler* screen = MessageVerbScreen())
            for (CGuiObject* object : screen->GetGui().GetObjects())
                if (const auto* window = dynamic_cast<const CKT7DialogGui*>(object);
                    window && !window->IsRemoved() && window->IsVisible())
                    windows.insert(windows.begin(), window);
        for (const CKT7DialogGui* window : windows) {
            const SGuiPoint place = window->GetScreenPosition();
            out << "popup " << window->GetWindowType().GetName() << " " << place.x << " " << place.y;
            // The lookup gives null for a window without this list, and its line then ends after
            // the position.
            if (CListboxWidget* list = window->GetListbox("captured_ships")) out << " rows " << list->GetRowCount();
            out << "\n";
        }
        out << "end\n";
        return true;
    });
    reader.AddVerb("event", [](FMessageWords words, std::ostream&, std::string& error) {
        int32_t id = 0;
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        CKT7Idler* screen = MessageVerbScreen();
        if (!CScriptReader::ParseInt(words[1], id) || !screen) {
            error = "event takes the id of a country event";
            return false;
        }
        // The first event with the id wins. The error after the loop is reached only when no
        // country event has it.
        for (const std::unique_ptr<CEvent>& event : GetEventManager().GetCountryEvents()) {
            if (event->GetId().GetNumber() != id) continue;
            CEventScope scope(1);
            // The event is opened with the player's country as its scope, whichever country it
            // would otherwise happen to.
            scope.SetCountry(screen->GetPlayerTag());
            screen->AddUpdateable(std::make_unique<CEventWindow>(*event, scope, *screen));
            return true;
        }
        error = "no country event " + words[1];
        return false;
    });
    reader.AddVerb("votebox", [](FMessageWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        CKT7Idler* screen = MessageVerbScreen();
        if (!screen) {
            error = "votebox needs the in-game screen";
            return false;
        }
        auto box = std::make_unique<CHREVoteBox>(*screen);
        // The box is opened before the move, because the local pointer is empty once the screen
        // has taken it.
        box->Open();
        screen->AddUpdateable(std::move(box));
        return true;
    });
    reader.AddVerb("rebelrow", [](FMessageWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        CKT7Idler* screen = MessageVerbScreen();
        const CGameState* state = GetGameState();
        if (!screen || !state) {
            error = "rebelrow needs the in-game screen";
            return false;
        }
        for (const std::unique_ptr<CRebelFaction>& faction : state->GetRebelFactions()) {
            // Empty entries and other countries' factions are passed over, and the return below
            // stops at the first match, so one line adds one row at most.
            if (!faction || faction->GetCountry() != screen->GetPlayerTag()) continue;
            CEventScope scope(1);
            scope.SetCountry(screen->GetPlayerTag());
            screen->AddUpdateable(std::make_unique<CHostedRebelRow>(*screen, faction->GetId(), scope));
            out << "rebelrow " << faction->GetId().GetNumber() << "\n";
            return true;
        }
        // Having no rebels is an answer, not a failure, so the script goes on.
        out << "rebelrow none\n";
        return true;
    });
}
