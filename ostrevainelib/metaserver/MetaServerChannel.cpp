// Chat channels and what a user types: joining, leaving and lines said.
#include <algorithm>

#include "data/ChatMessage.h"
#include "metaserver/ClientInterfaces.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerRecords.h"
#include "metaserver/MetaServerUser.h"
#include "system/Log.h"

namespace {

// The temporary chat message may die after this call, since CDistributeChat keeps a clone of it.
// When the user's session is gone, PostMetaReply drops the line.
void SendChat(CMetaServerUser& to, const std::string& text) {
    PostMetaReply(to.GetSessionName(),
                  std::make_unique<CDistributeChat>(CStandardChatMessage(text, ""), false, to.GetAddress(), to.GetPort()));
}

// For two blanks, "/join a", a blank and a newline, first is 2 and the last kept character is at
// 8, so 7 characters remain. Text of nothing but blanks returns early, as substr would throw for a
// start of npos.
std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\n\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// The password is compared before the membership, so a wrong one fails even for a member. Joining
// again with the right one succeeds without any new notice.
bool CMetaServerChannel::Join(CMetaServerUser& user, const std::string& password, const CRemoteReference& handler) {
    if (password != m_password) return false;
    if (std::find(m_members.begin(), m_members.end(), &user) != m_members.end()) return true;
    // The user is added before the loop, so it gets its own join notice and stands in the list it
    // is sent. When C joins A and B, three notices go out and C receives the names A, B, C.
    m_members.push_back(&user);
    std::vector<std::string> names;
    for (CMetaServerUser* member : m_members) {
        PostMetaReply(member->GetSessionName(), std::make_unique<CChatUsersChange>(user.GetName(), true, m_name,
                                                                                   member->GetAddress(),
                                                                                   member->GetPort()));
        names.push_back(member->GetName());
    }
    (void)handler;
    // The member list goes to the lobby client's channel handler, whatever
    // reference the request named.
    PostMetaReply(user.GetSessionName(),
                  std::make_unique<CChannelUserList>(CRemoteReference(kChannelHandlerId), std::move(names), m_name,
                                                     user.GetAddress(), user.GetPort()));
    KT7_LOG(LOG_METASERVER) << "User " << user.GetName() << " joined channel " << m_name;
    return true;
}

void CMetaServerChannel::Leave(CMetaServerUser& user) {
    KT7_LOG(LOG_METASERVER) << "User " << user.GetName() << " left channel " << m_name;
    for (CMetaServerUser* member : m_members)
        PostMetaReply(member->GetSessionName(), std::make_unique<CChatUsersChange>(user.GetName(), false, m_name,
                                                                                   member->GetAddress(),
                                                                                   member->GetPort()));
    // The user is taken out after the notices, so the one leaving is told as well.
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &user), m_members.end());
}

// HandleText passes on slash commands it does not know, and they end here with an answer to the
// typist alone.
void CMetaServerChannel::Say(const std::string& text, CMetaServerUser& user) {
    if (!text.empty() && text[0] == '/') {
        SendChat(user, "Illegal Command!");
        return;
    }
    // The hex escapes end at Y and W because these are not hex digits; a letter from A to F in
    // that place would be read as part of the escape.
    const std::string line = "\xA7Y" + user.GetName() + "\xA7W: " + text;
    for (CMetaServerUser* member : m_members) SendChat(*member, line);
}

// The comparison is exact, so "Admin" with a capital gives 0.
uint8_t UserTypeOfText(const std::string& text) {
    if (text == "admin" || text == "administrator") return 2;
    if (text == "vextral") return 1;
    return 0;
}

bool CMetaServerUser::JoinChannel(CMetaServerChannel& channel, const std::string& password,
                                  const CRemoteReference& handler, const std::string& sessionName) {
    (void)sessionName;
    if (!channel.Join(*this, password, handler)) {
        SendChat(*this, "Bad password, very bad.");
        return false;
    }
    // The old channel is left only after the new one has accepted the user, so a wrong password
    // leaves the user where it was. Rejoining the same channel skips the Leave, which would
    // otherwise remove the user again.
    if (m_channel && m_channel != &channel) m_channel->Leave(*this);
    m_channel = &channel;
    return true;
}

// The pointer is cleared first, and a second call then returns at the check above.
void CMetaServerUser::LeaveChannel() {
    if (!m_channel) return;
    CMetaServerChannel* channel = m_channel;
    m_channel = nullptr;
    channel->Leave(*this);
}

void CMetaServerUser::HandleText(const std::string& typed) {
    const std::string text = Trimmed(typed);
    if (!text.empty() && text[0] == '/') {
        // "/join hall my key" gives blank 5, the word "join" and the arguments "hall my key";
        // split is then 4, the channel "hall" and the password "my key". A password may thus
        // contain blanks, but a channel name may not.
        const size_t blank = text.find(' ');
        const std::string word = text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        const std::string arguments = blank == std::string::npos ? std::string() : text.substr(blank + 1);
        const size_t split = arguments.find(' ');
        const std::string channelName = arguments.substr(0, split);
        const std::string password = split == std::string::npos ? std::string() : arguments.substr(split + 1);
        KT7_LOG(LOG_METASERVER) << "Command: " << word << " " << channelName << " " << password;
        if (word == "join" || word == "Join" || word == "J" || word == "j") {
            CMetaServerApplication* application = FindMetaServerApplication();
            if (!application) return;
            const CRemoteReference handler(kChannelHandlerId);
            if (CMetaServerChannel* channel = application->FindChannel(channelName)) {
                JoinChannel(*channel, password, handler, m_sessionName);
                return;
            }
            // An unknown channel is made on the spot with an empty password, and whatever password
            // was typed is not used. The raw pointer is taken before the move, which leaves made
            // empty.
            auto made = std::make_unique<CMetaServerChannel>(channelName, 0, "");
            CMetaServerChannel* channel = made.get();
            application->AddChannel(std::move(made));
            JoinChannel(*channel, "", handler, m_sessionName);
            return;
        }
    }
    if (m_channel) m_channel->Say(text, *this);
}

void CMetaServerUser::JoinGame(CMetaGameInfo& game) {
    LeaveChannel();
    game.AddPlayer(m_name);
}

void CMetaServerUser::LeaveGame(CMetaGameInfo& game) {
    // When the creator leaves, the game is closed as well; another player is merely removed.
    if (game.GetCreator() == m_name) game.MarkClosed();
    game.RemovePlayer(m_name);
}
