// The Wi-Fi link: brings the network processor up as the host (fixed
// address) or a client (DHCP) of a two-board game, then carries the game's
// records as UDP datagrams on port 5001, one record per datagram.
//
// The link takes no lock: the games serialise their SendData and ReceiveData
// calls under their own Wi-Fi semaphore. Network settings come from the
// deliverable's build settings (wifi_settings.h, generated).
#pragma once
#include <cstdint>
#include <type_traits>

#include "wifi_host_driver.h"

// The longest record the link carries; no game's record is longer (279 bytes
// at most).
constexpr uint16_t kLinkLongestRecord = 512;

extern "C" {

// The board's role in a two-board game, chosen on its start screen.
enum playerType : uint8_t { Client = 0, Host = 1, None = 2 };

enum e_AppStatusCodes : int16_t {
    DEVICE_NOT_IN_STATION_MODE = -2000,
    BSD_UDP_CLIENT_FAILED = -2001,   // a send the link refused: its address is not a verified peer
    STATUS_CODE_MAX = -3000
};

// g_Status bits, kept by the event hooks.
constexpr uint8_t STATUS_BIT_CONNECTION = 0x01;
constexpr uint8_t STATUS_BIT_IP_ACQUIRED = 0x04;

extern uint8_t g_Status;
extern uint32_t localIP;

// ---- Bring-up (wifi_bringup.cpp) ------------------------------------------------
// Joins the access point in the given role and returns once the board has its
// address. Any failure stops the board at that step for good.
// Called from: main before launch, or the game's first thread; once per power-up.
void initCC3100(playerType playerRole);
long configureSimpleLinkToDefaultState(void);
long establishConnectionWithAP(void);

// ---- Datagrams (datagram_link.cpp) ----------------------------------------------
// Sends one record to a verified peer. Called from: threads (under the game's lock).
void SendData(const uint8_t* data, uint32_t IP, uint16_t BUF_SIZE);
// Waits up to the link's wait for one whole record from a peer: 0 and the
// record in data, or -1 and data unchanged. Records longer than
// kLinkLongestRecord (no game has one) are never received. Called from:
// threads (under the lock).
long ReceiveData(uint8_t* data, uint16_t BUF_SIZE);
// As ReceiveData, but takes a record only if its datagram is already waiting:
// it never waits, so a thread can poll without holding the processor or its
// lock through an empty wait. Called from: threads (under the lock).
long ReceiveDataIfWaiting(uint8_t* data, uint16_t BUF_SIZE);
// Waits up to the link's wait for one datagram of exactly BUF_SIZE bytes from
// a peer: 0 and the record in data, or -1 and data unchanged. A datagram of
// any other size is dropped whole, never completed by the next datagram nor
// cut, so a game whose phases expect records of different sizes takes only
// the kind it waits for. Called from: threads (under the game's lock).
long ReceiveWholeRecord(uint8_t* data, uint16_t BUF_SIZE);
// The board's own address, from the address-acquired event.
uint32_t getLocalIP(void);
// The verified sender of the last record ReceiveData returned (0 before the
// first): a host with several clients tells them apart by it.
uint32_t getLastSenderIP(void);
long BsdUdpClient(uint16_t Port, const uint8_t* data, uint32_t IP, uint16_t BUF_SIZE);
long BsdUdpServer(uint16_t Port, uint8_t* data, uint16_t BUF_SIZE);

// Tells the datagram link the role bring-up chose (whose peers it accepts);
// the link starts with no peers. Called from: initCC3100.
void LinkSetRole(playerType playerRole);

} // extern "C"

// ---- Typed records ----------------------------------------------------------------
// The calls above for one record object (a packed struct, a word or an
// array), its size taken from its type and checked here when the program is
// compiled: a record the link cannot carry, or a pointer passed where the
// record was meant, does not build.
template <typename Record>
constexpr bool kLinkCarries = !std::is_pointer_v<Record> && std::is_trivially_copyable_v<Record> &&
                              sizeof(Record) <= kLinkLongestRecord;

// SendData of one record. Called from: threads (under the game's lock).
template <typename Record>
void SendRecord(const Record& record, uint32_t IP)
{
    static_assert(kLinkCarries<Record>, "a record the link carries: a plain copy of at most kLinkLongestRecord bytes");
    SendData(reinterpret_cast<const uint8_t*>(&record), IP, sizeof record);
}

// ReceiveData into one record: 0 and the record, or -1 and the record unchanged.
template <typename Record>
long ReceiveRecord(Record& record)
{
    static_assert(kLinkCarries<Record>, "a record the link carries: a plain copy of at most kLinkLongestRecord bytes");
    return ReceiveData(reinterpret_cast<uint8_t*>(&record), sizeof record);
}

// ReceiveDataIfWaiting into one record.
template <typename Record>
long ReceiveRecordIfWaiting(Record& record)
{
    static_assert(kLinkCarries<Record>, "a record the link carries: a plain copy of at most kLinkLongestRecord bytes");
    return ReceiveDataIfWaiting(reinterpret_cast<uint8_t*>(&record), sizeof record);
}

// ReceiveWholeRecord into one record: only a datagram of exactly its size.
template <typename Record>
long ReceiveWholeRecord(Record& record)
{
    static_assert(kLinkCarries<Record>, "a record the link carries: a plain copy of at most kLinkLongestRecord bytes");
    return ReceiveWholeRecord(reinterpret_cast<uint8_t*>(&record), sizeof record);
}
