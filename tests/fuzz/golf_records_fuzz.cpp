// Golf's received records, in any order: client records as the host's
// receive takes them and state records as the client's receive takes them
// into its copy, with rounds moving on between them. A record that passes
// its check must hold flags of 0 or 1, name the verified client, and be used
// only in its own round; taking a state record must keep the end-of-round
// colours the drawing picks the winner's colour from.
#include "fuzz_input.h"
#include "golf.h"
#include "golf_rules.h"

// What radio_threads.cpp uses besides the receives the fuzzer calls.
volatile uint8_t isHost = 0;
volatile uint8_t inHole = 0;
volatile uint8_t winnerCol = 0;
SpecificPlayerInfo_t client;
GameState_t gameState;
uint32_t clientAddress = 0;
semaphore_t WifiLock;
void ZOLKA_WaitSemaphore(semaphore_t*) {}
void ZOLKA_SignalSemaphore(semaphore_t*) {}
void sleep(uint32_t) {}

namespace {
// The link hands the receives their records from the input.
FuzzInput* link = nullptr;
constexpr uint32_t kClient = 0xC0A80102u;   // the address the host verified at the join

bool Flag(uint8_t value) { return value <= 1; }
} // namespace

extern "C" {
void SendData(const uint8_t*, uint32_t, uint16_t) {}
long ReceiveData(uint8_t* data, uint16_t size)
{
    if (link->byte() % 8 == 0) return -1;   // nothing within the wait
    link->bytes(data, size);
    return 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    link = &in;
    // Both boards as the first round starts: the host's state and its view of
    // the client, and the client's copy with its start-up colours.
    clientAddress = kClient;
    GameState_t host{};
    host.player.playerNum = NextRound(0);
    SpecificPlayerInfo_t seen{};
    GameState_t copy{};
    copy.players[0].color = PLAYER_PURPLE;
    copy.players[1].color = HOST_WON_COLOR;
    uint8_t clientRound = NextRound(0);
    while (in.more()) {
        const uint8_t kind = in.byte() % 4;
        if (kind == 0) {
            // The host takes a client record, as ReceiveDataFromClient does.
            SpecificPlayerInfo_t record{};
            const SpecificPlayerInfo_t before = record;
            const bool taken = ReceiveClientRecord(&record);
            if (!taken) {
                FUZZ_CHECK(__builtin_memcmp(&record, &before, sizeof record) == 0);
                continue;
            }
            FUZZ_CHECK(record.IP_address == clientAddress);
            FUZZ_CHECK(Flag(record.ready) && Flag(record.joined) && Flag(record.acknowledge));
            FUZZ_CHECK(Flag(record.win));
            if (record.playerNum == host.player.playerNum) seen = record;
            FUZZ_CHECK(seen.win == 0 || seen.playerNum == host.player.playerNum);
            if (seen.win == 1) host.gameDone = 1;
        } else if (kind == 1) {
            // The client takes a state record, as ReceiveDataFromHost does.
            GameState_t record{};
            const GameState_t before = record;
            const bool taken = ReceiveStateRecord(&record);
            if (!taken) {
                FUZZ_CHECK(__builtin_memcmp(&record, &before, sizeof record) == 0);
                continue;
            }
            FUZZ_CHECK(Flag(record.player.ready) && Flag(record.player.joined));
            FUZZ_CHECK(Flag(record.player.acknowledge) && Flag(record.player.win));
            FUZZ_CHECK(Flag(record.gameDone));
            gameState = copy;
            if (record.player.playerNum == clientRound) TakeStateRecord(&record);
            copy = gameState;
            // The winner's colour is drawn from these two, whatever the host sent.
            FUZZ_CHECK(copy.players[0].color == PLAYER_PURPLE);
            FUZZ_CHECK(copy.players[1].color == HOST_WON_COLOR);
            FUZZ_CHECK(Flag(copy.player.win) && Flag(copy.gameDone));
            FUZZ_CHECK(copy.player.win == 0 || copy.player.playerNum == clientRound);
        } else if (kind == 2) {
            // The host starts the next round; its client's old record ends nothing.
            const uint8_t next = NextRound(host.player.playerNum);
            FUZZ_CHECK(next != host.player.playerNum);
            host.player.playerNum = next;
            host.gameDone = 0;
            seen = SpecificPlayerInfo_t{};
        } else {
            // The client follows into the next round.
            const uint8_t next = NextRound(clientRound);
            FUZZ_CHECK(next != clientRound);
            clientRound = next;
            copy.player.win = 0;
        }
    }
    return 0;
}
