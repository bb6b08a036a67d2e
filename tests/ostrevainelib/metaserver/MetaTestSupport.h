/*
 * Turns meta server messages into text and back and builds filled samples of them for the tests to
 * feed through. Reading creates an empty command from the registered prototype of the type named
 * in the text and then fills it, so a CMetaCommandsRegistered has to be alive while messages are
 * read. The samples refer to games and channels that are shared between calls and live until the
 * program ends, so a test that alters one of those alters it for later calls too.
 */
#pragma once
// The meta-server tests' helpers: the protocol's prototypes registered for a
// test, a message in its text form and back, and one filled sample of every
// message.
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "metaserver/MetaServerCommands.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"

// The 33 prototypes while it lives.
struct CMetaCommandsRegistered {
    // The constructor and destructor pair ties the registration to a scope: whichever way a test
    // ends, the next one does not inherit these prototypes.
    CMetaCommandsRegistered() { RegisterMetaServerCommands(); }
    ~CMetaCommandsRegistered() { ClearCommandRegistry(); }
};

// The length comes from the blob and not from a terminator, so zero bytes inside the data survive.
inline std::string StringOfBlob(const CBlob& blob) {
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

inline CBlob BlobOfString(const std::string& text) {
    CBlob blob;
    // Appends by the string's own length, so a string holding zero bytes is copied whole and an
    // empty one adds nothing.
    blob.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return blob;
}

// "<type>={ ... }" in the text form.
inline std::string MessageText(const CCommand& command) {
    // Declared outside the block so that it outlives the writer, which ends with the block.
    // Whatever the writer or its file does on closing has happened by the time the text is read.
    CBlob text;
    {
        CWriter writer(std::make_unique<CMemoryFile>(text, true, CFile::KIND_TEXT));
        writer.WriteObject(command.GetCommandType(), command);
    }
    return StringOfBlob(text);
}

// The message of a text form, read by a reader of that name (its session);
// null when its type has no prototype. Errors go to errors.
inline std::unique_ptr<CCommand> ReadMessageText(const std::string& text, const std::string& readerName,
                                                 std::string* errors = nullptr) {
    // Declared before the reader and therefore destroyed after it, so the memory file has its
    // bytes for as long as the reader exists.
    CBlob bytes = BlobOfString(text);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   readerName);
    std::unique_ptr<CCommand> command;
    // An empty text gives no token and the result stays null.
    if (reader.NextToken()) {
        // The key token's type picks the prototype, and it is read before ReadObject moves the
        // reader on into the members.
        command = CCommandFactory().CreateCommand(reader, reader.GetKeyToken().GetType());
        if (command) reader.ReadObject(*command);
    }
    // Set in the null cases too, and on success it replaces what the caller's string held before.
    if (errors) *errors = reader.GetErrorText();
    return command;
}

// Two games, the second with players and a saved game.
inline std::vector<std::unique_ptr<CMetaGameInfo>> SampleGames() {
    std::vector<std::unique_ptr<CMetaGameInfo>> games;
    games.push_back(std::make_unique<CMetaGameInfo>(2, 0x0100007Fu, 1632, "Northern Sea", "ada", true, "",
                                                    SMetaDateTime{2008, 9, 16, 7, 5}));
    games.push_back(std::make_unique<CMetaGameInfo>(3, 0x0201A8C0u, 1632, "Tourney", "bo", false, "secret",
                                                    SMetaDateTime{2009, 12, 1, 23, 59}));
    // Players, identity, status and data are not constructor arguments, so they are added here.
    // The first game stays without them, and the two together cover both the bare and the full
    // form.
    games[1]->AddPlayer("bo");
    games[1]->AddPlayer("cy");
    games[1]->SetIdentity(17);
    games[1]->SetStatus(1);
    games[1]->SetGameData(std::make_unique<CBlob>(BlobOfString("saved game bytes")));
    return games;
}

