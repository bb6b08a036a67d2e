/*
 * Defines the messages that lobby client and meta server exchange: how each writes its members
 * under keywords, reads them back token by token, and what it does on arrival. A message that was
 * read notes its session's name, and IsValid uses that to decide whether this side may take it.
 * Client messages carry the user and a password digest, which VerifySender checks against the
 * logged-in user before anything is done. Server messages look up a receiver by id and hand it
 * their content. A keyword such as KW_TYPE or KW_GAME has a different meaning and value type from
 * message to message, so writer and reader of a class must change together.
 */
#include "metaserver/MetaServerCommands.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "metaserver/ClientInterfaces.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerUser.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

// The string is a local static, built on first use, so it does not depend on the order in which
// other files' globals are set up. It is empty until SetMetaClientSessionName is called, and while
// it is empty IsValid refuses every server message that was read.
std::string& MetaClientSessionName() {
    static std::string name;
    return name;
}

// ProcessInbox refuses a type that is not in this list even when it decodes. A new client message
// therefore has to be entered here as well as in RegisterMetaServerCommands.
constexpr int32_t kServerBoundTypes[] = {
    KW_REQUESTLOGIN, KW_INGAMELOGIN, KW_LOGOUT,         KW_REQUEST,          KW_JOINCHANNEL,
    KW_MESSAGE,      KW_ANNOUNCE,    KW_REMOVEGAME,     KW_JOINGAME,         KW_LAUNCH,
    KW_KEEPALIVE,    KW_UPDATEGAME,  KW_FINDUSER,       KW_BANUSER,          KW_UPDATEGAMESTATUS,
    KW_REQUESTSTARTOWN, KW_CHANGEOWNER, KW_REQUESTUSERSGAMES, KW_REQUESTGAME};

// The receiver registered under the id when it is of the interface the
// message needs; otherwise null and one debug line (nothing registered, or
// an object of another kind).
template <class Interface>
Interface* FindReceiver(const CId& id, int32_t messageType) {
    // The object is kept apart from the cast result so that the log line can tell an empty id from
    // an object that lacks the interface.
    CReferenceObject* object = FindObjectById(id);
    Interface* receiver = dynamic_cast<Interface*>(object);
    if (!receiver) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Dropped " << GetTokenText(messageType) << ": "
                                     << (object ? "no receiver of its kind" : "no receiver") << " under id ("
                                     << id.GetType() << ", " << id.GetNumber() << ")";
    }
    return receiver;
}

// The data is read into a new blob that replaces the old one only when reading is done, so an
// exception on the way leaves out as it was.
void ReadOwnedBlob(CReader& reader, std::unique_ptr<CBlob>& out) {
    auto data = std::make_unique<CBlob>();
    reader.ReadBlob(*data);
    out = std::move(data);
}

// Gives a copied command a blob of its own; a command without data yields a copy without data.
std::unique_ptr<CBlob> CopyBlob(const std::unique_ptr<CBlob>& data) {
    return data ? std::make_unique<CBlob>(*data) : nullptr;
}

}  // namespace

void SetMetaClientSessionName(const std::string& name) { MetaClientSessionName() = name; }
const std::string& GetMetaClientSessionName() { return MetaClientSessionName(); }

bool IsServerBoundMessage(int32_t type) {
    return std::find(std::begin(kServerBoundTypes), std::end(kServerBoundTypes), type) != std::end(kServerBoundTypes);
}

// Messages of both directions are registered, 19 for the server and 14 for the client. Which side
// may take one is decided later, by IsServerBoundMessage and IsValid, and not by what is
// registered here.
void RegisterMetaServerCommands() {
    RegisterCommand(std::make_unique<CRequestLogin>());
    RegisterCommand(std::make_unique<CIngameLogin>());
    RegisterCommand(std::make_unique<CLoginResponce>());
    RegisterCommand(std::make_unique<CLogout>());
    RegisterCommand(std::make_unique<CRequest>());
    RegisterCommand(std::make_unique<CChannelListReply>());
    RegisterCommand(std::make_unique<CChannelUserList>());
    RegisterCommand(std::make_unique<CJoinChannel>());
    RegisterCommand(std::make_unique<CUserMessage>());
    RegisterCommand(std::make_unique<CDistributeChat>());
    RegisterCommand(std::make_unique<CChatUsersChange>());
    RegisterCommand(std::make_unique<CGameListCommand>());
    RegisterCommand(std::make_unique<CAnnounce>());
    RegisterCommand(std::make_unique<CAnnounceDone>());
    RegisterCommand(std::make_unique<CRemoveGame>());
    RegisterCommand(std::make_unique<CJoinGame>());
    RegisterCommand(std::make_unique<CLaunch>());
    RegisterCommand(std::make_unique<CGameLaunched>());
    RegisterCommand(std::make_unique<CKeepAlive>());
    RegisterCommand(std::make_unique<CUpdateGame>());
    RegisterCommand(std::make_unique<CAllUserList>());
    RegisterCommand(std::make_unique<CFindUser>());
    RegisterCommand(std::make_unique<CFindUserResponce>());
    RegisterCommand(std::make_unique<CBanUser>());
    RegisterCommand(std::make_unique<CNotConnected>());
    RegisterCommand(std::make_unique<CMotd>());
    RegisterCommand(std::make_unique<CUpdateGameStatus>());
    RegisterCommand(std::make_unique<CRequestStartOwn>());
    RegisterCommand(std::make_unique<CStartOwn>());
    RegisterCommand(std::make_unique<CChangeOwner>());
    RegisterCommand(std::make_unique<CRequestUsersGames>());
    RegisterCommand(std::make_unique<CRequestGame>());
    RegisterCommand(std::make_unique<CSendGame>());
}

