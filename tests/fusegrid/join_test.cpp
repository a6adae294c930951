// The join on the simulated board, one side at a time, with the test's own
// socket as the other board deciding which datagrams are "lost": a lost or
// repeated answer, a record that does not acknowledge, a lost board. Neither
// side waits for good, and each takes only records of the kind it waits for.
#include <cstring>

#include <algorithm>

#include "AsciiLib.h"
#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "driverlib.h"
#include "game_board_harness.h"
#include "screen_text.h"

using namespace wifi_test;
using namespace fusegrid_test;

namespace {

TEST(Join, TheHostAnswersEveryJoinAndSendsTheBoardToEveryAsk)
{
    const uint32_t client = host_number(150);
    AirSocket socket(client);
    ASSERT_TRUE(socket.ok());
    BootInRole(Host, CreateGame);
    ASSERT_TRUE(run_until([] { return up; }, 5000));

    const SpecificPlayerInfo_t join = ClientRecord(client, 1, 0);
    const SpecificPlayerInfo_t stale = ClientRecord(client, 0, 0);
    const SpecificPlayerInfo_t ask = ClientRecord(client, 1, 1);
    int answers = 0, boards = 0, states = 0, answers_after_stale = 0, boards_before_ask = 0;
    Board_t board = {};
    bool stale_sent = false;
    uint64_t ask_at_ms = UINT64_MAX;
    uint64_t next_join_ms = 0;
    const bool done = run_until([&] { return boards == 2 && states > 10; }, 20000, [&] {
        for (const auto& d : socket.take_all()) {
            if (d.size() == sizeof(GameState_t)) {
                GameState_t s;
                std::memcpy(&s, d.data(), sizeof s);
                if (boards == 0 && s.player.acknowledge) {
                    ++answers;
                    if (stale_sent) ++answers_after_stale;
                    if (answers == 1) {
                        socket.send(wifi_settings::kHostAddress, Bytes(&join, sizeof join));   // the answer was "lost"
                    } else if (!stale_sent) {
                        // A record that does not acknowledge is no acknowledgement.
                        socket.send(wifi_settings::kHostAddress, Bytes(&stale, sizeof stale));
                        stale_sent = true;
                        ask_at_ms = board_ms() + 100;
                    }
                } else if (boards > 0) {
                    ++states;
                }
            } else if (d.size() == sizeof(Board_t)) {
                if (ask_at_ms != 0) ++boards_before_ask;
                ++boards;
                std::memcpy(board, d.data(), sizeof board);
                // The first board was "lost": ask again, now that the host plays.
                if (boards == 1) socket.send(wifi_settings::kHostAddress, Bytes(&ask, sizeof ask));
            }
        }
        if (ask_at_ms != 0 && board_ms() >= ask_at_ms) {
            socket.send(wifi_settings::kHostAddress, Bytes(&ask, sizeof ask));
            ask_at_ms = 0;
        }
        if (answers == 0 && board_ms() >= next_join_ms) {
            socket.send(wifi_settings::kHostAddress, Bytes(&join, sizeof join));
            next_join_ms = board_ms() + 50;
        }
    });
    ASSERT_TRUE(done) << answers << " answers, " << boards << " boards, " << states << " states";
    EXPECT_EQ(answers, 2) << "one answer for each join record";
    EXPECT_EQ(answers_after_stale, 0);
    EXPECT_EQ(boards_before_ask, 0) << "the record that did not acknowledge was taken as the acknowledgement";
    EXPECT_EQ(clientAddress, client);
    EXPECT_NE(kernel_test::thread_named("SendDataToClient"), nullptr);
    EXPECT_EQ(std::memcmp(board, bricks, sizeof board), 0) << "the board it plays on";
}

TEST(Join, TheClientRepeatsEachStepUntilItsAnswerComes)
{
    AirSocket host(wifi_settings::kHostAddress);
    ASSERT_TRUE(host.ok());
    BootInRole(Client, JoinGame);
    Board_t board;
    BoardWithBricks(board, 3, 0, 6, 6);
    const GameState_t answer = JoinAnswer();
    int joins = 0, asks = 0, playing = 0;
    const bool done = run_until([&] { return playing > 10; }, 20000, [&] {
        for (const auto& d : host.take_all()) {
            ASSERT_EQ(d.size(), sizeof(SpecificPlayerInfo_t));
            SpecificPlayerInfo_t r;
            std::memcpy(&r, d.data(), sizeof r);
            if (r.joined && !r.acknowledge) {
                // The first two join records go unanswered; the third is answered twice.
                if (++joins == 3) {
                    host.send(r.IP_address, Bytes(&answer, sizeof answer));
                    host.send(r.IP_address, Bytes(&answer, sizeof answer));
                }
            } else if (r.joined && r.acknowledge) {
                // The first board is "lost".
                if (++asks == 2) host.send(r.IP_address, Bytes(board, sizeof board));
            } else if (asks >= 2) {
                ++playing;
                EXPECT_EQ(r.joined, 0);
                EXPECT_EQ(r.acknowledge, 0);
            }
        }
    });
    ASSERT_TRUE(done) << joins << " joins, " << asks << " asks, " << playing << " play records";
    EXPECT_GE(joins, 3);
    EXPECT_EQ(asks, 2) << "no more asks once the board has come";
    EXPECT_EQ(std::memcmp(board, bricks, sizeof board), 0);
    EXPECT_NE(kernel_test::thread_named("SendDataToHost"), nullptr);
}

} // namespace

