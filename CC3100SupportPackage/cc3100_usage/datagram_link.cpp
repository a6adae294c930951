// The datagram link: one record per UDP datagram on port 5001, no header, no
// retransmission. The send socket is made on the first send, the receive
// socket made and bound on the first receive; neither is closed again.
//
// The link talks only to the board's peers. A client's peer is the host
// address it sends to. A host learns its peers from join records: every
// game's join record starts with the client's own address (4 bytes,
// little-endian), and a datagram from a stranger counts only if it is such a
// record carrying its sender's address and a client place is still free; the
// board's own address is never a peer. Every board sends from port 5001, so a
// datagram from any other port is no board's. Peers stay peers until the role
// is set again (once per power-up). Datagrams from anyone else are dropped
// without a trace, and the link never sends to an address it has not verified.
//
// Once a board knows all its peers (a client at once, a host when its last
// client place is taken), the processor's receive filter drops everyone
// else's datagrams as they arrive: a stranger's flood then costs the board no
// receive buffer, no transfer and no time. Until then the link drops them
// itself, one by one.
#include <cstring>

#include "wifi_link.h"
#include "wifi_settings.h"

namespace {

constexpr uint16_t kLinkPort = 5001;
constexpr SlSocklen_t kAddressSize = sizeof(SlSockAddrIn_t);

} // namespace

int16_t SockIDTx = 0;
int16_t SockIDRx = 0;
uint32_t transmitedAlready = 0;
uint32_t receivedAlready = 0;
long retVal = 0;

namespace {

playerType linkRole = None;
uint32_t peers[wifi_settings::kClientPlaces];
uint32_t peerCount = 0;
// A record is put together here and copied to the caller only once it is whole;
// one byte more tells a longer datagram.
uint8_t record[kLinkLongestRecord + 1];
uint32_t recordSender = 0;   // who sent the first datagram of the record being put together
uint32_t lastSender = 0;     // who sent the last whole record handed to the caller

static_assert(wifi_settings::kClientPlaces <= SL_RX_FILTER_MOST_SENDERS, "the receive filter holds every peer");

// Lets only the peers' datagrams into the processor. Its result does not
// matter: without the filter the link still drops strangers' datagrams.
void filterToPeers()
{
    if (linkRole == Client) {
        const uint32_t host = wifi_settings::kSendTo;
        sl_WlanRxFilterSenders(&host, 1);
    } else {
        sl_WlanRxFilterSenders(peers, static_cast<uint8_t>(peerCount));
    }
}

bool isPeer(uint32_t address)
{
    for (uint32_t i = 0; i < peerCount; ++i) {
        if (peers[i] == address) return true;
    }
    return false;
}

uint32_t littleEndianWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Holds one datagram's sender against the board's peers. `bytes` is the
// datagram's data, `startsRecord` whether it would begin a record.
bool acceptFrom(const SlSockAddrIn_t& sender, const uint8_t* bytes, int16_t count, bool startsRecord)
{
    const uint32_t from = sl_Htonl(sender.sin_addr.s_addr);
    // Only the system's port, and never the board's own address (a forged
    // join from it would make the host its own client and lock the real one out).
    if (sl_Htons(sender.sin_port) != kLinkPort || from == localIP) {
        return false;
    }
    if (linkRole == Client) {
        return from == wifi_settings::kSendTo;
    }
    if (isPeer(from)) {
        return true;
    }
    // A stranger: only a join that carries its own sender's address, into a free place.
    if (!startsRecord || count < 4 || peerCount == wifi_settings::kClientPlaces) {
        return false;
    }
    if (littleEndianWord(bytes) != from) {
        return false;
    }
    peers[peerCount++] = from;
    if (peerCount == wifi_settings::kClientPlaces) filterToPeers();
    return true;
}

// Where a record for `requested` may go: there if it is a verified peer,
// otherwise to the one peer the board has (a game that took the address out
// of a received record still reaches the board it joined with). False when
// no verified address fits.
bool verifiedDestination(uint32_t requested, uint32_t* destination)
{
    if (linkRole == Client) {
        *destination = wifi_settings::kSendTo;
        return true;
    }
    if (isPeer(requested)) {
        *destination = requested;
        return true;
    }
    if (peerCount == 1) {
        *destination = peers[0];
        return true;
    }
    return false;
}

// Waits for the receive socket to have a datagram within what is left of
// `wait`; sl_Select takes the time it waited off `wait`.
bool awaitDatagram(SlTimeval_t* wait)
{
    if (wait->tv_sec <= 0 && wait->tv_usec <= 0) return false;
    SlFdSet_t readSet;
    SL_FD_ZERO(&readSet);
    SL_FD_SET(SockIDRx, &readSet);
    const int16_t ready = sl_Select(static_cast<int16_t>(SockIDRx + 1), &readSet, nullptr, nullptr, wait);
    // Nothing within the wait, or a select that failed: no record.
    return ready > 0 && SL_FD_ISSET(SockIDRx, &readSet);
}

} // namespace