// ---------------------------------------------------------------------------
// The shared base

void CMetaMessage::Read(CReader& reader) {
    // The mark is set before the members are read, so even a message whose reading breaks off
    // counts as received and not as built here. The session's name is kept because IsValid and the
    // refusals need it after the reader is done.
    m_wasRead = true;
    m_readerName = reader.GetName();
    CCommand::Read(reader);
}

bool CMetaMessage::IsValid() const {
    // Built here: the poster knows what it sends.
    if (!m_wasRead) return true;
    // A server message counts only when it came over the session named as the lobby client's. The
    // test for an empty name keeps an unset name from matching a reader without one.
    if (!IsServerBound()) return !GetMetaClientSessionName().empty() && m_readerName == GetMetaClientSessionName();
    // A client message needs a session that still exists under the reader's name and has type code
    // 4. If the session has gone in the meantime, the message is refused.
    const CSession* session = FindSession(m_readerName);
    return session && session->GetSessionTypeCode() == 4;
}

// ProcessInbox puts this text between "Refused" and the sender's address in its log line, so it is
// worded to fit there.
std::string CMetaMessage::GetRefusalReason() const {
    return IsServerBound() ? "a meta-server message is taken only by the meta server"
                           : "a meta-server answer is taken only by the lobby client's session";
}

// ---------------------------------------------------------------------------
// Client to server: the credentials and the sender check

CVerifiedCommand::CVerifiedCommand(int32_t type, const std::string& user, const std::string& password,
                                   uint32_t targetHost, uint16_t targetPort)
    : CMetaMessage(type, targetHost, targetPort), m_verifiedUser(user), m_verifiedPass(MD5Hex(password)) {}

// The credentials stand after the base members and before those of the derived class, because
// derived classes call this first. Without credentials neither key is written.
void CVerifiedCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    if (!HasCredentials()) return;
    writer.WriteString(KW_VERIFIEDUSER, m_verifiedUser);
    writer.WriteString(KW_VERIFIEDPASS, m_verifiedPass);
}

// The last link before CCommand: derived classes pass on the keys they do not know. A message
// without credentials does not take the two keys itself but leaves them to the base.
void CVerifiedCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (HasCredentials() && keyId == KW_VERIFIEDUSER) {
        reader.ReadString(m_verifiedUser);
    } else if (HasCredentials() && keyId == KW_VERIFIEDPASS) {
        reader.ReadString(m_verifiedPass);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

// Expects the sender's address in the target host and port, where ProcessInbox put it. When it
// returns true, the application exists and the verified user is logged in, so callers use both
// without a null check. When it returns false the caller must stop, as the refusal may have logged
// a user out.
bool CVerifiedCommand::VerifySender() const {
    CMetaServerApplication* application = FindMetaServerApplication();
    if (!application) return false;
    CMetaServerUser* user = application->FindUser(m_verifiedUser);
    const char* failure = nullptr;
    // The checks stop at the first failure, so the user is not touched when it is null and the log
    // names one reason.
    if (!user) {
        failure = "is not logged in";
    } else if (user->GetDigest() != m_verifiedPass) {
        failure = "sent another password";
    } else if (user->GetAddress() != GetTargetHost() || user->GetPort() != GetTargetPort()) {
        failure = "is logged in from another address";
    }
    if (!failure) {
        // Any verified message restarts the idle count, not just a keep-alive.
        application->ResetIdleTime(*user);
        return true;
    }
    // The refusal logs out whoever is logged in from the sending address. With a wrong password
    // from the right address that is the named user itself; with the right password from a foreign
    // address the named user stays. The user pointer may be dead afterwards, while the failure
    // text is a literal and lives on.
    application->RefuseSender(GetReaderName(), GetTargetHost(), GetTargetPort(),
                              GetTokenText(GetCommandType()) + " of user " + m_verifiedUser + ": the user " + failure);
    return false;
}

// ---------------------------------------------------------------------------
// Client to server: the messages

CRequestLogin::CRequestLogin() : CVerifiedCommand(KW_REQUESTLOGIN) {}

// The name and the digest go into the message's own members, not into the verified pair, as there
// is no logged-in user yet to verify against. Inside the parentheses, password means the parameter
// and not the member.
CRequestLogin::CRequestLogin(const std::string& name, const std::string& password, const CId& loginClient)
    : CVerifiedCommand(KW_REQUESTLOGIN), name(name), password(MD5Hex(password)), loginClient(loginClient) {}

void CRequestLogin::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, name);
    writer.WriteString(KW_PASSWORD, password);
    // The reference travels as a bare id. CLoginResponce carries such an id back, and the client
    // uses it to find the object that gets the result.
    writer.WriteId(KW_LOGINCLIENT, loginClient.GetId());
}