namespace {

// The socket's client joins the host board: join records until the answer,
// then asks until the board. True once the board has come.
bool JoinHost(const AirSocket& socket, uint32_t client)
{
    const SpecificPlayerInfo_t join = ClientRecord(client, 1, 0);
    const SpecificPlayerInfo_t ask = ClientRecord(client, 1, 1);
    bool answered = false, boarded = false;
    uint64_t next_ms = 0;
    run_until([&] { return boarded; }, 20000, [&] {
        for (const auto& d : socket.take_all()) {
            if (d.size() == sizeof(GameState_t)) answered = true;
            if (d.size() == sizeof(Board_t)) boarded = true;
        }
        if (board_ms() >= next_ms) {
            const SpecificPlayerInfo_t& r = answered ? ask : join;
            socket.send(wifi_settings::kHostAddress, Bytes(&r, sizeof r));
            next_ms = board_ms() + 50;
        }
    });
    return boarded;
}

TEST(EndOfGame, TheHostRepeatsTheSettledEndUntilTheRejoinAndThenSendsTheNewBoard)
{
    const uint32_t client = host_number(152);
    AirSocket socket(client);
    ASSERT_TRUE(socket.ok());
    BootInRole(Host, CreateGame);
    ASSERT_TRUE(run_until([] { return up; }, 5000));
    ASSERT_TRUE(JoinHost(socket, client));
    sim::run_for_ms(100);
    GState.hostDead = 1;   // a blast hit the host's player

    // Play records of the ended game keep coming; the end records are "lost"
    // for half a second, and the host goes on sending them.
    const SpecificPlayerInfo_t play = ClientRecord(client, 0, 0);
    const SpecificPlayerInfo_t rejoin = ClientRecord(client, 1, 1);
    int ends = 0, unsettled = 0, boards = 0;
    uint64_t first_end_ms = 0, rejoin_ms = 0, next_ms = 0;
    int ends_after_rejoin = 0;
    const auto exchange = [&] {
        for (const auto& d : socket.take_all()) {
            // Boards before the end answer asks that waited while the first board was drawn.
            if (d.size() == sizeof(Board_t) && first_end_ms != 0) ++boards;
            if (d.size() != sizeof(GameState_t)) continue;
            GameState_t s;
            std::memcpy(&s, d.data(), sizeof s);
            if (!s.gameDone) continue;
            if (ends++ == 0) first_end_ms = board_ms();
            if (rejoin_ms != 0 && board_ms() > rejoin_ms + 60) ++ends_after_rejoin;
            if (s.winner != 1 || s.tie != 0 || s.overallScores[1] != 1 || s.overallScores[0] != 0) ++unsettled;
        }
        if (board_ms() >= next_ms) {
            const bool rejoining = first_end_ms != 0 && board_ms() >= first_end_ms + 500;
            if (rejoining && rejoin_ms == 0) rejoin_ms = board_ms();
            const SpecificPlayerInfo_t& r = rejoining ? rejoin : play;
            socket.send(wifi_settings::kHostAddress, Bytes(&r, sizeof r));
            next_ms = board_ms() + 4;
        }
    };
    ASSERT_TRUE(run_until([&] { return rejoin_ms != 0 && board_ms() >= rejoin_ms + 300; }, 20000, exchange));
    EXPECT_GT(ends, 10) << "the end is repeated";
    EXPECT_EQ(unsettled, 0) << "every end record carries the settled result";
    EXPECT_EQ(ends_after_rejoin, 0) << "the repeats stop at the rejoin";
    EXPECT_EQ(boards, 0) << "no board before the up button";
    EXPECT_EQ(endGameFlag, 1);

    // The up button: a new board, sent to the rejoin.
    sim::io::press(sim::io::Button::Up);
    sim::run_for_ms(50);
    sim::io::release(sim::io::Button::Up);
    ASSERT_TRUE(run_until([&] { return boards > 0; }, 20000, exchange));
    EXPECT_EQ(GState.gameDone, 0);
    EXPECT_EQ(GState.hostDead, 0);
    EXPECT_EQ(GState.overallScores[1], 1) << "scores carry on";
    EXPECT_NE(kernel_test::thread_named("SendDataToClient"), nullptr);
}

} // namespace

