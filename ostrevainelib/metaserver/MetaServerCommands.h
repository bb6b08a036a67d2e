#pragma once
// The messages between lobby clients and the meta server: 19 a client sends
// and 14 the server answers with. Each is a command travelling outside the
// ordered stream, to its target host and port; a reply takes the target of
// the request it answers. A client's messages carry the sender's name and the
// digest of its password; a client-bound message hands its content to the
// client interface registered under its fixed id (or named by a reference).
//
// Server-bound messages are valid only where a meta server's session read
// them, client-bound ones only on the lobby client's session: anywhere else
// (a game host relaying what a player posted) they are refused. None is a
// set-up command: a session keeps no copy of them for late joiners.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/ChatMessage.h"
#include "data/RemoteReference.h"
#include "metaserver/MetaGameInfo.h"
#include "metaserver/MetaServerRecords.h"
#include "session/Command.h"

class CReader;
class CWriter;

// The session whose client-bound messages are taken: the lobby client's
// session to the meta server; none until the lobby client names it.
void SetMetaClientSessionName(const std::string& name);
const std::string& GetMetaClientSessionName();

// Registers the 33 prototypes, in the protocol's order.
void RegisterMetaServerCommands();
// The 19 types a client sends to the server.
bool IsServerBoundMessage(int32_t type);

// What every message of the protocol shares: asynchronous, never a set-up
// command, and valid by its direction and the session that read it.
class CMetaMessage : public CCommand {
public:
    CMetaMessage(int32_t type, uint32_t targetHost, uint16_t targetPort) : CCommand(type, true, targetHost, targetPort) {}
    CMetaMessage(const CMetaMessage&) = default;

    // Notes the reader's name: the session the message arrived on.
    void Read(CReader& reader) override;
    bool IsSetupCommand() const override { return false; }
    bool IsValid() const override;
    std::string GetRefusalReason() const override;

    // Whether the message was read (received) rather than built here, and
    // the name of the reader (the session) it was read by.
    bool WasRead() const { return m_wasRead; }
    const std::string& GetReaderName() const { return m_readerName; }
    virtual bool IsServerBound() const = 0;

private:
    std::string m_readerName;
    bool m_wasRead = false;
};

// A message for a client: Execute hands it to its receiver.
class CMetaClientMessage : public CMetaMessage {
public:
    using CMetaMessage::CMetaMessage;
    bool IsServerBound() const final { return false; }
};

// The base of every client-to-server message: the sender's user name and the
// digest of its password (never the password itself).
class CVerifiedCommand : public CMetaMessage {
public:
    CVerifiedCommand(int32_t type, const std::string& user, const std::string& password, uint32_t targetHost = 0,
                     uint16_t targetPort = 0);
    explicit CVerifiedCommand(int32_t type) : CMetaMessage(type, 0, 0) {}
    CVerifiedCommand(const CVerifiedCommand&) = default;

    // The base's members, then "verifieduser" and "verifiedpass" unless the
    // class carries no credentials.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    bool IsServerBound() const final { return true; }

    // The sender is a logged-in user, its digest is the one it logged in
    // with and it sends from where it logged in: the user's idle counter
    // starts again. Otherwise the sender is answered "notconnected" (and a
    // user logged in from its address logged out) and the message goes no
    // further.
    bool VerifySender() const;

    const std::string& GetVerifiedUser() const { return m_verifiedUser; }
    const std::string& GetVerifiedPass() const { return m_verifiedPass; }
    void SetCredentials(std::string user, std::string digest) {
        m_verifiedUser = std::move(user);
        m_verifiedPass = std::move(digest);
    }

protected:
    // requestlogin and banuser carry no credentials.
    virtual bool HasCredentials() const { return true; }

private:
    std::string m_verifiedUser;
    std::string m_verifiedPass;
};

#define KT7_META_MESSAGE(Class)                                                        \
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {      \
        return std::make_unique<Class>(*this);                                        \
    }

// ---------------------------------------------------------------------------
// Client to server

class CRequestLogin final : public CVerifiedCommand {
public:
    CRequestLogin();
    // The password is kept as its digest.
    CRequestLogin(const std::string& name, const std::string& password, const CId& loginClient);
    KT7_META_MESSAGE(CRequestLogin)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string name;
    std::string password;
    CRemoteReference loginClient;

protected:
    bool HasCredentials() const override { return false; }
};

class CIngameLogin final : public CVerifiedCommand {
public:
    CIngameLogin();
    KT7_META_MESSAGE(CIngameLogin)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string name;
    std::string password;
};

class CLogout final : public CVerifiedCommand {
public:
    CLogout();
    CLogout(const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CLogout)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string name;
};