void LinkSetRole(playerType playerRole)
{
    // Bring-up starts the link afresh: no sockets made yet, no peers known
    // (as at power-up, also when a board restarts without its statics laid out again).
    linkRole = playerRole;
    peerCount = 0;
    transmitedAlready = 0;
    receivedAlready = 0;
}

long BsdUdpClient(uint16_t Port, const uint8_t* data, uint32_t IP, uint16_t BUF_SIZE)
{
    uint32_t destinationIP = 0;
    const bool verified = verifiedDestination(IP, &destinationIP);
    SlSockAddrIn_t Addr;
    memset(&Addr, 0, sizeof Addr);
    Addr.sin_family = SL_AF_INET;
    Addr.sin_port = sl_Htons(Port);
    Addr.sin_addr.s_addr = sl_Htonl(destinationIP);

    if (!transmitedAlready) {
        transmitedAlready = 1;
        SockIDTx = sl_Socket(SL_AF_INET, SL_SOCK_DGRAM, 0);
        if (SockIDTx < 0) return SockIDTx;
    }
    if (!verified) return BSD_UDP_CLIENT_FAILED;

    // One try; a datagram the processor refuses is simply lost, as on the air.
    sl_SendTo(SockIDTx, data, static_cast<int16_t>(BUF_SIZE), 0, reinterpret_cast<SlSockAddr_t*>(&Addr),
              kAddressSize);
    return 0;
}

namespace {

// The link's receive wait, from the build's settings.
SlTimeval_t linkWait()
{
    SlTimeval_t wait;
    wait.tv_sec = wifi_settings::kReceiveWaitSeconds;
    wait.tv_usec = wifi_settings::kReceiveWaitMicroseconds;
    return wait;
}

// The receive socket, made and bound on the first receive.
long openReceiveSocket(uint16_t Port)
{
    if (receivedAlready) return 0;
    receivedAlready = 1;
    SlSockAddrIn_t LocalAddr;
    memset(&LocalAddr, 0, sizeof LocalAddr);
    LocalAddr.sin_family = SL_AF_INET;
    LocalAddr.sin_port = sl_Htons(Port);
    LocalAddr.sin_addr.s_addr = SL_INADDR_ANY;
    SlTimeval_t wait = linkWait();
    SockIDRx = sl_Socket(SL_AF_INET, SL_SOCK_DGRAM, 0);
    sl_SetSockOpt(SockIDRx, SL_SOL_SOCKET, SL_SO_RCVTIMEO, &wait, sizeof wait);
    const uint32_t nonBlocking = 0;
    sl_SetSockOpt(SockIDRx, SL_SOL_SOCKET, SL_SO_NONBLOCKING, &nonBlocking, sizeof nonBlocking);
    if (SockIDRx < 0) return SockIDRx;
    const int16_t bound = sl_Bind(SockIDRx, reinterpret_cast<SlSockAddr_t*>(&LocalAddr), kAddressSize);
    if (bound < 0) {
        const int16_t closed = sl_Close(SockIDRx);
        if (closed < 0) return closed;
    }
    // A client knows its one peer from the start.
    if (linkRole == Client) filterToPeers();
    return 0;
}

// Whether a datagram waits now: one look at the processor, no time to wait.
bool datagramWaiting(void)
{
    SlTimeval_t none;
    none.tv_sec = 0;
    none.tv_usec = 0;
    SlFdSet_t readSet;
    SL_FD_ZERO(&readSet);
    SL_FD_SET(SockIDRx, &readSet);
    const int16_t ready = sl_Select(static_cast<int16_t>(SockIDRx + 1), &readSet, nullptr, nullptr, &none);
    return ready > 0 && SL_FD_ISSET(SockIDRx, &readSet);
}

// Puts one record together from the datagrams waiting now and arriving
// within what is left of `wait`, once a first datagram is known to wait.
// With `lookOnly` it takes only datagrams already waiting.
long assembleRecord(uint8_t* data, uint16_t BUF_SIZE, SlTimeval_t* wait, bool lookOnly)
{
    uint16_t filled = 0;
    while (filled < BUF_SIZE) {
        if (lookOnly && filled > 0 && !datagramWaiting()) return -1;
        SlSockAddrIn_t sender;
        SlSocklen_t senderSize = kAddressSize;
        const int16_t count = sl_RecvFrom(SockIDRx, &record[filled], static_cast<int16_t>(BUF_SIZE - filled), 0,
                                          reinterpret_cast<SlSockAddr_t*>(&sender), &senderSize);
        // An error or the socket's time-out in the middle of a record: the
        // caller gets no record and tries again, as after an empty wait.
        if (count < 0) return -1;
        if (count > 0 && acceptFrom(sender, &record[filled], count, filled == 0)) {
            if (filled == 0) recordSender = sl_Htonl(sender.sin_addr.s_addr);
            filled = static_cast<uint16_t>(filled + count);
            continue;
        }
        // Dropped (or empty): the receive goes on for the rest of its wait.
        if (!awaitDatagram(wait)) return -1;
    }
    memcpy(data, record, BUF_SIZE);
    lastSender = recordSender;
    return 0;
}

} // namespace

