// The Wi-Fi link: brings the network processor up as the host (fixed
// address) or a client (DHCP) of a two-board game, then carries the game's
// records as UDP datagrams on port 5001, one record per datagram.
//
// The link takes no lock: the games serialise their SendData and ReceiveData
// calls under their own Wi-Fi semaphore. Network settings come from the
// deliverable's build settings (wifi_settings.h, generated).
#pragma once
#include <cstdint>

#include "wifi_host_driver.h"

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
void SendData(uint8_t* data, uint32_t IP, uint16_t BUF_SIZE);
// Waits up to the link's wait for one whole record from a peer: 0 and the
// record in data, or -1 and data unchanged. Records longer than 512 bytes
// (no game has one) are never received. Called from: threads (under the lock).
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
long BsdUdpClient(uint16_t Port, uint8_t* data, uint32_t IP, uint16_t BUF_SIZE);
long BsdUdpServer(uint16_t Port, uint8_t* data, uint16_t BUF_SIZE);

// Tells the datagram link the role bring-up chose (whose peers it accepts).
// Called from: initCC3100.
void LinkSetRole(playerType playerRole);

} // extern "C"