class CRequest final : public CVerifiedCommand {
public:
    CRequest();
    CRequest(int32_t kind, const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CRequest)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    int32_t kind = 0;
};

class CJoinChannel final : public CVerifiedCommand {
public:
    CJoinChannel();
    CJoinChannel(uint32_t userId, const std::string& channel, const CId& handler, const std::string& channelPassword,
                 const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CJoinChannel)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    uint32_t userId = 0;
    std::string channel;
    CRemoteReference handler;
    std::string channelPassword;
};

class CUserMessage final : public CVerifiedCommand {
public:
    CUserMessage();
    CUserMessage(const std::string& text, uint32_t userId, const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CUserMessage)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string chatText;
    uint32_t userId = 0;
};

class CAnnounce final : public CVerifiedCommand {
public:
    CAnnounce();
    CAnnounce(const CMetaGameInfo& game, bool isNew, const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CAnnounce)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    CMetaGameInfo game;
    bool isNew = true;
};

class CRemoveGame final : public CVerifiedCommand {
public:
    CRemoveGame();
    CRemoveGame(const std::string& creator, const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CRemoveGame)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string creator;
};

class CJoinGame final : public CVerifiedCommand {
public:
    CJoinGame();
    CJoinGame(const std::string& creator, const std::string& gamePassword, bool join, const std::string& user,
              const std::string& password);
    KT7_META_MESSAGE(CJoinGame)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string creator;
    std::string gamePassword;
    bool join = true;
};

// launch and updategame: the saved game when present, then the game's
// identity under the command's own identity key (see GameIdentityCommand).
class CGameDataCommand : public CVerifiedCommand {
public:
    using CVerifiedCommand::CVerifiedCommand;
    CGameDataCommand(const CGameDataCommand& other);
    void WriteMembers(CWriter& writer) const override;
    // Every "identity" is the game's: the last one written wins, and the
    // command's own identity keeps its prototype's value.
    void ReadToken(CReader& reader, int32_t keyId) override;

    std::unique_ptr<CBlob> gameData;
    int32_t gameIdentity = 0;
};

class CLaunch final : public CGameDataCommand {
public:
    CLaunch();
    CLaunch(std::unique_ptr<CBlob> data, int32_t identity, const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CLaunch)
    void Execute() override;
};

class CKeepAlive final : public CVerifiedCommand {
public:
    CKeepAlive();
    CKeepAlive(const std::string& user, const std::string& password);
    KT7_META_MESSAGE(CKeepAlive)
    void Execute() override;
};

class CUpdateGame final : public CGameDataCommand {
public:
    CUpdateGame();
    KT7_META_MESSAGE(CUpdateGame)
    void Execute() override;
};

class CFindUser final : public CVerifiedCommand {
public:
    CFindUser();
    KT7_META_MESSAGE(CFindUser)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string user;
    uint8_t kind = 0;
};

class CBanUser final : public CVerifiedCommand {
public:
    CBanUser();
    KT7_META_MESSAGE(CBanUser)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string user;
    bool ban = false;

protected:
    bool HasCredentials() const override { return false; }
};

class CUpdateGameStatus final : public CVerifiedCommand {
public:
    CUpdateGameStatus();
    KT7_META_MESSAGE(CUpdateGameStatus)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    uint8_t status = 0;
    int32_t gameIdentity = 0;
    std::string winner;
    std::vector<std::string> drawn;
};

// requeststartown and requestgame: a game record (its identity matters).
class CGameRecordRequest : public CVerifiedCommand {
public:
    using CVerifiedCommand::CVerifiedCommand;
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    CMetaGameInfo game;
};

class CRequestStartOwn final : public CGameRecordRequest {
public:
    CRequestStartOwn();
    KT7_META_MESSAGE(CRequestStartOwn)
    void Execute() override;
};

class CChangeOwner final : public CVerifiedCommand {
public:
    CChangeOwner();
    KT7_META_MESSAGE(CChangeOwner)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string newOwner;
    uint32_t gameIdentity = 0;
};

class CRequestUsersGames final : public CVerifiedCommand {
public:
    CRequestUsersGames();
    KT7_META_MESSAGE(CRequestUsersGames)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string user;
};

class CRequestGame final : public CGameRecordRequest {
public:
    CRequestGame();
    KT7_META_MESSAGE(CRequestGame)
    void Execute() override;
};

// ---------------------------------------------------------------------------
// Server to client