namespace {

// The test's socket as the host of a client board: it answers every join
// record with `answer`, in which the client has won three games, sends the
// board to the first ask for it (with `behind` right after it, when one is
// given), and counts the asks after that: the client's rejoins once its game
// has ended.
struct HostOfTheClient {
    AirSocket socket{wifi_settings::kHostAddress};
    GameState_t answer = JoinAnswer();
    Board_t board = {};
    const GameState_t* behind = nullptr;
    uint32_t client = 0;
    bool boarded = false;
    int rejoins = 0;

    HostOfTheClient()
    {
        answer.overallScores[1] = 3;
        BoardWithBricks(board, 2, 0, 4, 4);
    }

    void Exchange()
    {
        for (const auto& d : socket.take_all()) {
            SpecificPlayerInfo_t r;
            std::memcpy(&r, d.data(), sizeof r);
            client = r.IP_address;
            if (r.joined && !r.acknowledge) Send(answer);
            if (r.joined && r.acknowledge && !boarded) {
                socket.send(client, Bytes(board, sizeof board));
                if (behind != nullptr) Send(*behind);
                boarded = true;
            } else if (r.joined && r.acknowledge) {
                ++rejoins;
            }
        }
    }

    void Send(const GameState_t& state) { socket.send(client, Bytes(&state, sizeof state)); }