// A key that is unknown here goes up to CVerifiedCommand and from there to CCommand.
void CRequestLogin::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_NAME:
        reader.ReadString(name);
        break;
    case KW_PASSWORD:
        reader.ReadString(password);
        break;
    case KW_LOGINCLIENT:
        reader.ReadRemoteReference(loginClient);
        break;
    default:
        CVerifiedCommand::ReadToken(reader, keyId);
        break;
    }
}


CIngameLogin::CIngameLogin() : CVerifiedCommand(KW_INGAMELOGIN) {}

// The same two members as in CRequestLogin, but without a login client.
void CIngameLogin::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, name);
    writer.WriteString(KW_PASSWORD, password);
}

void CIngameLogin::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME) {
        reader.ReadString(name);
    } else if (keyId == KW_PASSWORD) {
        reader.ReadString(password);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CLogout::CLogout() : CVerifiedCommand(KW_LOGOUT) {}
// The one user name fills both the verified user and the member name, so the two agree in a
// message built this way.
CLogout::CLogout(const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_LOGOUT, user, password), name(user) {}

void CLogout::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_NAME, name);
}

void CLogout::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NAME) {
        reader.ReadString(name);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CRequest::CRequest() : CVerifiedCommand(KW_REQUEST) {}
CRequest::CRequest(int32_t kind, const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_REQUEST, user, password), kind(kind) {}

// The kind is written and read as a whole integer, while the uint8_t members of the server
// messages are read through ReadMetaDigit.
void CRequest::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteInt(KW_TYPE, kind);
}

void CRequest::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TYPE) {
        reader.ReadInt(kind);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CJoinChannel::CJoinChannel() : CVerifiedCommand(KW_JOINCHANNEL) {}
CJoinChannel::CJoinChannel(uint32_t userId, const std::string& channel, const CId& handler,
                           const std::string& channelPassword, const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_JOINCHANNEL, user, password),
      userId(userId),
      channel(channel),
      handler(handler),
      channelPassword(channelPassword) {}

// Two passwords travel here. KW_PASSWORD holds the channel's as it was given, and the user's goes
// as a digest under KW_VERIFIEDPASS.
void CJoinChannel::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    // KW_USER is a numeric id here and in CUserMessage, but a name in CFindUser, CBanUser and
    // CRequestUsersGames.
    writer.WriteUInt(KW_USER, userId);
    writer.WriteString(KW_CHANNEL, channel);
    writer.WriteId(KW_HANDLER, handler.GetId());
    writer.WriteString(KW_PASSWORD, channelPassword);
}

void CJoinChannel::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_USER:
        reader.ReadUInt(userId);
        break;
    case KW_CHANNEL:
        reader.ReadString(channel);
        break;
    case KW_HANDLER:
        reader.ReadRemoteReference(handler);
        break;
    case KW_PASSWORD:
        reader.ReadString(channelPassword);
        break;
    default:
        CVerifiedCommand::ReadToken(reader, keyId);
        break;
    }
}

// An unknown channel or user id ends the request without an answer. Unlike a typed join command,
// this message does not create a missing channel. A wrong channel password is answered by
// JoinChannel with a chat line.
void CJoinChannel::Execute() {
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    CMetaServerChannel* found = application->FindChannel(channel);
    CMetaServerUser* user = application->FindUserById(userId);
    if (!found || !user) return;
    user->JoinChannel(*found, channelPassword, handler, GetReaderName());
}

CUserMessage::CUserMessage() : CVerifiedCommand(KW_MESSAGE) {}
CUserMessage::CUserMessage(const std::string& text, uint32_t userId, const std::string& user,
                           const std::string& password)
    : CVerifiedCommand(KW_MESSAGE, user, password), chatText(text), userId(userId) {}

// The user is named twice, by name among the credentials and by id here, and Execute requires both
// to mean the same user.
void CUserMessage::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_CHATTEXT, chatText);
    writer.WriteUInt(KW_USER, userId);
}

void CUserMessage::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CHATTEXT) {
        reader.ReadString(chatText);
    } else if (keyId == KW_USER) {
        reader.ReadUInt(userId);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

void CUserMessage::Execute() {
    // The line is said as the user the sender proved to be, never as the id
    // it names.
    if (!VerifySender()) return;
    CMetaServerApplication* application = FindMetaServerApplication();
    // VerifySender has just found a user of this name, so the result is not null.
    CMetaServerUser* user = application->FindUser(GetVerifiedUser());
    if (user->GetId() != userId) {
        // The sender's address is this user's own, as VerifySender checked, so the refusal logs
        // this very user out and destroys it. The return is needed because the pointer is dead
        // after that.
        application->RefuseSender(GetReaderName(), GetTargetHost(), GetTargetPort(),
                                  "message of user " + GetVerifiedUser() + ": it names user id " +
                                      std::to_string(userId) + ", not its own");
        return;
    }
    user->HandleText(chatText);
}

CAnnounce::CAnnounce() : CVerifiedCommand(KW_ANNOUNCE) {}
CAnnounce::CAnnounce(const CMetaGameInfo& game, bool isNew, const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_ANNOUNCE, user, password), game(game), isNew(isNew) {}

// The whole game record is nested as an object under KW_GAME, and KW_TYPE carries the flag isNew.
void CAnnounce::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteObject(KW_GAME, game);
    writer.WriteBool(KW_TYPE, isNew);
}

