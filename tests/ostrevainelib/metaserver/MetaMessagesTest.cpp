// The 33 messages on the wire: each writes, reads back and clones to the same
// form in text and in binary tokens; the encodings' edge cases; the game
// record; the binary goldens; where each message is valid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "MetaTestSupport.h"
#include "data/Token.h"
#include "metaserver/MD5.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

namespace {

// Pins down the text and binary forms of the meta server's messages by writing samples, reading
// them back and comparing texts or bytes. ReadMessageText and DecodeCommandFrame return a general
// command, so tests cast it to its own type before looking at fields. The fixture keeps the
// message types registered while a test runs, since reading depends on their prototypes. Two
// frames are also held against stored files, and the game record is checked directly along with
// its date, state and type texts.
class MetaMessages : public ::testing::Test {
protected:
    CMetaCommandsRegistered m_registered;
};

std::string GoldenPath(const std::string& name) {
    return std::string(KT7_SOURCE_DIR) + "/tests/ostrevainelib/metaserver/golden/" + name;
}

// The file's bytes; a run with KT7_BLESS=1 writes them first.
std::string Golden(const std::string& name, const std::string& bytes) {
    const std::string path = GoldenPath(name);
    // The file is written before it is read, so a blessing run compares the bytes with themselves
    // and passes.
    if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1")
        std::ofstream(path, std::ios::binary) << bytes;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search moves on by one character after a hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(MetaMessages, OrderAndIdsFollowTheKeywordTable) {
    const std::pair<int32_t, const char*> table[] = {
        {210, "requestlogin"},    {247, "ingamelogin"},       {211, "loginresponce"},  {215, "logout"},
        {219, "request"},         {218, "channellistreply"},  {234, "channeluserlist"}, {222, "joinchannel"},
        {225, "message"},         {227, "distributechat"},    {236, "chatuserschange"}, {238, "gamelist"},
        {239, "announce"},        {244, "announcedone"},      {241, "removegame"},     {242, "joingame"},
        {245, "launch"},          {246, "gamelaunched"},      {248, "keepalive"},      {249, "updategame"},
        {251, "alluserlist"},     {252, "finduser"},          {253, "finduserresponce"}, {254, "banuser"},
        {255, "notconnected"},    {256, "motd"},              {257, "updategamestatus"}, {281, "requeststartown"},
        {282, "startown"},        {283, "changeowner"},       {303, "requestusersgames"}, {304, "requestgame"},
        {305, "sendgame"}};
    // The table has 33 rows, so a registered command that is missing from it shows up here.
    EXPECT_EQ(GetRegisteredCommandCount(), 33u);
    int serverBound = 0;
    for (const auto& [id, name] : table) {
        EXPECT_EQ(GetTokenText(id), name);
        const CCommand* prototype = FindCommandPrototype(id);
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_EQ(prototype->GetCommandType(), id);
        EXPECT_TRUE(prototype->IsTargetAsynchronous()) << name;
        EXPECT_FALSE(prototype->IsSetupCommand()) << name;
        const auto* meta = dynamic_cast<const CMetaMessage*>(prototype);
        ASSERT_NE(meta, nullptr);
        // A message's direction is known in three ways that must agree: its own flag, the lookup
        // by id, and whether it derives from CVerifiedCommand. Adding a server-bound message means
        // keeping all three in step.
        EXPECT_EQ(meta->IsServerBound(), IsServerBoundMessage(id)) << name;
        EXPECT_EQ(meta->IsServerBound(), dynamic_cast<const CVerifiedCommand*>(prototype) != nullptr) << name;
        serverBound += meta->IsServerBound();
    }
    EXPECT_EQ(serverBound, 19);
    // The samples follow the registration order too.
    const auto samples = SampleMessages();
    ASSERT_EQ(samples.size(), 33u);
}

TEST_F(MetaMessages, EveryMessageRoundTripsInTextAndBinaryAndClonesEqual) {
    for (const auto& message : SampleMessages()) {
        const std::string name = GetTokenText(message->GetCommandType());
        // This text is the reference; the message read from text, the one read from the frame and
        // both clones have to reproduce it.
        const std::string text = MessageText(*message);
        std::string errors;
        const auto fromText = ReadMessageText(text, "meta", &errors);
        ASSERT_NE(fromText, nullptr) << name;
        // Checked on its own, because the reader can report an error and still return a command.
        EXPECT_EQ(errors, "") << name;
        EXPECT_EQ(MessageText(*fromText), text) << name;

        const CBlob frame = EncodeCommandFrame(*message);
        const auto fromFrame = DecodeCommandFrame(frame, "meta");
        ASSERT_NE(fromFrame, nullptr) << name;
        // The decoded message is encoded again and compared byte for byte, which also catches
        // differences that the text form would hide.
        EXPECT_EQ(StringOfBlob(EncodeCommandFrame(*fromFrame)), StringOfBlob(frame)) << name;
        EXPECT_EQ(MessageText(*fromFrame), text) << name;

        EXPECT_EQ(MessageText(*message->CloneCommand("")), text) << name;
        // Cloning a message that was read can go wrong where cloning a built one doesn't, so both
        // are tried.
        EXPECT_EQ(MessageText(*fromFrame->CloneCommand("meta")), text) << name;
    }
}

TEST_F(MetaMessages, RequestLoginCarriesTheDigestAndNoCredentials) {
    const CRequestLogin login("ada", "open sesame", CId(45, 39));
    // The expected text holds the MD5 hex digest in the password field, so the plain password does
    // not appear in it.
    EXPECT_EQ(MessageText(login), "requestlogin={\n"
                                  "tickstamp=65535\n"
                                  "istargetasynchronous=yes\n"
                                  "identity=0\n"
                                  "name=\"ada\"\n"
                                  "password=\"" + MD5Hex("open sesame") + "\"\n"
                                  "loginclient={\n"
                                  "    id=39\n"
                                  "    type=45\n"
                                  "}\n"
                                  "}\n");
    // An MD5 digest is 16 bytes, hence 32 hex characters.
    EXPECT_EQ(login.password.size(), 32u);
    // A message built without a name and password leaves the verified keys out altogether.
    EXPECT_EQ(Count(MessageText(CBanUser()), "verified"), 0u);
    // Every other client message carries the name and the digest, never the
    // password.
    const CKeepAlive alive("ada", "open sesame");
    EXPECT_EQ(alive.GetVerifiedPass(), MD5Hex("open sesame"));
    EXPECT_NE(MessageText(alive).find("verifieduser=\"ada\"\nverifiedpass=\"" + MD5Hex("open sesame") + "\""),
              std::string::npos);
}

TEST_F(MetaMessages, BinaryGoldensOfALoginAndATwoGameList) {
    const std::string login = StringOfBlob(EncodeCommandFrame(CRequestLogin("ada", "open sesame", CId(45, 39))));
    // The frame just encoded is passed along only for a blessing run; otherwise the comparison is
    // with the stored bytes.
    EXPECT_EQ(login, Golden("requestlogin.bin", login));
    const auto games = SampleGames();
    const CGameListCommand list({games[0].get(), games[1].get()}, 1, 0, 0);
    const std::string frame = StringOfBlob(EncodeCommandFrame(list));
    EXPECT_EQ(frame, Golden("gamelist.bin", frame));
    // A stamped sender is written too, as the base writes it.
    CRequestLogin stamped("ada", "open sesame", CId(45, 39));
    // Without this call no machine key is written, as the full texts of unstamped messages in this
    // file show.
    stamped.SetMachineId(3);
    EXPECT_NE(MessageText(stamped).find("machine=3"), std::string::npos);
}

TEST_F(MetaMessages, EmptyListsWriteNoKeyAndReadBackEmpty) {
    const CGameListCommand empty;
    const std::string text = MessageText(empty);
    EXPECT_EQ(text, "gamelist={\ntickstamp=65535\nistargetasynchronous=yes\nidentity=0\ntype=1\n}\n");
    const auto back = ReadMessageText(text, "meta");
    const auto* list = dynamic_cast<const CGameListCommand*>(back.get());
    // The pointer cast gives null for a wrong type, and the ASSERT then ends the test before the
    // fields are touched.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->games.empty());
    EXPECT_EQ(list->kind, 1);
    EXPECT_EQ(Count(MessageText(CAllUserList()), "userslist"), 0u);
    // The equals sign is needed: "channellist" alone would also match the start of the command's
    // own name, channellistreply.
    EXPECT_EQ(Count(MessageText(CChannelListReply()), "channellist="), 0u);
    EXPECT_EQ(Count(MessageText(CUpdateGameStatus()), "userslist"), 0u);
}

TEST_F(MetaMessages, DigitsKeepOneCharacter) {
    // The first character's code minus that of '0' is kept, as a uint8_t. "12" and "10" both give
    // 1; for "-1" the minus sign is 45, and 45 - 48 = -3 wraps to 253.
    const std::pair<const char*, uint8_t> cases[] = {{"12", 1}, {"10", 1}, {"7", 7}, {"-1", 253}};
    for (const auto& [written, expected] : cases) {
        // The same text goes into three fields, two in the nested user and one in the command,
        // since all three follow this rule.
        const auto back = ReadMessageText(std::string("finduserresponce={\n    user={\n        type=") + written +
                                              "\n        status=" + written + "\n    }\n    type=" + written + "\n}\n",
                                          "meta");
        const auto* found = dynamic_cast<const CFindUserResponce*>(back.get());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->user.type, expected) << written;
        EXPECT_EQ(found->user.status, expected) << written;
        EXPECT_EQ(found->kind, expected) << written;
    }
}

TEST_F(MetaMessages, UserEntriesWriteTheLadderOnlyWithAScore) {
    CUserListEntry entry;
    entry.name = "ada";
    const std::string fresh = MessageText(CFindUserResponce(entry, 0, 0, 0));
    // Lines inside the user block are indented by four spaces and the command's own are not, so
    // this counts the lines of the entry.
    EXPECT_EQ(Count(fresh, "\n    "), 4u) << fresh;
    // Zero is a score as well; having one set at all is what brings the seven further lines, 4 + 7
    // = 11.
    entry.score = 0;
    const std::string ranked = MessageText(CFindUserResponce(entry, 0, 0, 0));
    EXPECT_EQ(Count(ranked, "\n    "), 11u) << ranked;
}

TEST_F(MetaMessages, UnknownKeysInListElementsSkipTheirWholeValue) {
    // A block value of a key an element does not know must not end the list.
    const std::string users =
        "alluserlist={\n userslist={\n  user={ name=\"a\" extra={ type=2 name=\"x\" } type=1 }\n"
        "  user={ name=\"b\" }\n }\n type=0\n}\n";
    // The unknown block holds a type and a name of its own. Had the reader stepped into it instead
    // of over it, the first user could come out as "x" or with type 2.
    const auto back = ReadMessageText(users, "meta");
    const auto* list = dynamic_cast<const CAllUserList*>(back.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->users.size(), 2u);
    EXPECT_EQ(list->users[0].name, "a");
    EXPECT_EQ(list->users[0].type, 1);
    EXPECT_EQ(list->users[1].name, "b");
    const std::string channels =
        "channellistreply={\n channellist={\n  channel={ name=\"a\" members={ user=\"x\" } type=3 }\n"
        "  anything={ name=\"b\" }\n }\n}\n";
    const auto reply = ReadMessageText(channels, "meta");
    const auto* channelList = dynamic_cast<const CChannelListReply*>(reply.get());
    ASSERT_NE(channelList, nullptr);
    // The second channel is still found, so the unknown members block inside the first one was
    // passed over up to its own closing brace.
    ASSERT_EQ(channelList->channels.size(), 2u);
    EXPECT_EQ(channelList->channels[0]->GetType(), 3);
    // Any element key makes an element; a new channel has type 1.
    EXPECT_EQ(channelList->channels[1]->GetName(), "b");
    EXPECT_EQ(channelList->channels[1]->GetType(), 1);
}

TEST_F(MetaMessages, GameDataIsCutIntoPiecesOf254) {
    // Each pair is a byte count and the lengths of the quoted pieces. Three bytes become four
    // characters, rounded up to whole groups: 192 bytes give 256 = 254 + 2, 381 give 508 = 2 *
    // 254, and 10 give 16.
    const std::pair<size_t, std::vector<size_t>> cases[] = {
        {0, {}}, {192, {254, 2}}, {381, {254, 254}}, {10, {16}}};
    for (const auto& [bytes, pieces] : cases) {
        const CLaunch launch(std::make_unique<CBlob>(BlobOfString(std::string(bytes, 'q'))), 4, "ada", "pw");
        const std::string text = MessageText(launch);
        const size_t open = text.find("game={\n");
        ASSERT_NE(open, std::string::npos) << bytes;
        // The first closing brace at the start of a line ends the game block, so quoted strings
        // after it, such as the user's name, are not measured.
        const size_t close = text.find("\n}", open);
        std::vector<size_t> found;
        // Each step goes from an opening quote past its closing one to the next opening quote.
        // With no quote left, find returns npos, which is not below close, and the loop ends.
        for (size_t quote = text.find('"', open); quote < close; quote = text.find('"', text.find('"', quote + 1) + 1))
            found.push_back(text.find('"', quote + 1) - quote - 1);
        EXPECT_EQ(found, pieces) << bytes;
        const auto back = ReadMessageText(text, "meta");
        const auto* read = dynamic_cast<const CLaunch*>(back.get());
        ASSERT_NE(read, nullptr);
        // Zero bytes come back as an empty blob, not as null; null is what stands for no game
        // data.
        ASSERT_NE(read->gameData, nullptr);
        EXPECT_EQ(StringOfBlob(*read->gameData), std::string(bytes, 'q'));
    }
    // No data: no entry at all; with data it comes before the game's identity.
    EXPECT_EQ(Count(MessageText(CLaunch()), "game="), 0u);
    const std::string with = MessageText(CLaunch(std::make_unique<CBlob>(BlobOfString("x")), 4, "ada", "pw"));
    EXPECT_LT(with.find("game="), with.rfind("identity=4"));
}

TEST_F(MetaMessages, TheLastIdentityIsTheGamesAndTheCommandKeepsItsPrototypes) {
    // These three carry a game identity under the same key as the command's own identity.
    for (const int32_t type : {KW_LAUNCH, KW_UPDATEGAME, KW_UPDATEGAMESTATUS}) {
        const std::string text = "x={\n    tickstamp=3\n    istargetasynchronous=yes\n    identity=99\n"
                                 "    identity=17\n}\n";
        // The leading x is a placeholder that is cut off and replaced by the command's keyword.
        const auto back = ReadMessageText(GetTokenText(type) + text.substr(1), "meta");
        ASSERT_NE(back, nullptr);
        // Both identity lines go to the game: 99 is read first and 17 replaces it, while the
        // command itself stays at 0.
        EXPECT_EQ(back->GetIdentity(), 0u) << GetTokenText(type);
        if (const auto* data = dynamic_cast<const CGameDataCommand*>(back.get())) {
            EXPECT_EQ(data->gameIdentity, 17);
        } else {
            // The status update is not a CGameDataCommand and has its own field. A reference cast
            // throws on a wrong type, which fails the test.
            EXPECT_EQ(dynamic_cast<const CUpdateGameStatus&>(*back).gameIdentity, 17);
        }
    }
    // Written: the command's identity, then the game's.
    CLaunch launch(nullptr, 17, "ada", "pw");
    // Two different numbers, so that the two identity lines can be told apart by position.
    launch.SetIdentity(5);
    const std::string text = MessageText(launch);
    EXPECT_LT(text.find("identity=5"), text.find("identity=17"));
}

TEST_F(MetaMessages, LineBreaksReadOnlyInTheMessageOfTheDay) {
    const std::string text = "Welcome\nto the server";
    const auto motd = ReadMessageText(MessageText(CMotd(text, 0, 0)), "meta");
    // The text comes back with its line break intact, which the next message's reader does not
    // allow.
    EXPECT_EQ(dynamic_cast<const CMotd&>(*motd).chatText, text);
    std::string errors;
    const auto said = ReadMessageText(MessageText(CUserMessage(text, 7, "ada", "pw")), "meta", &errors);
    // The message is still returned, with a fixed text in place of the one it could not read, and
    // the error goes to the list.
    EXPECT_EQ(dynamic_cast<const CUserMessage&>(*said).chatText, "Unreadable String");
    EXPECT_NE(errors.find("Malformed"), std::string::npos);
}

TEST_F(MetaMessages, AReferenceCarriesTheSessionItCameIn) {
    const CBlob frame = EncodeCommandFrame(CLoginResponce(CRemoteReference(CId(45, 39)), 1, 7, 0, 0, 0));
    // The session name given to the decoder is what the reference picks up; the frame holds just
    // the id and type.
    const auto back = DecodeCommandFrame(frame, "METASERVER_CLIENTSESSION");
    const auto& response = dynamic_cast<const CLoginResponce&>(*back);
    EXPECT_EQ(response.loginClient.GetId(), CId(45, 39));
    EXPECT_EQ(response.loginClient.GetSessionName(), "METASERVER_CLIENTSESSION");
    // Decoding does not resolve the reference to an object.
    EXPECT_EQ(response.loginClient.GetCachedObject(), nullptr);
    // Nothing of the name travels.
    EXPECT_EQ(StringOfBlob(frame).find("METASERVER"), std::string::npos);
}

TEST_F(MetaMessages, ChatMessagesAreReadByTheirKindsKey) {
    const std::string text = "distributechat={\n    systemmessage={\n        message=\"server going down\"\n    }\n"
                             "    type=yes\n}\n";
    const auto back = ReadMessageText(text, "meta");
    const auto& chat = dynamic_cast<const CDistributeChat&>(*back);
    ASSERT_NE(chat.message, nullptr);
    // The key the block was found under decides the message's type, as the block itself holds no
    // more than the text.
    EXPECT_EQ(chat.message->GetType(), KW_SYSTEMMESSAGE);
    EXPECT_TRUE(chat.flag);
    // Written always under the standard key.
    EXPECT_NE(MessageText(chat).find("standardchatmessage={"), std::string::npos);
}

// Server-bound messages are valid where a meta server's session read them,
// client-bound ones on the lobby client's session; built here, both.
TEST_F(MetaMessages, ValidOnlyWhereTheirDirectionIsRead) {
    // The sessions are never connected, and two have no endpoint at all; the check needs no more
    // than their names and modes.
    CSession meta("meta", SESSION_MODE_META_SERVER, std::make_unique<CMetaServerEndpoint>(nullptr, "localhost", 0, 4));
    CSession game("ingame_session", SESSION_MODE_HOST, nullptr);
    CSession lobby("METASERVER_CLIENTSESSION", SESSION_MODE_CLIENT, nullptr);
    // This global name marks which client session counts as the lobby's, and it is cleared again
    // at the end of the test.
    SetMetaClientSessionName("METASERVER_CLIENTSESSION");
    const CBlob keepalive = EncodeCommandFrame(CKeepAlive("ada", "pw"));
    const CBlob launched = EncodeCommandFrame(CGameLaunched());
    // A frame with no member at all: received all the same.
    CBlob emptyLaunched;
    {
        // Written by hand as a key with an empty block, without the tickstamp and identity that
        // the encoder puts in. The scope destroys the writer before the blob is used.
        CWriter writer(std::make_unique<CMemoryFile>(emptyLaunched, true, CFile::KIND_BINARY));
        writer.WriteKey(KW_GAMELAUNCHED);
        writer.BeginBlock();
        writer.EndBlock();
    }
    struct SCase {
        const CBlob* frame;
        const char* session;
        // One message of each direction is tried on all three sessions and is valid on exactly
        // one. The empty frame shows that the verdict does not depend on a field having been read.
        bool valid;
    } cases[] = {{&keepalive, "meta", true},
                 {&keepalive, "ingame_session", false},
                 {&keepalive, "METASERVER_CLIENTSESSION", false},
                 {&launched, "METASERVER_CLIENTSESSION", true},
                 {&launched, "ingame_session", false},
                 {&launched, "meta", false},
                 {&emptyLaunched, "ingame_session", false}};
    for (const SCase& test : cases) {
        const auto command = DecodeCommandFrame(*test.frame, test.session);
        ASSERT_NE(command, nullptr) << test.session;
        EXPECT_EQ(command->IsValid(), test.valid) << GetTokenText(command->GetCommandType()) << " on " << test.session;
    }
    // A message built here has come in through no session, so its direction is not held against
    // it.
    EXPECT_TRUE(CGameLaunched().IsValid());
    EXPECT_TRUE(CKeepAlive("ada", "pw").IsValid());
    SetMetaClientSessionName("");
    // The same frame was valid on this session before; with the name cleared, no session counts as
    // the lobby client's.
    EXPECT_FALSE(DecodeCommandFrame(launched, "METASERVER_CLIENTSESSION")->IsValid());
}

// ---------------------------------------------------------------------------
// The game record

TEST_F(MetaMessages, ANewRecordWritesNoPlayersNoDataAndTheZeroDate) {
    // A default record is on the ladder, and its zero date is written out in full instead of being
    // left out.
    const CMetaGameInfo record;
    CBlob text;
    {
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        writer.WriteObject(KW_GAME, record);
    }
    EXPECT_EQ(StringOfBlob(text), "game={\nstatus=0\ntype=0\naddress=0\nport=0\nname=\"\"\n"
                                  "creator=\"\"\nidentity=0\nladder=yes\npassword=\"\"\n"
                                  "datetime=\"0-00-00 00:00\"\n}\n");
}

TEST_F(MetaMessages, DateAndTimeTexts) {
    // Month, day, hour and minute are padded to two digits, but the year is not, which is why a
    // zero date starts with a single 0.
    EXPECT_EQ(FormatMetaDateTime({2008, 9, 16, 7, 5}), "2008-09-16 07:05");
    // Seconds are dropped, missing parts and parts that are no number read as 0, and leading zeros
    // are optional.
    const struct {
        const char* text;
        SMetaDateTime time;
    } cases[] = {{"2008-09-16 14:05:59", {2008, 9, 16, 14, 5}},
                 {"2008-09-16 14:05", {2008, 9, 16, 14, 5}},
                 {"0-00-00 00:00", {0, 0, 0, 0, 0}},
                 {"", {0, 0, 0, 0, 0}},
                 {"2008", {2008, 0, 0, 0, 0}},
                 {"x-y-z a:b", {0, 0, 0, 0, 0}},
                 {"2008-9-16 7:5", {2008, 9, 16, 7, 5}},
                 // The day ends at the text's first blank, wherever it stands.
                 {" 7-8-9 10:11", {7, 8, 0, 7, 11}}};
    // In the last case the first blank is at index 0. The day would end before it begins and reads
    // 0, the hour starts right after that blank and reads 7, and the minute after the colon reads
    // 11.
    for (const auto& test : cases) EXPECT_EQ(ParseMetaDateTime(test.text), test.time) << test.text;
    EXPECT_EQ(FormatMetaDateTime(ParseMetaDateTime("2008-09-16 14:05:59")), "2008-09-16 14:05");
}

TEST_F(MetaMessages, StateAndTypeTexts) {
    // Texts match exactly, the double N of FINNISHED included; an unknown text, a different case
    // or an empty one falls back to 0, the same value as NEW.
    const std::pair<const char*, int32_t> states[] = {{"RUNNING", 1},       {"FINNISHED", 2},
                                                      {"SAVED", 3},         {"SAVED_LOBBY", 4},
                                                      {"PUBL_SAVED_LOBBY", 5}, {"NEW", 0},
                                                      {"RUNNING_LOBBY", 0}, {"running", 0},
                                                      {"", 0}};
    for (const auto& [text, state] : states) EXPECT_EQ(GameStateFromText(text), state) << text;
    for (int32_t state = 1; state <= 5; ++state) EXPECT_EQ(GameStateFromText(GameStateToText(state)), state);
    EXPECT_EQ(GameStateToText(0), "NEW");
    // Numbers outside 0 to 5 have no text, and an empty one reads back as 0.
    EXPECT_EQ(GameStateToText(6), "");
    EXPECT_EQ(GameStateToText(-1), "");
    EXPECT_EQ(GameTypeToText(3), "MARLOWICK_TOURNY");
    EXPECT_EQ(GameTypeToText(1), "MARLOWICK_NORMAL");
    // Type 2 shares its text with 1, so it does not survive a round trip: it is written as
    // MARLOWICK_NORMAL and read back as 1.
    EXPECT_EQ(GameTypeToText(2), "MARLOWICK_NORMAL");
    EXPECT_EQ(GameTypeFromText("MARLOWICK_NORMAL"), 1);
    EXPECT_EQ(GameTypeFromText("MARLOWICK_TOURNY"), 3);
    // The match is case-sensitive, and a text that is not recognised gives type 1.
    EXPECT_EQ(GameTypeFromText("marlowick_tourny"), 1);
}

TEST_F(MetaMessages, PlayersAndTheClosedFlag) {
    // The fifth argument, ada, is the creator, the one player whose removal closes the game.
    CMetaGameInfo game(2, 0, 1632, "g", "ada", true, "", {});
    game.AddPlayer("ada");
    game.AddPlayer("bo");
    game.AddPlayer("bo");
    // Removing someone who is not in the game changes neither the list nor the closed flag.
    game.RemovePlayer("cy");
    EXPECT_FALSE(game.IsClosed());
    EXPECT_EQ(game.GetPlayers(), (std::vector<std::string>{"ada", "bo", "bo"}));
    // Names may appear twice, and a removal takes out one entry, not all with that name.
    game.RemovePlayer("bo");
    EXPECT_EQ(game.GetPlayers(), (std::vector<std::string>{"ada", "bo"}));
    CMetaGameInfo other(2, 0, 1632, "g", "zed", true, "", {});
    // The creator's name closes the game even when it was never in the player list.
    other.RemovePlayer("zed");
    EXPECT_TRUE(other.IsClosed());
    EXPECT_TRUE(other.GetPlayers().empty());
    game.RemovePlayer("ada");
    EXPECT_TRUE(game.IsClosed());
    // Closing leaves the remaining players in the list.
    EXPECT_EQ(game.GetPlayers(), (std::vector<std::string>{"bo"}));
}

TEST_F(MetaMessages, CopiesOwnTheirOwnData) {
    auto games = SampleGames();
    const CMetaGameInfo copy(*games[1]);
    EXPECT_EQ(copy, *games[1]);
    ASSERT_NE(copy.GetGameData(), nullptr);
    EXPECT_NE(copy.GetGameData(), games[1]->GetGameData());
    // Frees the original together with its data, so the copy's bytes below must come from its own
    // blob.
    games[1].reset();
    EXPECT_EQ(StringOfBlob(*copy.GetGameData()), "saved game bytes");
}

TEST_F(MetaMessages, UnknownRecordKeysAreReportedAsUnexpected) {
    std::string errors;
    const auto back = ReadMessageText("announcedone={\n game={\n  name=\"g\"\n  colour=3\n  port=1632\n }\n}\n", "meta",
                                      &errors);
    const auto& done = dynamic_cast<const CAnnounceDone&>(*back);
    EXPECT_EQ(done.game.GetName(), "g");
    // The port stands after the unknown key, so reading went on behind it; the record reports such
    // a key but does not give up.
    EXPECT_EQ(done.game.GetPort(), 1632);
    EXPECT_NE(errors.find("Unexpected"), std::string::npos);
}

}  // namespace
