// The host driver on the simulated board. Each call is one command to the
// simulated network processor (network/wifi_processor.h) and costs the board
// the time its exchange over SPI would take. Waits (sl_Select, a blocking
// sl_RecvFrom, the processor's start) spend board time in small steps
// through the CPU's spin service while looking at the processor: the calling
// thread stays ready and is preempted by the tick and by more urgent threads
// as any busy thread is. Events are handed to the link's hooks (firmware)
// from inside these calls, in the calling thread.
//
// This is simulator code, compiled without the firmware's instrumentation:
// only the times spent above are charged to the board, not the simulator's
// own bookkeeping.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "network/loopback_air.h"
#include "network/wifi_processor.h"
#include "virtual_cpu.h"
#include "wifi_host_driver.h"

namespace {

namespace model = sim::wifi;

constexpr uint64_t kCommandNs = 20'000;   // one command and its answer over SPI
constexpr uint64_t kByteNs = 500;         // one data byte over SPI
constexpr uint64_t kPollStepNs = 50'000;  // how often a wait looks at the processor
constexpr uint64_t kForever = UINT64_MAX;

// The board's own clock in nanoseconds, which every wait and deadline in this file is measured
// against.
uint64_t now() { return sim::cpu_now_ns(); }

// Converts nanoseconds to CPU cycles and spins them through the CPU's service, so the calling
// thread can still be preempted while the time passes.
void spend(uint64_t ns) { sim_cpu_spin(sim::cpu_cycles_for_ns(ns)); }

// Drains every event that is due by now, taking the earliest first as next_event chooses, and
// hands each one to the firmware hook for its kind, in this thread.
void deliverEvents()
{
    model::Event e{};
    while (model::next_event(now(), e)) {
        switch (e.kind) {
        case model::Event::Connected: {
            SlWlanEvent_t event{};
            event.Event = SL_WLAN_CONNECT_EVENT;
            // A network name longer than the event's name buffer is cut to fit rather than
            // refused.
            const size_t n = std::min<size_t>(e.network_name.size(), sizeof event.EventData.connect.ssid_name);
            event.EventData.connect.ssid_len = static_cast<uint8_t>(n);
            std::memcpy(event.EventData.connect.ssid_name, e.network_name.data(), n);
            SimpleLinkWlanEventHandler(&event);
            break;
        }
        case model::Event::Disconnected: {
            SlWlanEvent_t event{};
            event.Event = SL_WLAN_DISCONNECT_EVENT;
            SimpleLinkWlanEventHandler(&event);
            break;
        }
        case model::Event::AddressAcquired: {
            SlNetAppEvent_t event{};
            event.Event = SL_NETAPP_IPV4_ACQUIRED_EVENT;
            event.EventData.ipAcquiredV4.ip = e.ip;
            event.EventData.ipAcquiredV4.gateway = e.gateway;
            event.EventData.ipAcquiredV4.dns = e.dns;
            SimpleLinkNetAppEventHandler(&event);
            break;
        }
        }
    }
}

// Every call: the command's exchange, then whatever events are due.
void command(uint64_t data_bytes = 0)
{
    // For example, a command carrying 100 data bytes costs 20,000 + 100 × 500 = 70,000 ns before
    // any due events are delivered.
    spend(kCommandNs + data_bytes * kByteNs);
    deliverEvents();
}

std::string hex(const uint8_t* bytes, size_t length)
{
    // A null buffer is logged as "null"; a zero length gives an empty string.
    if (bytes == nullptr) return "null";
    std::string text;
    // Two hex digits plus the terminator that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

int16_t record(int16_t result, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats the call, appends " = result" and stores the line in the processor's call log. The
// result is returned unchanged so that callers can wrap their return value in this call.
int16_t record(int16_t result, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Text longer than 255 characters is cut off, not rejected.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    model::record_call(std::string(text) + " = " + std::to_string(result));
    return result;
}

uint64_t toNs(const SlTimeval_t& t)
{
    // Example: 1 s and 500,000 µs gives 1,500,000,000 ns. A negative total is clamped to 0, and a
    // zero total means "no timeout" to sl_RecvFrom.
    const int64_t ns = static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<int64_t>(t.tv_usec) * 1'000;
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}

// Waits until `ready` holds or `wait_ns` has passed; returns whether it holds.
template <typename Ready>
bool waitFor(uint64_t wait_ns, Ready ready)
{
    // Readiness is tested before the deadline, so even a zero wait looks once. Each round spends
    // 50 µs and then delivers events. With a 120 µs wait, `ready` is tried at about 0, 50, 100 and
    // 150 µs before the wait gives up.
    const uint64_t start = now();
    for (;;) {
        if (ready()) return true;
        if (wait_ns != kForever && now() - start >= wait_ns) return false;
        spend(kPollStepNs);
        deliverEvents();
    }
}

} // namespace


int16_t sl_Start(const void*, int8_t*, const void*)
{
    // This is read before the model starts, so calling sl_Start on a processor that is already
    // started costs only the command, not the start time.
    const bool was_started = model::started();
    command();
    // On success this returns the role the processor starts in; a negative value means no device.
    const int16_t result = model::start();
    if (!was_started && result >= 0) {
        spend(model::kStartNs);
        deliverEvents();
    }
    return record(result, "sl_Start(0, 0, 0)");
}

int16_t sl_Stop(uint16_t timeout)
{
    command();
    const int16_t result = model::stop();
    // The stop time is charged whatever the model answers.
    spend(model::kStopNs);
    return record(result, "sl_Stop(0x%x)", timeout);
}

int16_t sl_DevGet(uint8_t configId, uint8_t* option, uint8_t* length, uint8_t* values)
{
    // The charge counts *length bytes; a null length is charged as no data.
    command(length ? *length : 0);
    int16_t result = SL_ERROR_BAD_ARGUMENT;
    if (option && length && values && configId == SL_DEVICE_GENERAL_CONFIGURATION &&
        *option == SL_DEVICE_GENERAL_VERSION) {
        // Only the general version query is answered; every other query is a bad argument.
        result = model::read_version(values, *length);
    }
    return record(result, "sl_DevGet(%u, %u, %u)", configId, option ? *option : 0u, length ? *length : 0u);
}

// Firmware without an OS gets its events only by calling this or another command.
void _SlNonOsMainLoopTask(void) { command(); }

int16_t sl_WlanSetMode(uint8_t mode)
{
    command();
    return record(model::set_mode(mode), "sl_WlanSetMode(%u)", mode);
}

int16_t sl_WlanPolicySet(uint8_t type, uint8_t policy, uint8_t* values, uint8_t length)
{
    command(length);
    // Policies, profiles, general settings and mDNS are only checked against started and logged;
    // their values do not change the model.
    const int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    return record(result, "sl_WlanPolicySet(0x%02x, 0x%02x, %s, %u)", type, policy, values ? "data" : "null", length);
}

int16_t sl_WlanProfileDel(int16_t index)
{
    command();
    const int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    return record(result, "sl_WlanProfileDel(0x%02x)", static_cast<unsigned>(index));
}

int16_t sl_WlanDisconnect(void)
{
    command();
    return record(model::disconnect(), "sl_WlanDisconnect()");
}

int16_t sl_WlanSet(uint16_t configId, uint16_t option, uint16_t length, const uint8_t* value)
{
    command(length);
    const int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    return record(result, "sl_WlanSet(%u, %u, %u, %s)", configId, option, length, hex(value, length).c_str());
}

int16_t sl_WlanRxFilterSet(uint8_t operation, const uint8_t* filter, uint16_t length)
{
    command(length);
    const int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    // Removing a filter clears the sender list. Other operations change nothing.
    if (result == SL_RESULT_OK && operation == SL_WLAN_RX_FILTER_REMOVE) model::filter_senders({});
    return record(result, "sl_WlanRxFilterSet(%u, %s, %u)", operation, hex(filter, length).c_str(), length);
}

int16_t sl_WlanRxFilterSenders(const uint32_t* senders, uint8_t count)
{
    // Each sender costs four bytes of transfer.
    command(uint64_t{count} * sizeof *senders);
    int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    std::string listed;
    // More senders than allowed, or a null list with a nonzero count, fails without touching the
    // current filter. On a stopped processor the list is still logged but not applied.
    if (count > SL_RX_FILTER_MOST_SENDERS || (count > 0 && senders == nullptr)) {
        result = SL_ERROR_BAD_ARGUMENT;
    } else {
        std::vector<uint32_t> kept(senders, senders + count);
        for (const uint32_t sender : kept) listed += (listed.empty() ? "" : " ") + sim::wifi::dotted(sender);
        if (result == SL_RESULT_OK) model::filter_senders(kept);
    }
    return record(result, "sl_WlanRxFilterSenders(%s, %u)", listed.empty() ? "none" : listed.c_str(), count);
}

int16_t sl_WlanConnect(const char* name, int16_t nameLength, const uint8_t* bssid, const SlSecParams_t* security,
                       const SlSecParamsExt_t* enterprise)
{
    // The charge counts the bytes of the name and the key.
    command(static_cast<uint64_t>(nameLength) + (security ? security->KeyLen : 0));
    // A negative name length is treated as an empty name.
    const std::string network(name, static_cast<size_t>(nameLength > 0 ? nameLength : 0));
    const uint8_t type = security ? security->Type : 0;
    const std::string key = security ? std::string(security->Key, security->KeyLen) : std::string();
    // This succeeds even when no access point answers or the passphrase is wrong; a successful
    // join shows up only later, as a Connected event.
    const int16_t result = model::connect(network, type, key);
    // The key is never written down.
    return record(result, "sl_WlanConnect(\"%s\", %d, %s, type %u key of %u bytes, %s)", network.c_str(), nameLength,
                  bssid ? "bssid" : "null", type, security ? security->KeyLen : 0u, enterprise ? "enterprise" : "null");
}

int16_t sl_NetCfgSet(uint8_t configId, uint8_t configOption, uint8_t length, const uint8_t* value)
{
    command(length);
    int16_t result = SL_ERROR_BAD_ARGUMENT;
    // DHCP is accepted only as the single byte 1.
    if (configId == SL_NETCFG_IPV4_STATION_DHCP && length == 1 && value && value[0] == 1) {
        result = model::configure_dhcp();
    } else if (configId == SL_NETCFG_IPV4_STATION_STATIC && length == sizeof(SlNetCfgIpV4Args_t) && value) {
        SlNetCfgIpV4Args_t args;
        // The arguments are copied into a local before they are read, so the caller's buffer need
        // not be aligned for the struct.
        std::memcpy(&args, value, sizeof args);
        result = model::configure_fixed_address({args.ipV4, args.ipV4Mask, args.ipV4Gateway, args.ipV4DnsServer});
    }
    return record(result, "sl_NetCfgSet(%u, %u, %u, %s)", configId, configOption, length, hex(value, length).c_str());
}

int16_t sl_NetAppMDNSUnRegisterService(const char* serviceName, uint8_t nameLength)
{
    command(nameLength);
    const int16_t result = model::started() ? SL_RESULT_OK : SL_ERROR_NOT_STARTED;
    return record(result, "sl_NetAppMDNSUnRegisterService(%s, %u)", serviceName ? serviceName : "null", nameLength);
}

int16_t sl_Socket(int16_t domain, int16_t type, int16_t protocol)
{
    command();
    int16_t result = SL_ERROR_BAD_ARGUMENT;
    // Only IPv4 datagram sockets with the default protocol are opened.
    if (domain == SL_AF_INET && type == SL_SOCK_DGRAM && protocol == 0) result = model::open_socket();
    return record(result, "sl_Socket(%d, %d, %d)", domain, type, protocol);
}

int16_t sl_Close(int16_t sd)
{
    command();
    return record(model::close_socket(sd), "sl_Close(%d)", sd);
}

int16_t sl_SetSockOpt(int16_t sd, int16_t level, int16_t optionName, const void* optionValue, SlSocklen_t optionLength)
{
    command(optionLength);
    int16_t result = SL_ERROR_BAD_ARGUMENT;
    std::string value = "?";
    if (level == SL_SOL_SOCKET && optionName == SL_SO_RCVTIMEO && optionLength == sizeof(SlTimeval_t) && optionValue) {
        SlTimeval_t t;
        std::memcpy(&t, optionValue, sizeof t);
        value = std::to_string(t.tv_sec) + " s " + std::to_string(t.tv_usec) + " us";
        result = model::set_receive_timeout(sd, toNs(t));
    } else if (level == SL_SOL_SOCKET && optionName == SL_SO_NONBLOCKING && optionLength == 4 && optionValue) {
        uint32_t nb;
        std::memcpy(&nb, optionValue, sizeof nb);
        value = std::to_string(nb);
        result = model::set_non_blocking(sd, nb != 0);
    }
    return record(result, "sl_SetSockOpt(%d, %d, %d, %s, %u)", sd, level, optionName, value.c_str(), optionLength);
}

int16_t sl_Bind(int16_t sd, const SlSockAddr_t* address, int16_t addressLength)
{
    command();
    int16_t result = SL_ERROR_BAD_ARGUMENT;
    uint16_t port = 0;
    uint32_t ip = 0;
    if (address && addressLength == sizeof(SlSockAddrIn_t)) {
        SlSockAddrIn_t in;
        std::memcpy(&in, address, sizeof in);
        // Both fields are converted from network byte order. Only the port reaches the model; the
        // address is only logged.
        port = sl_Htons(in.sin_port);
        ip = sl_Htonl(in.sin_addr.s_addr);
        if (in.sin_family == SL_AF_INET) result = model::bind_socket(sd, port);
    }
    return record(result, "sl_Bind(%d, port %u address 0x%08x, %d)", sd, port, ip, addressLength);
}

int16_t sl_Select(int16_t nfds, SlFdSet_t* readSet, SlFdSet_t* writeSet, SlFdSet_t* exceptSet, SlTimeval_t* timeout)
{
    // The command's own exchange is part of the wait, so that a caller that
    // selects again and again always uses its wait up.
    const uint64_t start = now();
    command();
    // A null timeout waits without limit.
    const uint64_t wait_ns = timeout ? toNs(*timeout) : kForever;
    // Only the first word of the read set is looked at, so only descriptors 0 to 31 take part, and
    // the loop stops at 32.
    const uint32_t wanted = readSet ? readSet->fd_array[0] : 0;
    for (int16_t fd = 0; fd < nfds && fd < 32; ++fd) {
        // One closed descriptor fails the whole call before any waiting, leaving the sets
        // untouched.
        if ((wanted & (1u << fd)) && !model::socket_open(fd)) return SL_ERROR_BAD_SOCKET;
    }
    uint32_t ready = 0;
    // Example: with a 1 ms timeout and a 20 µs command, about 980 µs of waiting remain.
    const uint64_t waited_before = now() - start;
    waitFor(wait_ns > waited_before ? wait_ns - waited_before : 0, [&] {
        // The mask is rebuilt on every poll so that it holds only the descriptors readable at that
        // moment.
        ready = 0;
        for (int16_t fd = 0; fd < nfds && fd < 32; ++fd) {
            if ((wanted & (1u << fd)) && model::readable(fd, now())) ready |= 1u << fd;
        }
        return ready != 0;
    });
    if (timeout) {
        const uint64_t waited = now() - start;
        // The time left is written back. For example, a 1 s timeout that ends after 300 ms returns
        // 0 s and 700,000 µs; a timeout that runs out returns zero.
        const uint64_t left = waited < wait_ns ? wait_ns - waited : 0;
        timeout->tv_sec = static_cast<int32_t>(left / 1'000'000'000);
        timeout->tv_usec = static_cast<int32_t>((left % 1'000'000'000) / 1'000);
    }
    // The read set becomes the mask of ready descriptors. The write and except sets are always
    // cleared, because nothing here ever reports them ready.
    if (readSet) readSet->fd_array[0] = ready;
    if (writeSet) SL_FD_ZERO(writeSet);
    if (exceptSet) SL_FD_ZERO(exceptSet);
    // The count of ready descriptors, which is 0 when the wait ran out.
    return static_cast<int16_t>(__builtin_popcount(ready));
}

int16_t sl_RecvFrom(int16_t sd, void* buffer, int16_t length, int16_t /*flags*/, SlSockAddr_t* from,
                    SlSocklen_t* fromLength)
{
    command();
    // The socket is checked first, so a closed socket reports a bad socket even when the arguments
    // are also bad.
    if (!model::socket_open(sd)) return SL_ERROR_BAD_SOCKET;
    if (length <= 0 || buffer == nullptr) return SL_ERROR_BAD_ARGUMENT;
    const uint64_t timeout = model::receive_timeout_ns(sd);
    // A non-blocking socket looks once; a blocking one with no timeout set waits without limit.
    const uint64_t wait_ns = model::non_blocking(sd) ? 0 : (timeout == 0 ? kForever : timeout);
    if (!waitFor(wait_ns, [&] { return model::readable(sd, now()); })) return SL_ERROR_TRY_AGAIN;
    uint32_t sender = 0;
    uint16_t senderPort = 0;
    // A datagram longer than the buffer is cut to fit, and count is the number of bytes copied.
    const int16_t count = model::receive(sd, now(), static_cast<uint8_t*>(buffer), static_cast<uint16_t>(length),
                                         &sender, &senderPort);
    if (count < 0) return count;
    // The copied bytes are charged after the datagram is taken.
    spend(static_cast<uint64_t>(count) * kByteNs);
    // The sender is written only when the caller's address buffer is large enough; otherwise
    // *fromLength is left as it was.
    if (from && fromLength && *fromLength >= sizeof(SlSockAddrIn_t)) {
        SlSockAddrIn_t in{};
        in.sin_family = SL_AF_INET;
        in.sin_port = sl_Htons(senderPort);
        in.sin_addr.s_addr = sl_Htonl(sender);
        std::memcpy(from, &in, sizeof in);
        *fromLength = sizeof in;
    }
    return count;
}

int16_t sl_SendTo(int16_t sd, const void* buffer, int16_t length, int16_t /*flags*/, const SlSockAddr_t* to,
                  SlSocklen_t toLength)
{
    // The transfer is charged before the arguments are checked, so a rejected send still costs
    // board time.
    command(length > 0 ? static_cast<uint64_t>(length) : 0);
    if (!model::socket_open(sd)) return SL_ERROR_BAD_SOCKET;
    // A zero-length datagram is allowed through.
    if (buffer == nullptr || length < 0 || to == nullptr || toLength != sizeof(SlSockAddrIn_t)) {
        return SL_ERROR_BAD_ARGUMENT;
    }
    SlSockAddrIn_t in;
    std::memcpy(&in, to, sizeof in);
    if (in.sin_family != SL_AF_INET) return SL_ERROR_BAD_ARGUMENT;
    // The address and port are passed in host byte order. The result is the length the caller
    // gave, or an error from the model.
    return model::send(sd, static_cast<const uint8_t*>(buffer), static_cast<uint16_t>(length),
                       sl_Htonl(in.sin_addr.s_addr), sl_Htons(in.sin_port));
}