void CAnnounce::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAME) {
        // The record is reset before reading, so a field that the message leaves out holds its
        // default and not a value from an earlier read.
        game = CMetaGameInfo();
        reader.ReadObject(game);
    } else if (keyId == KW_TYPE) {
        reader.ReadBool(isNew);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CRemoveGame::CRemoveGame() : CVerifiedCommand(KW_REMOVEGAME) {}
CRemoveGame::CRemoveGame(const std::string& creator, const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_REMOVEGAME, user, password), creator(creator) {}

void CRemoveGame::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    // The creator's name is enough to identify the game, since the application keeps one game per
    // creator.
    writer.WriteString(KW_GAME, creator);
}

void CRemoveGame::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAME) {
        reader.ReadString(creator);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CJoinGame::CJoinGame() : CVerifiedCommand(KW_JOINGAME) {}
CJoinGame::CJoinGame(const std::string& creator, const std::string& gamePassword, bool join,
                     const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_JOINGAME, user, password), creator(creator), gamePassword(gamePassword), join(join) {}

// The game's password goes as given under KW_PASSWORD, apart from the user's digest among the
// credentials. Both ends use KW_TYPE for the flag join.
void CJoinGame::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_GAME, creator);
    writer.WriteString(KW_PASSWORD, gamePassword);
    writer.WriteBool(KW_TYPE, join);
}

void CJoinGame::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_GAME:
        reader.ReadString(creator);
        break;
    case KW_PASSWORD:
        reader.ReadString(gamePassword);
        break;
    case KW_TYPE:
        reader.ReadBool(join);
        break;
    default:
        CVerifiedCommand::ReadToken(reader, keyId);
        break;
    }
}


// Written by hand because the blob is held by a unique_ptr, which cannot be copied. A new member
// has to be added here too, or a copied command would lose it.
CGameDataCommand::CGameDataCommand(const CGameDataCommand& other)
    : CVerifiedCommand(other), gameData(CopyBlob(other.gameData)), gameIdentity(other.gameIdentity) {}

void CGameDataCommand::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    // Without a blob the key is left out, and the receiver's gameData then stays null. The
    // identity is written in either case.
    if (gameData) writer.WriteBlob(KW_GAME, *gameData);
    writer.WriteInt(KW_IDENTITY, gameIdentity);
}

void CGameDataCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAME) {
        ReadOwnedBlob(reader, gameData);
    } else if (keyId == KW_IDENTITY) {
        reader.ReadInt(gameIdentity);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

CLaunch::CLaunch() : CGameDataCommand(KW_LAUNCH) {}
// The command takes over the blob, and the caller's pointer is empty afterwards. The two members
// are set in the body because they belong to the base class, which a constructor's initializer
// list cannot set one by one.
CLaunch::CLaunch(std::unique_ptr<CBlob> data, int32_t identity, const std::string& user, const std::string& password)
    : CGameDataCommand(KW_LAUNCH, user, password) {
    gameData = std::move(data);
    gameIdentity = identity;
}

CKeepAlive::CKeepAlive() : CVerifiedCommand(KW_KEEPALIVE) {}
CKeepAlive::CKeepAlive(const std::string& user, const std::string& password)
    : CVerifiedCommand(KW_KEEPALIVE, user, password) {}

// The check is the whole of it: the idle counter starts again, or the
// sender learns it is not connected.
void CKeepAlive::Execute() { VerifySender(); }

CUpdateGame::CUpdateGame() : CGameDataCommand(KW_UPDATEGAME) {}

CFindUser::CFindUser() : CVerifiedCommand(KW_FINDUSER) {}

// KW_USER is the name looked for and has nothing to do with the sender, whose name stands under
// KW_VERIFIEDUSER.
void CFindUser::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_USER, user);
    writer.WriteInt(KW_TYPE, kind);
}

void CFindUser::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USER) {
        reader.ReadString(user);
    } else if (keyId == KW_TYPE) {
        ReadMetaDigit(reader, kind);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

CBanUser::CBanUser() : CVerifiedCommand(KW_BANUSER) {}

// As in CFindUser, the user here is the one the message is about and not its sender. KW_TYPE is a
// flag in this message, where CFindUser has a number.
void CBanUser::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_USER, user);
    writer.WriteBool(KW_TYPE, ban);
}

