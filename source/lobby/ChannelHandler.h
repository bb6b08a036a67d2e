#pragma once
// The lobby's chat channels: the channel list and the user list of the
// channel the player is in (CChannelHandler), and that channel's chat
// (CChatMessagehandler, owned by the channel handler): its lines, the entry
// line and the send button. Both are the receivers of the server's channel
// and chat messages under their fixed ids.
//
// A list that has just been filled shows only while the meta-server screen
// is the front end's current view and the lobby is active.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "lobby/LoginHandler.h"
#include "metaserver/ClientInterfaces.h"

class CChatBuffer;
class CFixedWindow;
class CLobbyHost;
class CListboxWidget;
class CSession;

// A user of the channel: "ChannelUserSelectionItem", its button and label
// showing the name.
class CUserSelectionOption : public CStandardlistboxItem {
public:
    CUserSelectionOption(CGui* gui, const std::string& name);
    ~CUserSelectionOption() override;
    // Selects the row unless it is selected already.
    void SelectOnClick();
    // The button's text: the user's name.
    std::string GetName() const;

private:
    CButtonObserverGlue<CUserSelectionOption> m_glue;
};

// A channel: "ChannelSelectionItem", its check box and label showing the
// channel's name. A row marked as not selected unchecks its box.
class CChannelSelectionOption : public CStandardlistboxItem {
public:
    // The channel record must outlive the row.
    CChannelSelectionOption(CGui* gui, const CMetaServerChannel& channel);
    ~CChannelSelectionOption() override;
    void SelectOnClick();
    void SetSelected(bool selected) override;
    void Deselect() override;
    const CMetaServerChannel& GetChannel() const { return *m_channel; }

private:
    const CMetaServerChannel* m_channel;
    CCheckBoxObserverGlue<CChannelSelectionOption> m_glue;
};

class CChatMessagehandler : public CMessageHandlerInterface {
public:
    static constexpr CId kChatBufferId{45, 40};
    static constexpr int32_t kChatBufferLines = 30;
    // The chat list keeps so many rows, the oldest going first.
    static constexpr size_t kChatRowLimit = 500;
    // A received line wraps this much narrower than its row's text box, in a
    // box this high.
    static constexpr int32_t kWrapMargin = 10;
    static constexpr int32_t kWrapHeight = 2000;

    // The credentials are copied.
    CChatMessagehandler(CSession* session, CLobbyHost& host, const CLoginCredentials& credentials);
    ~CChatMessagehandler() override;
    CChatMessagehandler(const CChatMessagehandler&) = delete;
    CChatMessagehandler& operator=(const CChatMessagehandler&) = delete;

    // Shown, the entry line focused.
    void Activate();
    // Hidden, inactive.
    void Deactivate();
    // The entry line: a line not only of blanks goes to the server (a
    // line not starting with "/" white), or, outside a channel, the notice
    // that it cannot go, on this machine only.
    void SendChat();
    // A line of the client's own making.
    void AddChatLine(const std::string& text);
    void SetChannelTitle(const std::string& text);
    void SetUserListTitle(const std::string& text);
    // "distributechat": yellow unless plain, wrapped into rows, continuation
    // rows white.
    void OnChatMessage(const CChatMessage& message, bool plain) override;

    void SetInChannel(bool inChannel) { m_inChannel = inChannel; }
    bool IsInChannel() const { return m_inChannel; }
    bool IsActive() const { return m_active; }
    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetChatList() const;
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }

private:
    // A "chat_message" row showing the text (null without its type).
    CStandardlistboxItem* MakeRow(const std::string& text) const;
    void TrimChatList(CListboxWidget& list) const;
    void ShowChatList(CListboxWidget& list) const;

    bool m_active = false;
    CLobbyHost& m_host;
    CFixedWindow* m_window = nullptr;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    CTextBufferObserverGlue<CChatMessagehandler> m_entryGlue;
    CButtonObserverGlue<CChatMessagehandler> m_sendGlue;
    CSession* m_session;
    CLoginCredentials m_credentials;
    bool m_inChannel = false;
};

class CChannelHandler : public TChannelHandlerInterface {
public:
    static constexpr const char* kDefaultChannel = "GENERAL";
    static constexpr int32_t kTestUserRows = 15;
    static constexpr const char* kTestUserName = "TestUser";

    // The credentials are the login handler's, read as they are.
    CChannelHandler(CSession* session, CLobbyHost& host, const CLoginCredentials* credentials, bool testMode);
    ~CChannelHandler() override;
    CChannelHandler(const CChannelHandler&) = delete;
    CChannelHandler& operator=(const CChannelHandler&) = delete;

    // The lobby shown (only while the meta-server screen is current): the
    // default channel joined again, the channel list asked for.
    void Enter();
    void Hide();
    void RequestChannelList();
    void JoinSelectedChannel();

    void OnChannelList(const std::vector<CMetaServerChannel*>& channels) override;
    void OnChannelUsers(const std::vector<std::string>& names, const std::string& channel) override;
    void OnUserChanged(const std::string& user, const std::string& channel, bool joined) override;

    bool IsActive() const { return m_active; }
    const std::string& GetCurrentChannel() const { return m_currentChannel; }
    CChatMessagehandler* GetChatHandler() const { return m_chat.get(); }
    CFixedWindow* GetWindow() const { return m_window; }
    CListboxWidget* GetChannelList() const { return m_channelList; }
    CListboxWidget* GetUserList() const { return m_userList; }

private:
    void JoinChannel(const std::string& channel);
    bool IsLobbyShown() const;
    void ShowByRule(CListboxWidget* list) const;

    CListboxWidget* m_channelList = nullptr;
    CListboxWidget* m_userList = nullptr;
    CSession* m_session;
    CLobbyHost& m_host;
    const CLoginCredentials* m_credentials;
    CFixedWindow* m_window = nullptr;
    std::unique_ptr<CChatMessagehandler> m_chat;
    CButtonObserverGlue<CChannelHandler> m_refreshGlue;
    CButtonObserverGlue<CChannelHandler> m_joinGlue;
    std::string m_currentChannel;
    bool m_testMode;
    bool m_active = false;
};

// A text key in the current language, with its substitutions.
std::string LobbyText(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values = {});