// One of each of the 33, with every member set to something other than its
// default where it has one.
inline std::vector<std::unique_ptr<CCommand>> SampleMessages() {
    // Static because some commands below are given plain pointers to these games, which must stay
    // valid after this function has returned its list.
    static std::vector<std::unique_ptr<CMetaGameInfo>> games = SampleGames();
    static CMetaServerChannel channelA("Lobby", 1, "");
    static CMetaServerChannel channelB("Closed room", 2, "pw");
    std::vector<std::unique_ptr<CCommand>> all;
    const std::string user = "ada";
    // Differs from the password "pw" that the server tests give ada, so these samples fail the
    // sender check until a test replaces their credentials.
    const std::string pass = "open sesame";
    all.push_back(std::make_unique<CRequestLogin>(user, pass, CId(45, 39)));
    // Its name and password are set directly as members, without SetCredentials.
    auto ingame = std::make_unique<CIngameLogin>();
    ingame->name = user;
    ingame->password = pass;
    all.push_back(std::move(ingame));
    all.push_back(std::make_unique<CLogout>(user, pass));
    all.push_back(std::make_unique<CRequest>(2, user, pass));
    all.push_back(std::make_unique<CJoinChannel>(7u, "Lobby", CId(28, 29), "pw", user, pass));
    all.push_back(std::make_unique<CUserMessage>("hello all", 7u, user, pass));
    all.push_back(std::make_unique<CAnnounce>(*games[1], false, user, pass));
    all.push_back(std::make_unique<CRemoveGame>("bo", user, pass));
    all.push_back(std::make_unique<CJoinGame>("bo", "secret", false, user, pass));
    all.push_back(std::make_unique<CLaunch>(std::make_unique<CBlob>(BlobOfString("launch data")), 17, user, pass));
    all.push_back(std::make_unique<CKeepAlive>(user, pass));
    auto update = std::make_unique<CUpdateGame>();
    // A digest-shaped text of 32 characters. The other samples that call SetCredentials make do
    // with "d", as neither has to match a real password.
    update->SetCredentials(user, "0123456789abcdef0123456789abcdef");
    // 300 bytes are more than 255, so the length of this data does not fit in a single byte.
    update->gameData = std::make_unique<CBlob>(BlobOfString(std::string(300, 'x')));
    update->gameIdentity = 9;
    all.push_back(std::move(update));
    auto find = std::make_unique<CFindUser>();
    find->SetCredentials(user, "d");
    find->user = "bo";
    find->kind = 1;
    all.push_back(std::move(find));
    // No credentials are given to this one; the server tests show that its sender is judged by
    // address.
    auto ban = std::make_unique<CBanUser>();
    ban->user = "bo";
    ban->ban = true;
    all.push_back(std::move(ban));
    auto status = std::make_unique<CUpdateGameStatus>();
    status->SetCredentials(user, "d");
    status->status = 2;
    status->gameIdentity = 17;
    status->winner = "ada";
    status->drawn = {"bo", "cy"};
    all.push_back(std::move(status));
    auto startOwn = std::make_unique<CRequestStartOwn>();
    startOwn->SetCredentials(user, "d");
    // The game is assigned by value, so the sample has its own game and does not point into the
    // shared list.
    startOwn->game = *games[0];
    all.push_back(std::move(startOwn));
    auto owner = std::make_unique<CChangeOwner>();
    owner->SetCredentials(user, "d");
    owner->newOwner = "cy";
    owner->gameIdentity = 17;
    all.push_back(std::move(owner));
    auto usersGames = std::make_unique<CRequestUsersGames>();
    usersGames->SetCredentials(user, "d");
    usersGames->user = "bo";
    all.push_back(std::move(usersGames));
    auto requestGame = std::make_unique<CRequestGame>();
    requestGame->SetCredentials(user, "d");
    requestGame->game = *games[1];
    all.push_back(std::move(requestGame));

    // From here on the messages are given no password: these are the ones the server sends.
    all.push_back(std::make_unique<CLoginResponce>(CRemoteReference(CId(45, 39)), 1, 7u, 2, 0, 0));
    // The list is made of plain pointers, which is why the two channels above are static.
    all.push_back(std::make_unique<CChannelListReply>(std::vector<CMetaServerChannel*>{&channelA, &channelB}, 0, 0));
    all.push_back(std::make_unique<CChannelUserList>(CRemoteReference(CId(28, 29)),
                                                     std::vector<std::string>{"ada", "bo"}, "Lobby", 0, 0));
    all.push_back(std::make_unique<CDistributeChat>(CStandardChatMessage("hi", "ada"), true, 0, 0));
    all.push_back(std::make_unique<CChatUsersChange>("bo", true, "Lobby", 0, 0));
    // Points at the shared games rather than holding copies, unlike the samples that are given a
    // dereferenced game.
    all.push_back(std::make_unique<CGameListCommand>(std::vector<CMetaGameInfo*>{games[0].get(), games[1].get()}, 2,
                                                     0, 0));
    all.push_back(std::make_unique<CAnnounceDone>(*games[0], 0, 0));
    all.push_back(std::make_unique<CGameLaunched>());
    // Keeps its ranking members at their defaults, so that the user list holds one bare and one
    // full entry.
    CUserListEntry plain;
    plain.name = "ada";
    plain.type = 2;
    plain.loggedIn = true;
    // Starts as a copy, so type and loggedIn carry over. The counts fit together: 5 won, 3 lost
    // and 1 drawn make the 9 finished, out of 10 started.
    CUserListEntry ranked = plain;
    ranked.name = "bo";
    ranked.status = 1;
    ranked.started = 10;
    ranked.finish = 9;
    ranked.win = 5;
    ranked.loss = 3;
    ranked.draw = 1;
    ranked.score = 1234;
    ranked.rank = 2;
    all.push_back(std::make_unique<CAllUserList>(std::vector<CUserListEntry>{plain, ranked}, 1, 0, 0));
    all.push_back(std::make_unique<CFindUserResponce>(ranked, 1, 0, 0));
    all.push_back(std::make_unique<CNotConnected>());
    // The line break inside the text makes sure that a message of several lines gets through
    // writing and reading.
    all.push_back(std::make_unique<CMotd>("Welcome\nto the server", 0, 0));
    all.push_back(std::make_unique<CStartOwn>(*games[1], 0, 0));
    all.push_back(std::make_unique<CSendGame>(*games[1], 0, 0));
    return all;
}