void CBanUser::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USER) {
        reader.ReadString(user);
    } else if (keyId == KW_TYPE) {
        reader.ReadBool(ban);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

CUpdateGameStatus::CUpdateGameStatus() : CVerifiedCommand(KW_UPDATEGAMESTATUS) {}

// The four members are written even when they are empty, so a reader gets an empty winner or list
// and not a missing key.
void CUpdateGameStatus::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteInt(KW_STATUS, status);
    writer.WriteInt(KW_IDENTITY, gameIdentity);
    writer.WriteString(KW_WINNER, winner);
    writer.WriteStringList(KW_USERSLIST, drawn);
}

// The status is read through ReadMetaDigit, but the game's identity is a full integer.
void CUpdateGameStatus::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_STATUS:
        ReadMetaDigit(reader, status);
        break;
    case KW_IDENTITY:
        // The game's: see CGameDataCommand::ReadToken.
        reader.ReadInt(gameIdentity);
        break;
    case KW_WINNER:
        reader.ReadString(winner);
        break;
    case KW_USERSLIST:
        reader.ReadStringList(drawn);
        break;
    default:
        CVerifiedCommand::ReadToken(reader, keyId);
        break;
    }
}

// Shared by CRequestStartOwn and CRequestGame, which add nothing to the format but their type. A
// change here changes both messages.
void CGameRecordRequest::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteObject(KW_GAME, game);
}

void CGameRecordRequest::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAME) {
        // Starts from a default record for the same reason as in CAnnounce.
        game = CMetaGameInfo();
        reader.ReadObject(game);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

CRequestStartOwn::CRequestStartOwn() : CGameRecordRequest(KW_REQUESTSTARTOWN) {}

CChangeOwner::CChangeOwner() : CVerifiedCommand(KW_CHANGEOWNER) {}

// KW_GAME is an unsigned number here, whereas CGameRecordRequest nests a record under it and
// CRemoveGame a name. Reading it in the manner of another message would misread the stream.
void CChangeOwner::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_NEWOWNER, newOwner);
    writer.WriteUInt(KW_GAME, gameIdentity);
}

void CChangeOwner::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_NEWOWNER) {
        reader.ReadString(newOwner);
    } else if (keyId == KW_GAME) {
        reader.ReadUInt(gameIdentity);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}

CRequestUsersGames::CRequestUsersGames() : CVerifiedCommand(KW_REQUESTUSERSGAMES) {}

// The user whose games are asked for is written apart from the verified user, so the two may
// differ.
void CRequestUsersGames::WriteMembers(CWriter& writer) const {
    CVerifiedCommand::WriteMembers(writer);
    writer.WriteString(KW_USER, user);
}

void CRequestUsersGames::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USER) {
        reader.ReadString(user);
    } else {
        CVerifiedCommand::ReadToken(reader, keyId);
    }
}


CRequestGame::CRequestGame() : CGameRecordRequest(KW_REQUESTGAME) {}

// ---------------------------------------------------------------------------
// Server to client

CLoginResponce::CLoginResponce() : CMetaClientMessage(KW_LOGINRESPONCE, 0, 0) {}
// The address is that of the client the answer goes to. The default constructor sets it to 0 and
// fits a message that is about to be read, not one to be posted.
CLoginResponce::CLoginResponce(const CRemoteReference& loginClient, uint8_t result, uint32_t userId,
                               uint8_t userType, uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_LOGINRESPONCE, targetHost, targetPort),
      loginClient(loginClient),
      result(result),
      userId(userId),
      userType(userType) {}

void CLoginResponce::WriteMembers(CWriter& writer) const {
    // Server messages call CCommand directly, so no credentials are written into an answer.
    CCommand::WriteMembers(writer);
    writer.WriteId(KW_LOGINCLIENT, loginClient.GetId());
    writer.WriteInt(KW_LOGINRESULT, result);
    writer.WriteUInt(KW_USER, userId);
    writer.WriteInt(KW_TYPE, userType);
}

void CLoginResponce::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_LOGINCLIENT:
        reader.ReadRemoteReference(loginClient);
        break;
    case KW_LOGINRESULT:
        // The result and the user type are written as integers but held in a uint8_t, and
        // ReadMetaDigit reads them into it.
        ReadMetaDigit(reader, result);
        break;
    case KW_USER:
        reader.ReadUInt(userId);
        break;
    case KW_TYPE:
        ReadMetaDigit(reader, userType);
        break;
    default:
        CCommand::ReadToken(reader, keyId);
        break;
    }
}

// The receiver is found by the id in the message and not by a fixed one, so the answer reaches the
// object that was named. If that object is gone by now, the answer is dropped with a debug line.
void CLoginResponce::Execute() {
    if (auto* receiver = FindReceiver<TLoginInterface>(loginClient.GetId(), GetCommandType()))
        receiver->OnLoginResponse(result, userId, userType);
}

CChannelListReply::CChannelListReply() : CMetaClientMessage(KW_CHANNELLISTREPLY, 0, 0) {}
// The pointers are borrowed and m_owned stays empty. The channels must live until the message has
// been written or copied.
CChannelListReply::CChannelListReply(std::vector<CMetaServerChannel*> channels, uint32_t targetHost,
                                     uint16_t targetPort)
    : CMetaClientMessage(KW_CHANNELLISTREPLY, targetHost, targetPort), channels(std::move(channels)) {}