class CLoginResponce final : public CMetaClientMessage {
public:
    CLoginResponce();
    CLoginResponce(const CRemoteReference& loginClient, uint8_t result, uint32_t userId, uint8_t userType,
                   uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CLoginResponce)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    CRemoteReference loginClient;
    uint8_t result = 0;
    uint32_t userId = 0;
    uint8_t userType = 0;
};

class CChannelListReply final : public CMetaClientMessage {
public:
    CChannelListReply();
    // Points to the server's channels without owning them.
    CChannelListReply(std::vector<CMetaServerChannel*> channels, uint32_t targetHost, uint16_t targetPort);
    CChannelListReply(const CChannelListReply& other);
    KT7_META_MESSAGE(CChannelListReply)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::vector<CMetaServerChannel*> channels;

private:
    std::vector<std::unique_ptr<CMetaServerChannel>> m_owned;
};

class CChannelUserList final : public CMetaClientMessage {
public:
    CChannelUserList();
    CChannelUserList(const CRemoteReference& handler, std::vector<std::string> users, const std::string& channel,
                     uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CChannelUserList)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    CRemoteReference handler;
    std::vector<std::string> users;
    std::string channel;
};

class CDistributeChat final : public CMetaClientMessage {
public:
    CDistributeChat();
    CDistributeChat(const CChatMessage& message, bool flag, uint32_t targetHost, uint16_t targetPort);
    CDistributeChat(const CDistributeChat& other);
    KT7_META_MESSAGE(CDistributeChat)
    // Always under "standardchatmessage"; on reading, the entry's key picks
    // the kind of chat message.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::unique_ptr<CChatMessage> message;
    bool flag = false;
};

class CChatUsersChange final : public CMetaClientMessage {
public:
    CChatUsersChange();
    CChatUsersChange(const std::string& user, bool joined, const std::string& channel, uint32_t targetHost,
                     uint16_t targetPort);
    KT7_META_MESSAGE(CChatUsersChange)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string user;
    bool joined = false;
    std::string channel;
};

class CGameListCommand final : public CMetaClientMessage {
public:
    CGameListCommand();
    // Points to the server's games without owning them.
    CGameListCommand(std::vector<CMetaGameInfo*> games, uint8_t kind, uint32_t targetHost, uint16_t targetPort);
    // The clone owns copies of the games.
    CGameListCommand(const CGameListCommand& other);
    KT7_META_MESSAGE(CGameListCommand)
    void WriteMembers(CWriter& writer) const override;
    // A received list owns its games.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::vector<CMetaGameInfo*> games;
    uint8_t kind = 1;

private:
    std::vector<std::unique_ptr<CMetaGameInfo>> m_owned;
};

// announcedone, startown, sendgame: one game record.
class CGameRecordReply : public CMetaClientMessage {
public:
    CGameRecordReply(int32_t type, const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort)
        : CMetaClientMessage(type, targetHost, targetPort), game(game) {}
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    CMetaGameInfo game;
};

class CAnnounceDone final : public CGameRecordReply {
public:
    CAnnounceDone();
    CAnnounceDone(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CAnnounceDone)
    void Execute() override;
};

class CGameLaunched final : public CMetaClientMessage {
public:
    CGameLaunched(uint32_t targetHost = 0, uint16_t targetPort = 0);
    KT7_META_MESSAGE(CGameLaunched)
    void Execute() override;
};

class CAllUserList final : public CMetaClientMessage {
public:
    CAllUserList();
    CAllUserList(std::vector<CUserListEntry> users, uint8_t kind, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CAllUserList)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::vector<CUserListEntry> users;
    uint8_t kind = 0;
};

class CFindUserResponce final : public CMetaClientMessage {
public:
    CFindUserResponce();
    CFindUserResponce(const CUserListEntry& user, uint8_t kind, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CFindUserResponce)
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    CUserListEntry user;
    uint8_t kind = 0;
};

class CNotConnected final : public CMetaClientMessage {
public:
    CNotConnected(uint32_t targetHost = 0, uint16_t targetPort = 0);
    KT7_META_MESSAGE(CNotConnected)
    void Execute() override;
};

class CMotd final : public CMetaClientMessage {
public:
    CMotd();
    CMotd(const std::string& text, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CMotd)
    void WriteMembers(CWriter& writer) const override;
    // The one text member that keeps its line breaks.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;

    std::string chatText;
};

class CStartOwn final : public CGameRecordReply {
public:
    CStartOwn();
    CStartOwn(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CStartOwn)
    void Execute() override;
};

class CSendGame final : public CGameRecordReply {
public:
    CSendGame();
    CSendGame(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort);
    KT7_META_MESSAGE(CSendGame)
    void Execute() override;
};

#undef KT7_META_MESSAGE
