// The simulated Wi-Fi network processor and the access point it joins.
//
// The simulated board's host driver (network/wifi_host_driver.cpp) hands
// each sl_* call to this model. The processor starts and stops, keeps a role,
// joins the simulated access point, which checks the network name and
// passphrase (a wrong one never connects), takes its address by DHCP (the
// first free address of the access point's range) or the fixed one it was
// given, and raises the connection and address events. Datagrams go over the
// loopback air (loopback_air.h), or, between the boards of one run, by board
// time through the table they share (run_air.h). Waiting is the host
// driver's: this model never blocks on the air, only, among a run's boards,
// for a board that has fallen behind (for a moment of wall-clock time).
//
// Times the processor takes are approximations of the part's, kept short.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "network/network_faults.h"

namespace sim::wifi {

// Results, as the host driver returns them.
constexpr int16_t kOk = 0;
constexpr int16_t kNoDevice = -1;
constexpr int16_t kNotStarted = -2;
constexpr int16_t kNotConnected = -3;
constexpr int16_t kBadArgument = -4;
constexpr int16_t kBadSocket = -9;
constexpr int16_t kTryAgain = -11;
constexpr int16_t kNoSockets = -12;
constexpr int16_t kAddressInUse = -98;
constexpr int16_t kAlreadyDisconnected = -150;

constexpr int16_t kRoleStation = 0;
constexpr int16_t kRoleAccessPoint = 2;
constexpr int16_t kRolePeerToPeer = 3;

constexpr uint64_t kStartNs = 5'000'000;          // power-up of the processor
constexpr uint64_t kStopNs = 1'000'000;
constexpr uint64_t kJoinNs = 30'000'000;          // connect request to connected event
constexpr uint64_t kDhcpNs = 20'000'000;          // connected to address event, by DHCP
constexpr uint64_t kFixedAddressNs = 2'000'000;   // connected to address event, fixed address
constexpr uint64_t kDisconnectNs = 5'000'000;
constexpr uint32_t kDhcpFirstHost = 100;          // DHCP range: hosts 100..199 of the network
constexpr uint32_t kDhcpHosts = 100;
constexpr size_t kReceiveQueueDatagrams = 64;     // the processor's receive buffers

struct Event {
    enum Kind { Connected, Disconnected, AddressAcquired } kind;
    uint32_t ip = 0;
    uint32_t gateway = 0;
    uint32_t dns = 0;
    std::string network_name;
};

struct Ipv4Config {
    uint32_t address, mask, gateway, dns;
};

// ---- Configuration: command line and tests, before power-on -------------------
void set_access_point_name(const std::string& name);
void set_access_point_passphrase(const std::string& passphrase);
void set_faults(const NetworkFaults& faults);
const NetworkFaults& faults();
// Whether the program has a Wi-Fi processor at all (it links the Wi-Fi link).
bool board_has_wifi();
// Odd processors, for bring-up tests: one that starts in access-point role,
// one that will not leave it, one that does not answer.
void set_role_at_power_on(int16_t role);
void set_refuses_station_role(bool refuses);
void set_device_absent(bool absent);

// ---- Commands ---------------------------------------------------------------------
bool started();
int16_t start();                 // the role, or kNoDevice
int16_t stop();
int16_t set_mode(uint8_t role);
int16_t read_version(uint8_t* values, uint8_t length);
int16_t disconnect();
int16_t configure_dhcp();
int16_t configure_fixed_address(const Ipv4Config& config);
int16_t connect(const std::string& name, uint8_t security_type, const std::string& key);
// Next event due at the board's time `now_ns`; false when none is due.
bool next_event(uint64_t now_ns, Event& out);

// The receive filter: only datagrams from these senders (network addresses)
// are taken in; an empty list takes every sender. Stopping the processor
// clears it.
void filter_senders(const std::vector<uint32_t>& senders);

// ---- Sockets (ids 0..kMaxSockets-1) ------------------------------------------------
constexpr int16_t kMaxSockets = 8;
int16_t open_socket();
int16_t close_socket(int16_t sd);
int16_t set_receive_timeout(int16_t sd, uint64_t ns);   // 0: none
int16_t set_non_blocking(int16_t sd, bool non_blocking);
int16_t bind_socket(int16_t sd, uint16_t port);
bool socket_open(int16_t sd);
uint64_t receive_timeout_ns(int16_t sd);
bool non_blocking(int16_t sd);
// Takes in what has arrived on the air; true when `sd` has a datagram due by `now_ns`.
bool readable(int16_t sd, uint64_t now_ns);
// Hands over the next datagram (at most `length` bytes of it), its sender's
// network address and port; kTryAgain when none is due.
int16_t receive(int16_t sd, uint64_t now_ns, uint8_t* buffer, uint16_t length, uint32_t* from, uint16_t* from_port);
int16_t send(int16_t sd, const uint8_t* bytes, uint16_t length, uint32_t to, uint16_t port);

// ---- The run's other boards (network/run_air.h) ----------------------------------------
// Takes in what they have sent this board; the lockstep's chore, run once a
// board millisecond and while the board waits for them.
void keep_up_with_boards();
// The board leaves the air: it gives its address up (before it restarts or ends).
void leave_air();

// ---- What happened, for tests ---------------------------------------------------------
uint32_t own_address();                    // 0 while the board has none
void record_call(const std::string& call);   // the host driver's calls, as text
const std::vector<std::string>& calls();
uint64_t arrived_count();                  // datagrams that reached the board
uint64_t filtered_count();                 // of those, dropped by the receive filter
uint64_t delivered_count();                // datagrams handed to the firmware
uint64_t delivered_from(uint32_t address);
uint64_t sent_count();
uint64_t sent_to(uint32_t address);

} // namespace sim::wifi