// A copy gets channels of its own, so it no longer depends on those the original borrowed. Name,
// type and password are carried over, but not the members of a channel.
CChannelListReply::CChannelListReply(const CChannelListReply& other) : CMetaClientMessage(other) {
    for (const CMetaServerChannel* channel : other.channels) {
        m_owned.push_back(std::make_unique<CMetaServerChannel>(channel->GetName(), channel->GetType(),
                                                               channel->GetPassword()));
        // The raw pointer stays valid when m_owned grows, because the vector moves the unique_ptrs
        // and not the channels they hold.
        channels.push_back(m_owned.back().get());
    }
}

void CChannelListReply::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteObjectList(KW_CHANNELLIST, KW_CHANNEL, channels);
}

void CChannelListReply::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_CHANNELLIST) {
        CCommand::ReadToken(reader, keyId);
        return;
    }
    // The callback supplies an empty channel for each list element, and the reader fills it
    // afterwards. It is already in m_owned by then, so it is freed even when reading breaks off.
    reader.ReadObjectList([&](int32_t) -> CPersistent* {
        m_owned.push_back(std::make_unique<CMetaServerChannel>());
        channels.push_back(m_owned.back().get());
        return m_owned.back().get();
    });
}

// The receiver gets pointers to channels that are destroyed with this command, so it has to copy
// what it wants to keep.
void CChannelListReply::Execute() {
    if (auto* receiver = FindReceiver<TChannelHandlerInterface>(kChannelHandlerId, GetCommandType()))
        receiver->OnChannelList(channels);
}

CChannelUserList::CChannelUserList() : CMetaClientMessage(KW_CHANNELUSERLIST, 0, 0) {}
// The name list is passed by value and moved in, so the caller can give its list away without a
// copy, as CMetaServerChannel::Join does.
CChannelUserList::CChannelUserList(const CRemoteReference& handler, std::vector<std::string> users,
                                   const std::string& channel, uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_CHANNELUSERLIST, targetHost, targetPort),
      handler(handler),
      users(std::move(users)),
      channel(channel) {}

void CChannelUserList::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // The handler is sent along because Execute looks the receiver up by it. Join fills in
    // kChannelHandlerId, the id that CChannelListReply uses directly.
    writer.WriteId(KW_HANDLER, handler.GetId());
    writer.WriteStringList(KW_USERSLIST, users);
    writer.WriteString(KW_CHANNEL, channel);
}

void CChannelUserList::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_HANDLER:
        reader.ReadRemoteReference(handler);
        break;
    case KW_USERSLIST:
        reader.ReadStringList(users);
        break;
    case KW_CHANNEL:
        reader.ReadString(channel);
        break;
    default:
        CCommand::ReadToken(reader, keyId);
        break;
    }
}

void CChannelUserList::Execute() {
    if (auto* receiver = FindReceiver<TChannelHandlerInterface>(handler.GetId(), GetCommandType()))
        receiver->OnChannelUsers(users, channel);
}

CDistributeChat::CDistributeChat()
    : CMetaClientMessage(KW_DISTRIBUTECHAT, 0, 0), message(std::make_unique<CStandardChatMessage>()) {}
// The clone keeps the message's actual class and frees the command from the caller's object, which
// in SendChat is a temporary.
CDistributeChat::CDistributeChat(const CChatMessage& message, bool flag, uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_DISTRIBUTECHAT, targetHost, targetPort), message(message.Clone()), flag(flag) {}
CDistributeChat::CDistributeChat(const CDistributeChat& other)
    : CMetaClientMessage(other), message(other.message ? other.message->Clone() : nullptr), flag(other.flag) {}

void CDistributeChat::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // A command without a message writes just the flag.
    if (message) writer.WriteObject(KW_STANDARDCHATMESSAGE, *message);
    writer.WriteBool(KW_TYPE, flag);
}

void CDistributeChat::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TYPE) {
        reader.ReadBool(flag);
        return;
    }
    // The key itself tells which kind of chat message follows. When CreateChatMessage knows no
    // kind for it, the key goes on to CCommand.
    if (std::unique_ptr<CChatMessage> made = CreateChatMessage(keyId)) {
        reader.ReadObject(*made);
        // The old message is replaced only after the new one has been read in full.
        message = std::move(made);
        return;
    }
    CCommand::ReadToken(reader, keyId);
}

void CDistributeChat::Execute() {
    // Copying keeps a null message null, so it has to be ruled out before it is dereferenced.
    if (!message) return;
    if (auto* receiver = FindReceiver<CMessageHandlerInterface>(kMessageHandlerId, GetCommandType()))
        receiver->OnChatMessage(*message, flag);
}