    // Starts the client board and runs it until its play threads run.
    bool ClientPlays()
    {
        BootInRole(Client, JoinGame);
        const auto exchange = [this] { Exchange(); };
        return run_until([this] { return boarded; }, 20000, exchange) &&
               run_until([] { return kernel_test::thread_named("SendDataToHost") != nullptr; }, 20000, exchange);
    }
};

TEST(EndOfGame, TheClientTakesNoLateEndOfTheGameBeforeButTheEndOfItsOwn)
{
    HostOfTheClient host;
    ASSERT_TRUE(host.socket.ok());
    // The game before ended with the client's third win: the answer, the
    // late end and this game's records carry it; this game's end, a fourth.
    GameState_t ended = host.answer;
    ended.player.acknowledge = 0;
    ended.hostDead = 1;
    ended.winner = 1;
    ended.gameDone = 1;
    GameState_t playing = ended;
    playing.hostDead = 0;
    playing.winner = 0;
    playing.gameDone = 0;
    GameState_t ownEnd = ended;
    ownEnd.overallScores[1] = 4;
    // A late end record of the game before, right behind the board.
    host.behind = &ended;
    const auto exchange = [&] { host.Exchange(); };

    // The arena is drawn, the play threads start and take the late record.
    ASSERT_TRUE(host.ClientPlays());
    const uint64_t boarded_ms = board_ms();
    ASSERT_TRUE(run_until([&] { return board_ms() >= boarded_ms + 300; }, 20000, exchange));
    EXPECT_EQ(kernel_test::thread_named("EndOfGameClient"), nullptr) << "a late end ended the new game";
    EXPECT_NE(kernel_test::thread_named("SendDataToHost"), nullptr);
    EXPECT_EQ(GState.gameDone, 0);

    // This game's own records, a late copy of the end before once more, then this game's end.
    for (int i = 0; i < 3; ++i) host.Send(playing);
    ASSERT_TRUE(run_until([&] { return board_ms() >= boarded_ms + 400; }, 20000, exchange));
    host.Send(ended);
    ASSERT_TRUE(run_until([&] { return board_ms() >= boarded_ms + 500; }, 20000, exchange));
    EXPECT_EQ(kernel_test::thread_named("EndOfGameClient"), nullptr) << "a late end ended the game under way";
    host.Send(ownEnd);
    ASSERT_TRUE(run_until([&] { return host.rejoins > 0; }, 20000, exchange)) << "the client never ended the game";
    const std::vector<sim::ScreenText> texts = sim::read_screen_text(sim::board().display.picture(), AsciiLib);
    const sim::ScreenText won = {125, 40, PLAYER_RED, "YOU WIN!"};
    EXPECT_NE(std::find(texts.begin(), texts.end(), won), texts.end());
}

// Late records of the game before reach a client in its next game, and then
// a host started afresh takes it on: the game before's figure and bomb are
// never drawn, and the fresh host's records, which count games won from 0
// again, are followed once a run of them has come.
TEST(EndOfGame, TheClientDrawsNoLateRecordOfTheGameBeforeAndFollowsAHostStartedAfresh)
{
    HostOfTheClient host;
    ASSERT_TRUE(host.socket.ok());
    // This game's records carry the client's third win; the game before's, two.
    GameState_t playing = host.answer;
    playing.player.acknowledge = 0;
    GameState_t before = playing;
    before.overallScores[1] = 2;
    before.players[0] = {2, 0, RIGHT, PLAYER_BLUE};
    before.bombs[0] = {2, 0, NONE, PLAYER_BLUE, 5, 1};
    GameState_t fresh = playing;
    fresh.overallScores[1] = 0;
    fresh.players[0] = {0, 1, DOWN, PLAYER_BLUE};
    GameState_t freshEnd = fresh;
    freshEnd.clientDead = 1;
    freshEnd.winner = 0;
    freshEnd.gameDone = 1;
    freshEnd.overallScores[0] = 1;
    ASSERT_TRUE(host.ClientPlays());

    // This game's records with the game before's between them, one in three.
    uint32_t sent = 0;
    bool beforeTaken = false;
    ASSERT_FALSE(run_until([&] { return beforeTaken; }, board_ms() + 400, [&] {
        host.Exchange();
        if (board_ms() % 3 != 0) return;
        host.Send(++sent % 3 == 0 ? before : playing);
        beforeTaken = GState.bombs[0].alive || GState.players[0].positionX != HOST_START_X;
    })) << "a record of the game before was taken";
    const uint16_t bombEdge = sim::board().display.pixel(CellLeft(2) + 10, CellTop(0) + 16);
    EXPECT_NE(bombEdge, PLAYER_BLUE) << "the game before's bomb was drawn";

    // Only the fresh host's records from here on.
    EXPECT_TRUE(run_until([] { return GState.players[0].positionY == 1; }, board_ms() + 500, [&] {
        host.Exchange();
        if (board_ms() % 3 == 0) host.Send(fresh);
    })) << "the fresh host's records are never followed";
    EXPECT_EQ(GState.overallScores[1], 0);
    // Its game's end ends the client's game: the client asks for the next board.
    host.Send(freshEnd);
    EXPECT_TRUE(run_until([&] { return host.rejoins > 0; }, board_ms() + 2000, [&] { host.Exchange(); }))
        << "the client never ended the game";
}

} // namespace

