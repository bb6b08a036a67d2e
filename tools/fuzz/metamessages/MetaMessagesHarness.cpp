/*
 * Runs one input down two separate paths. First the bytes are decoded, written and decoded again
 * on their own, to see that the written form is stable; then the same bytes are put into the
 * endpoint's inbox as a packet and the application processes them. The id registry and the command
 * prototypes are global and stay between runs, while the session and the application are built
 * anew each time, so no run sees tables changed by another. The seed maker uses the same
 * prototypes and credentials.
 */
#include "fuzz/metamessages/MetaMessagesHarness.h"

#include <memory>

#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerUser.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

namespace {

// The packet and the administrator's entry must carry the same host and port, as this is what
// makes the packet come from a logged-in user.
constexpr uint32_t kSenderHost = 0x0100007Fu;
constexpr uint16_t kSenderPort = 5000;
const char* const kUser = "ada";
const char* const kPassword = "pw";

// The id registry and the prototypes, when another run has not left them.
void EnsurePrototypes() {
    if (!IsIdsInitialised()) InitIds(0, 1);
    // The cast also covers a prototype of another class under the same key, in which case the meta
    // server's own commands are registered.
    if (!dynamic_cast<const CRequestLogin*>(FindCommandPrototype(KW_REQUESTLOGIN))) RegisterMetaServerCommands();
}

// The meta server's session; with no transport installed, answers go nowhere.
std::unique_ptr<CSession> MakeMetaSession() {
    return std::make_unique<CSession>("meta", SESSION_MODE_META_SERVER,
                                      std::make_unique<CMetaServerEndpoint>(nullptr, "localhost", 0, 4));
}

// Both users share a host and differ in port, 5000 and 5001, so the port is needed to tell them
// apart. Passwords are kept as MD5 text, the form in which the seeds send them.
std::unique_ptr<CMetaServerApplication> MakeApplication() {
    auto application = std::make_unique<CMetaServerApplication>(4);
    auto admin = std::make_unique<CMetaServerUser>(kUser, MD5Hex(kPassword), 7, kSenderHost, kSenderPort);
    admin->SetType(CUserListEntry::kAdministrator);
    application->AddUser(std::move(admin));
    application->AddUser(std::make_unique<CMetaServerUser>("bo", MD5Hex("bo"), 8, kSenderHost, 5001));
    application->AddChannel(std::make_unique<CMetaServerChannel>("Lobby", 1, ""));
    application->SetGame(std::make_unique<CMetaGameInfo>(2, kSenderHost, 1632, "game", kUser, true, "", SMetaDateTime{}));
    return application;
}

std::string BytesOf(const CBlob& blob) {
    // The length is given explicitly, so zero bytes inside a frame take part in the comparison.
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// A digit member keeps one character of what it reads ("62" gives 6), so a
// frame from outside may change once when its message is written and read;
// from then on the written form must read back to itself.
std::string CheckSettles(const CBlob& input, const std::string& sessionName) {
    // A frame that does not decode is a pass. The input itself is not compared with anything,
    // because its first rewriting may differ from it.
    std::unique_ptr<CCommand> command = DecodeCommandFrame(input, sessionName);
    if (!command) return {};
    std::unique_ptr<CCommand> again = DecodeCommandFrame(EncodeCommandFrame(*command), sessionName);
    if (!again) return "the frame written from a decoded message does not decode";
    // This is the reference form: the second decoded message, written out. Both the third message
    // and a clone of the second must give exactly these bytes.
    const CBlob written = EncodeCommandFrame(*again);
    std::unique_ptr<CCommand> third = DecodeCommandFrame(written, sessionName);
    if (!third) return "the frame written from a decoded message does not decode";
    if (BytesOf(EncodeCommandFrame(*third)) != BytesOf(written)) return "the message does not settle";
    if (BytesOf(EncodeCommandFrame(*again->CloneCommand(sessionName))) != BytesOf(written))
        return "the clone writes other bytes";
    return {};
}

}  // namespace

std::string FuzzMetaMessages(const uint8_t* data, size_t size) {
    EnsurePrototypes();
    const std::unique_ptr<CSession> owned = MakeMetaSession();
    CSession& session = *owned;
    CBlob input;
    input.Append(data, size);
    // Done first and without the application, so a failure here concerns the message's reading and
    // writing alone.
    if (std::string broken = CheckSettles(input, session.GetName()); !broken.empty()) return broken;
    std::unique_ptr<CMetaServerApplication> application = MakeApplication();
    SReceivedPacket packet;
    packet.address = kSenderHost;
    packet.port = kSenderPort;
    packet.bytes = input;
    packet.sessionName = session.GetName();
    auto& endpoint = static_cast<CMetaServerEndpoint&>(session.GetEndpoint());
    // Placing the packet straight into the inbox takes the transport's part, and ProcessInbox then
    // has exactly one packet to take.
    endpoint.GetRawInbox().push_back(std::move(packet));
    application->ProcessInbox(session);
    if (!endpoint.GetRawInbox().empty()) return "the inbox was not taken whole";
    return {};
}

std::vector<std::pair<std::string, std::string>> MakeMetaMessagesSeeds() {
    EnsurePrototypes();
    std::vector<std::pair<std::string, std::string>> seeds;
    const int32_t types[] = {KW_REQUESTLOGIN,   KW_INGAMELOGIN,   KW_LOGINRESPONCE,     KW_LOGOUT,        KW_REQUEST,
                             KW_CHANNELLISTREPLY, KW_CHANNELUSERLIST, KW_JOINCHANNEL,    KW_MESSAGE,       KW_DISTRIBUTECHAT,
                             KW_CHATUSERSCHANGE, KW_GAMELIST,      KW_ANNOUNCE,          KW_ANNOUNCEDONE,  KW_REMOVEGAME,
                             KW_JOINGAME,       KW_LAUNCH,        KW_GAMELAUNCHED,      KW_KEEPALIVE,     KW_UPDATEGAME,
                             KW_ALLUSERLIST,    KW_FINDUSER,      KW_FINDUSERRESPONCE,  KW_BANUSER,       KW_NOTCONNECTED,
                             KW_MOTD,           KW_UPDATEGAMESTATUS, KW_REQUESTSTARTOWN, KW_STARTOWN,      KW_CHANGEOWNER,
                             KW_REQUESTUSERSGAMES, KW_REQUESTGAME, KW_SENDGAME};
    const CMetaGameInfo game(2, kSenderHost, 1632, "game", kUser, true, "", SMetaDateTime{2008, 9, 16, 7, 5});
    for (const int32_t type : types) {
        // The prototype is used without a null test, so each key in the list must be registered;
        // that is why EnsurePrototypes runs first. Cloning leaves the shared prototype untouched
        // by the changes below.
        std::unique_ptr<CCommand> message = FindCommandPrototype(type)->CloneCommand("");
        // Kept apart from the chain below, since a message can need credentials and also have
        // members of its own to fill.
        if (auto* verified = dynamic_cast<CVerifiedCommand*>(message.get()))
            verified->SetCredentials(kUser, MD5Hex(kPassword));
        if (auto* said = dynamic_cast<CUserMessage*>(message.get())) {
            said->chatText = "hello";
            said->userId = 7;
        } else if (auto* join = dynamic_cast<CJoinChannel*>(message.get())) {
            join->userId = 7;
            join->channel = "Lobby";
        } else if (auto* announce = dynamic_cast<CAnnounce*>(message.get())) {
            announce->game = game;
        } else if (auto* launch = dynamic_cast<CLaunch*>(message.get())) {
            CBlob data;
            // Ten characters, without the terminating zero.
            data.Append(reinterpret_cast<const uint8_t*>("saved game"), 10);
            launch->gameData = std::make_unique<CBlob>(data);
            launch->gameIdentity = 17;
        } else if (auto* status = dynamic_cast<CUpdateGameStatus*>(message.get())) {
            status->status = 2;
            status->winner = kUser;
            status->drawn = {"bo"};
        }
        // Messages that match no branch above are written with the members their prototype has.
        seeds.emplace_back(GetTokenText(type) + ".bin", BytesOf(EncodeCommandFrame(*message)));
    }
    CMetaGameInfo second = game;
    second.AddPlayer("bo");
    // A list with two entries, each a game with an added player, to cover repeated elements. The
    // command is given pointers to a local game, which lives until the frame is written.
    seeds.emplace_back("gamelist-two.bin",
                       BytesOf(EncodeCommandFrame(CGameListCommand({&second, &second}, 1, 0, 0))));
    return seeds;
}