CChatUsersChange::CChatUsersChange() : CMetaClientMessage(KW_CHATUSERSCHANGE, 0, 0) {}
// The flag joined is true for a user who came and false for one who left, so one message type
// serves both Join and Leave of a channel.
CChatUsersChange::CChatUsersChange(const std::string& user, bool joined, const std::string& channel,
                                   uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_CHATUSERSCHANGE, targetHost, targetPort), user(user), joined(joined), channel(channel) {}

void CChatUsersChange::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_USER, user);
    writer.WriteBool(KW_TYPE, joined);
    writer.WriteString(KW_CHANNEL, channel);
}

void CChatUsersChange::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
    case KW_USER:
        reader.ReadString(user);
        break;
    case KW_TYPE:
        reader.ReadBool(joined);
        break;
    case KW_CHANNEL:
        reader.ReadString(channel);
        break;
    default:
        CCommand::ReadToken(reader, keyId);
        break;
    }
}

// The receiver takes the channel before the flag, the other way round from the constructor.
void CChatUsersChange::Execute() {
    if (auto* receiver = FindReceiver<TChannelHandlerInterface>(kChannelHandlerId, GetCommandType()))
        receiver->OnUserChanged(user, channel, joined);
}

CGameListCommand::CGameListCommand() : CMetaClientMessage(KW_GAMELIST, 0, 0) {}
// As in CChannelListReply, the games are borrowed and have to outlive the message until it is
// written or copied.
CGameListCommand::CGameListCommand(std::vector<CMetaGameInfo*> games, uint8_t kind, uint32_t targetHost,
                                   uint16_t targetPort)
    : CMetaClientMessage(KW_GAMELIST, targetHost, targetPort), games(std::move(games)), kind(kind) {}

CGameListCommand::CGameListCommand(const CGameListCommand& other) : CMetaClientMessage(other), kind(other.kind) {
    for (const CMetaGameInfo* game : other.games) {
        // The copy constructor takes over the whole record, where CChannelListReply rebuilds a
        // channel from three values.
        m_owned.push_back(std::make_unique<CMetaGameInfo>(*game));
        games.push_back(m_owned.back().get());
    }
}

void CGameListCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    // KW_GAMELIST is the message's own type and also the key of the list inside it.
    writer.WriteObjectList(KW_GAMELIST, KW_GAME, games);
    writer.WriteInt(KW_TYPE, kind);
}

void CGameListCommand::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAMELIST) {
        // The records are owned by the command from the moment they are made, and the pointers in
        // games refer to them.
        reader.ReadObjectList([&](int32_t) -> CPersistent* {
            m_owned.push_back(std::make_unique<CMetaGameInfo>());
            games.push_back(m_owned.back().get());
            return m_owned.back().get();
        });
    } else if (keyId == KW_TYPE) {
        ReadMetaDigit(reader, kind);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

void CGameListCommand::Execute() {
    // The kind picks the receiver: 0 the stored games, 1 the game handler, 2 the ladder. With
    // another value the list is dropped without a log line, because FindReceiver is not reached.
    switch (kind) {
    case 0:
        if (auto* receiver = FindReceiver<CStoredGameInterface>(kStoredGameId, GetCommandType()))
            receiver->OnGameList(games);
        break;
    case 1:
        if (auto* receiver = FindReceiver<CGameHandlerInterface>(kGameHandlerId, GetCommandType()))
            receiver->OnGameList(games);
        break;
    case 2:
        if (auto* receiver = FindReceiver<CLadderInterface>(kLadderId, GetCommandType())) receiver->OnGameList(games);
        break;
    default:
        break;
    }
}

// Shared by CAnnounceDone, CStartOwn and CSendGame. They have the same content and differ in their
// type and in the receiver that Execute looks for.
void CGameRecordReply::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteObject(KW_GAME, game);
}

void CGameRecordReply::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_GAME) {
        // Resets the record first, as the requests do, so nothing of an earlier one remains.
        game = CMetaGameInfo();
        reader.ReadObject(game);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

CAnnounceDone::CAnnounceDone() : CGameRecordReply(KW_ANNOUNCEDONE, CMetaGameInfo(), 0, 0) {}
CAnnounceDone::CAnnounceDone(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort)
    : CGameRecordReply(KW_ANNOUNCEDONE, game, targetHost, targetPort) {}

// The receiver gets the record from inside the command and must copy it to keep it.
void CAnnounceDone::Execute() {
    if (auto* receiver = FindReceiver<CGameLaunchInterface>(kGameLaunchId, GetCommandType()))
        receiver->OnGameAnnounced(game);
}

// Has no members of its own, so the type and the target are all it says.
CGameLaunched::CGameLaunched(uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_GAMELAUNCHED, targetHost, targetPort) {}

void CGameLaunched::Execute() {
    if (auto* receiver = FindReceiver<CLobbyLaunchInterface>(kLobbyLaunchId, GetCommandType())) receiver->StartGame();
}

CAllUserList::CAllUserList() : CMetaClientMessage(KW_ALLUSERLIST, 0, 0) {}
// The entries are held by value, so this class needs neither an m_owned list nor a copy
// constructor of its own as the channel and game lists do.
CAllUserList::CAllUserList(std::vector<CUserListEntry> users, uint8_t kind, uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_ALLUSERLIST, targetHost, targetPort), users(std::move(users)), kind(kind) {}

void CAllUserList::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteObjectList(KW_USERSLIST, KW_USER, users);
    writer.WriteInt(KW_TYPE, kind);
}

