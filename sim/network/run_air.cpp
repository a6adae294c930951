#include "network/run_air.h"

#include <atomic>
#include <cstring>

#include "pacing.h"

namespace sim::wifi::run_air {
namespace {

static_assert(kLinkDelayNs > kLockstepLagNs, "a datagram is due only once every board has sent all it could");
static_assert(kHeardAfterNs > kLockstepLagNs, "an address taken that long ago is seen by every sender");

// What the table says of each board's address. Times are stored plus one, so
// that the zeroed area reads as "no address, taking none".
struct alignas(64) BoardAir {
    std::atomic<uint32_t> address;     // the address it holds or last held, 0 for none yet
    std::atomic<uint64_t> since_ns;    // when it took it
    std::atomic<uint64_t> until_ns;    // when it gave it up, plus one; 0 while it holds it
    std::atomic<uint64_t> taking_ns;   // when it is taking one, plus one; 0 when it is not
};

// One ring per sender and receiver: the sender writes whole datagrams and
// then moves `written` on; the receiver reads them and then moves `read` on.
constexpr size_t kRingBytes = 64 * 1024;
struct Ring {
    alignas(64) std::atomic<uint64_t> written;   // bytes ever written
    std::atomic<uint64_t> sent;                  // datagrams ever written: the next one's place
    alignas(64) std::atomic<uint64_t> read;      // bytes ever read
    alignas(64) uint8_t bytes[kRingBytes];
};

struct EntryHead {
    uint64_t sent_ns;
    uint64_t place;
    uint32_t from;
    uint32_t to;
    uint32_t length;
    uint32_t unused;
};
static_assert(sizeof(EntryHead) == 32);
constexpr size_t kLongestDatagram = kRingBytes / 2 - sizeof(EntryHead);

constexpr size_t entry_bytes(size_t length) { return sizeof(EntryHead) + (length + 7) / 8 * 8; }

BoardAir& board(uint32_t slot) { return static_cast<BoardAir*>(lockstep_place()->area)[slot]; }

Ring& ring(uint32_t sender, uint32_t receiver)
{
    const LockstepPlace& place = *lockstep_place();
    auto* rings = reinterpret_cast<Ring*>(static_cast<BoardAir*>(place.area) + place.boards);
    return rings[sender * place.boards + receiver];
}

void copy_in(Ring& r, uint64_t at, const void* from, size_t n)
{
    const size_t offset = at % kRingBytes;
    const size_t first = std::min(n, kRingBytes - offset);
    std::memcpy(r.bytes + offset, from, first);
    std::memcpy(r.bytes, static_cast<const uint8_t*>(from) + first, n - first);
}

void copy_out(const Ring& r, uint64_t at, void* to, size_t n)
{
    const size_t offset = at % kRingBytes;
    const size_t first = std::min(n, kRingBytes - offset);
    std::memcpy(to, r.bytes + offset, first);
    std::memcpy(static_cast<uint8_t*>(to) + first, r.bytes, n - first);
}

// Whether every other board has published a time after `ns` (then all it did
// up to `ns` is visible).
bool all_past(uint64_t ns)
{
    const LockstepPlace& place = *lockstep_place();
    for (uint32_t slot = 0; slot < place.boards; ++slot) {
        if (slot != place.slot && lockstep_published_ns(slot) <= ns) return false;
    }
    return true;
}

uint64_t minus(uint64_t ns, uint64_t by) { return ns > by ? ns - by : 0; }

// Whether the board held `address` at `ns`: took it then or before, and had
// not given it up.
bool holds_at(const BoardAir& b, uint32_t address, uint64_t ns)
{
    if (b.address.load() != address || b.since_ns.load() > ns) return false;
    const uint64_t until = b.until_ns.load();
    return until == 0 || until - 1 > ns;
}

} // namespace

size_t area_bytes(uint32_t boards)
{
    return boards * sizeof(BoardAir) + static_cast<size_t>(boards) * boards * sizeof(Ring);
}

bool active() { return lockstep_place() != nullptr; }

uint32_t own_slot() { return lockstep_place()->slot; }

bool send(uint64_t now_ns, uint32_t from, uint32_t to, const uint8_t* bytes, size_t length)
{
    if (!active()) return false;
    // Every address taken a lag before now is seen (the receiver takes nothing sent earlier).
    wait_for_peers([now_ns] { return all_past(minus(now_ns, kHeardAfterNs)); });
    const LockstepPlace& place = *lockstep_place();
    uint32_t receiver = place.boards;
    for (uint32_t slot = 0; slot < place.boards && receiver == place.boards; ++slot) {
        if (holds_at(board(slot), to, now_ns)) receiver = slot;
    }
    if (receiver == place.boards) return false;
    // A board that has stopped reads nothing more; a datagram too long for
    // the ring (the firmware sends a few hundred bytes) is lost on the air.
    if (lockstep_published_ns(receiver) == kBoardGone || length > kLongestDatagram) return true;
    Ring& r = ring(place.slot, receiver);
    const size_t size = entry_bytes(length);
    const uint64_t at = r.written.load(std::memory_order_relaxed);
    wait_for_peers([&r, at, size, receiver] {
        return at + size - r.read.load(std::memory_order_acquire) <= kRingBytes ||
               lockstep_published_ns(receiver) == kBoardGone;
    });
    if (lockstep_published_ns(receiver) == kBoardGone) return true;
    const uint64_t sent = r.sent.load(std::memory_order_relaxed);
    const EntryHead head{now_ns, sent, from, to, static_cast<uint32_t>(length), 0};
    copy_in(r, at, &head, sizeof head);
    copy_in(r, at + sizeof head, bytes, length);
    r.sent.store(sent + 1, std::memory_order_relaxed);
    r.written.store(at + size, std::memory_order_release);
    return true;
}

void take_in(std::vector<Arrival>& into)
{
    if (!active()) return;
    const LockstepPlace& place = *lockstep_place();
    bool taken = false;
    for (uint32_t sender = 0; sender < place.boards; ++sender) {
        Ring& r = ring(sender, place.slot);
        const uint64_t written = r.written.load(std::memory_order_acquire);
        uint64_t at = r.read.load(std::memory_order_relaxed);
        while (at < written) {
            EntryHead head;
            copy_out(r, at, &head, sizeof head);
            Arrival& a = into.emplace_back();
            a.sent_ns = head.sent_ns;
            a.sender = sender;
            a.place = head.place;
            a.from = head.from;
            a.to = head.to;
            a.bytes.resize(head.length);
            copy_out(r, at + sizeof head, a.bytes.data(), head.length);
            at += entry_bytes(head.length);
        }
        if (at != r.read.load(std::memory_order_relaxed)) {
            r.read.store(at);
            taken = true;
        }
    }
    // A sender may be waiting for room in its ring.
    if (taken) lockstep_wake();
}

bool all_in_for(uint64_t now_ns) { return !active() || all_past(minus(now_ns, kLinkDelayNs)); }

void await_all_in_for(uint64_t now_ns)
{
    if (active()) wait_for_peers([now_ns] { return all_in_for(now_ns); });
}

bool board_address(uint32_t address)
{
    if (!active() || address == 0) return false;
    for (uint32_t slot = 0; slot < lockstep_place()->boards; ++slot) {
        if (board(slot).address.load() == address) return true;
    }
    return false;
}

uint32_t take_address(uint64_t now_ns, const std::vector<uint32_t>& candidates,
                      const std::function<bool(uint32_t)>& bind)
{
    const LockstepPlace& place = *lockstep_place();
    BoardAir& me = board(place.slot);
    me.taking_ns.store(now_ns + 1);
    lockstep_wake();
    // A board ahead in the order (an earlier time, or the same time and a
    // lower number) is still taking; a board that takes none now, but has
    // not yet published a time past ours, may yet take one before us. Its
    // time is read before what it takes: a board publishes what it takes
    // before it publishes a later time.
    wait_for_peers([&] {
        for (uint32_t slot = 0; slot < place.boards; ++slot) {
            if (slot == place.slot) continue;
            const uint64_t published = lockstep_published_ns(slot);
            const uint64_t taking = board(slot).taking_ns.load();
            if (taking != 0) {
                if (taking - 1 < now_ns || (taking - 1 == now_ns && slot < place.slot)) return false;
            } else if (published <= now_ns) {
                return false;
            }
        }
        return true;
    });
    uint32_t taken = 0;
    for (const uint32_t candidate : candidates) {
        bool held = false;
        for (uint32_t slot = 0; slot < place.boards; ++slot) {
            held = held || (slot != place.slot && holds_at(board(slot), candidate, now_ns));
        }
        if (!held && bind(candidate)) {
            taken = candidate;
            break;
        }
    }
    if (taken != 0) {
        me.until_ns.store(0);
        me.since_ns.store(now_ns);
        me.address.store(taken);
    }
    me.taking_ns.store(0);
    lockstep_wake();   // the boards behind this one in the order may take theirs
    return taken;
}

void give_up_address(uint64_t now_ns)
{
    if (active()) board(own_slot()).until_ns.store(now_ns + 1);
}

} // namespace sim::wifi::run_air