namespace {

// Restarts at any point: a host started afresh while the client waits for a
// board (after its join or after a game), and a client started afresh while
// the host plays. In each the two boards come to a game.

TEST(Restarts, AFreshHostSendsTheBoardToAClientThatWaitsForOne)
{
    const uint32_t client = host_number(153);
    AirSocket socket(client);
    ASSERT_TRUE(socket.ok());
    BootInRole(Host, CreateGame);
    ASSERT_TRUE(run_until([] { return up; }, 5000));
    // The client was answered by the host before its restart: it only asks for the board.
    const SpecificPlayerInfo_t ask = ClientRecord(client, 1, 1);
    Board_t board = {};
    bool boarded = false;
    uint64_t next_ms = 0;
    ASSERT_TRUE(run_until([&] { return boarded; }, 20000, [&] {
        for (const auto& d : socket.take_all()) {
            if (d.size() != sizeof(Board_t)) continue;
            std::memcpy(board, d.data(), sizeof board);
            boarded = true;
        }
        if (board_ms() >= next_ms) {
            socket.send(wifi_settings::kHostAddress, Bytes(&ask, sizeof ask));
            next_ms = board_ms() + 50;
        }
    })) << "host and client wait for each other";
    ASSERT_TRUE(run_until([] { return kernel_test::thread_named("SendDataToClient") != nullptr; }, 20000));
    EXPECT_EQ(clientAddress, client);
    EXPECT_EQ(std::memcmp(board, bricks, sizeof board), 0) << "the board it plays on";
}

TEST(Restarts, AHostInPlayAnswersAClientStartedAfreshAndSendsItTheBoard)
{
    const uint32_t client = host_number(154);
    AirSocket socket(client);
    ASSERT_TRUE(socket.ok());
    BootInRole(Host, CreateGame);
    ASSERT_TRUE(run_until([] { return up; }, 5000));
    ASSERT_TRUE(JoinHost(socket, client));
    sim::run_for_ms(200);
    socket.take_all();
    ASSERT_NE(kernel_test::thread_named("SendDataToClient"), nullptr);

    // The client board restarts: from its role screen it joins again, as at
    // power-up, taking only a state that answers its join as the answer.
    const SpecificPlayerInfo_t join = ClientRecord(client, 1, 0);
    const SpecificPlayerInfo_t ask = ClientRecord(client, 1, 1);
    bool answered = false, boarded = false;
    Board_t board = {};
    uint64_t next_ms = 0;
    ASSERT_TRUE(run_until([&] { return boarded; }, board_ms() + 5000, [&] {
        for (const auto& d : socket.take_all()) {
            if (d.size() == sizeof(GameState_t)) {
                GameState_t s;
                std::memcpy(&s, d.data(), sizeof s);
                if (s.player.acknowledge) answered = true;
            } else if (d.size() == sizeof(Board_t) && answered) {
                std::memcpy(board, d.data(), sizeof board);
                boarded = true;
            }
        }
        if (board_ms() >= next_ms) {
            const SpecificPlayerInfo_t& r = answered ? ask : join;
            socket.send(wifi_settings::kHostAddress, Bytes(&r, sizeof r));
            next_ms = board_ms() + 50;
        }
    })) << (answered ? "the board never came" : "the restarted client is never answered");
    EXPECT_EQ(std::memcmp(board, bricks, sizeof board), 0) << "the board the host plays on";
    EXPECT_NE(kernel_test::thread_named("SendDataToClient"), nullptr) << "the host plays on";
    EXPECT_EQ(GState.player.acknowledge, 0) << "play records do not answer a join";
}

} // namespace