// The reader fills the whole list in one call, without a callback for each entry.
void CAllUserList::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USERSLIST) {
        reader.ReadUserList(users);
    } else if (keyId == KW_TYPE) {
        ReadMetaDigit(reader, kind);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

// Kind 0 goes to the user administration and 1 to the ladder; another value does nothing. Here 1
// means the ladder, but in CGameListCommand the ladder is 2.
void CAllUserList::Execute() {
    if (kind == 0) {
        if (auto* receiver = FindReceiver<CUserAdminInterface>(kUserAdminId, GetCommandType()))
            receiver->OnUserList(users);
    } else if (kind == 1) {
        if (auto* receiver = FindReceiver<CLadderInterface>(kLadderId, GetCommandType())) receiver->OnUserList(users);
    }
}

CFindUserResponce::CFindUserResponce() : CMetaClientMessage(KW_FINDUSERRESPONCE, 0, 0) {}
CFindUserResponce::CFindUserResponce(const CUserListEntry& user, uint8_t kind, uint32_t targetHost,
                                     uint16_t targetPort)
    : CMetaClientMessage(KW_FINDUSERRESPONCE, targetHost, targetPort), user(user), kind(kind) {}

// A single entry is nested under KW_USER, the key CAllUserList uses for each element of its list.
void CFindUserResponce::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteObject(KW_USER, user);
    writer.WriteInt(KW_TYPE, kind);
}

void CFindUserResponce::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_USER) {
        // A fresh entry before reading, so that fields missing from the stream hold their
        // defaults.
        user = CUserListEntry();
        reader.ReadObject(user);
    } else if (keyId == KW_TYPE) {
        ReadMetaDigit(reader, kind);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

// The kinds have the same meaning as in CAllUserList, though the receivers are called through
// OnFoundUser.
void CFindUserResponce::Execute() {
    if (kind == 0) {
        if (auto* receiver = FindReceiver<CUserAdminInterface>(kUserAdminId, GetCommandType()))
            receiver->OnFoundUser(user);
    } else if (kind == 1) {
        if (auto* receiver = FindReceiver<CLadderInterface>(kLadderId, GetCommandType())) receiver->OnFoundUser(user);
    }
}

// RefuseSender posts this to an address that may belong to no logged-in user, so it carries
// nothing that would need one.
CNotConnected::CNotConnected(uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_NOTCONNECTED, targetHost, targetPort) {}

// The receiver sits under kServerInterfaceId, the same id that CMotd uses, so one client object
// takes both messages.
void CNotConnected::Execute() {
    if (auto* receiver = FindReceiver<CServerInterface>(kServerInterfaceId, GetCommandType())) receiver->OnNotConnected();
}

CMotd::CMotd() : CMetaClientMessage(KW_MOTD, 0, 0) {}
CMotd::CMotd(const std::string& text, uint32_t targetHost, uint16_t targetPort)
    : CMetaClientMessage(KW_MOTD, targetHost, targetPort), chatText(text) {}

// The text goes under KW_CHATTEXT, the key CUserMessage uses for a typed line.
void CMotd::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteString(KW_CHATTEXT, chatText);
}

void CMotd::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_CHATTEXT) {
        reader.ReadString(chatText, true);
    } else {
        CCommand::ReadToken(reader, keyId);
    }
}

// Without a registered server interface the text is dropped and just a debug line remains.
void CMotd::Execute() {
    if (auto* receiver = FindReceiver<CServerInterface>(kServerInterfaceId, GetCommandType()))
        receiver->OnMessageOfTheDay(chatText);
}

CStartOwn::CStartOwn() : CGameRecordReply(KW_STARTOWN, CMetaGameInfo(), 0, 0) {}
CStartOwn::CStartOwn(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort)
    : CGameRecordReply(KW_STARTOWN, game, targetHost, targetPort) {}

// The receiver is the stored-game object, which also takes the game lists of kind 0.
void CStartOwn::Execute() {
    if (auto* receiver = FindReceiver<CStoredGameInterface>(kStoredGameId, GetCommandType()))
        receiver->OnOwnGameStarted(game);
}

CSendGame::CSendGame() : CGameRecordReply(KW_SENDGAME, CMetaGameInfo(), 0, 0) {}
// The record is handed to the base class, whose WriteMembers and ReadToken do all the work on the
// format.
CSendGame::CSendGame(const CMetaGameInfo& game, uint32_t targetHost, uint16_t targetPort)
    : CGameRecordReply(KW_SENDGAME, game, targetHost, targetPort) {}

// The ladder receives the record here, as it does the game lists of kind 2.
void CSendGame::Execute() {
    if (auto* receiver = FindReceiver<CLadderInterface>(kLadderId, GetCommandType())) receiver->OnStoredGame(game);
}