long BsdUdpServer(uint16_t Port, uint8_t* data, uint16_t BUF_SIZE)
{
    const long opened = openReceiveSocket(Port);
    if (opened < 0) return opened;
    if (BUF_SIZE > kLinkLongestRecord) return -1;
    SlTimeval_t wait = linkWait();
    if (!awaitDatagram(&wait)) return -1;
    return assembleRecord(data, BUF_SIZE, &wait, false);
}

long ReceiveDataIfWaiting(uint8_t* data, uint16_t BUF_SIZE)
{
    const long opened = openReceiveSocket(kLinkPort);
    if (opened < 0) return opened;
    if (BUF_SIZE > kLinkLongestRecord) return -1;
    // One look at the processor with no time to wait, and none left for the
    // rest of the record.
    if (!datagramWaiting()) return -1;
    SlTimeval_t none;
    none.tv_sec = 0;
    none.tv_usec = 0;
    retVal = assembleRecord(data, BUF_SIZE, &none, true);
    return retVal;
}

long ReceiveWholeRecord(uint8_t* data, uint16_t BUF_SIZE)
{
    retVal = openReceiveSocket(kLinkPort);
    if (retVal < 0) return retVal;
    retVal = -1;
    if (BUF_SIZE > kLinkLongestRecord) return retVal;
    SlTimeval_t wait = linkWait();
    while (awaitDatagram(&wait)) {
        SlSockAddrIn_t sender;
        SlSocklen_t senderSize = kAddressSize;
        // One byte more than the record, enough to show a datagram of another
        // size: a stranger's long datagram costs no more of the board's time.
        const int16_t count = sl_RecvFrom(SockIDRx, record, static_cast<int16_t>(BUF_SIZE + 1), 0,
                                          reinterpret_cast<SlSockAddr_t*>(&sender), &senderSize);
        if (count < 0) return retVal;
        // The size is tested first: a datagram of another kind never makes its sender a peer.
        if (count == BUF_SIZE && acceptFrom(sender, record, count, true)) {
            memcpy(data, record, BUF_SIZE);
            lastSender = sl_Htonl(sender.sin_addr.s_addr);
            retVal = 0;
            return retVal;
        }
    }
    return retVal;
}

void SendData(const uint8_t* data, uint32_t IP, uint16_t BUF_SIZE)
{
    retVal = BsdUdpClient(kLinkPort, data, IP, BUF_SIZE);
}

long ReceiveData(uint8_t* data, uint16_t BUF_SIZE)
{
    retVal = BsdUdpServer(kLinkPort, data, BUF_SIZE);
    return retVal;
}

uint32_t getLastSenderIP(void)
{
    return lastSender;
}

uint32_t getLocalIP(void)
{
    return localIP;
}
