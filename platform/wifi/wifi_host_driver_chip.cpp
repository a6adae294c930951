// The host driver on the chip. This project has no driver for the network
// processor's SPI protocol, so no device ever answers: sl_Start fails, and
// bring-up stops at its first step, where a failed start stops it.
#include "wifi_host_driver.h"

int16_t sl_Start(const void*, int8_t*, const void*) { return SL_ERROR_NO_DEVICE; }
int16_t sl_Stop(uint16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_DevGet(uint8_t, uint8_t*, uint8_t*, uint8_t*) { return SL_ERROR_NO_DEVICE; }
void _SlNonOsMainLoopTask(void) {}
int16_t sl_WlanSetMode(uint8_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanPolicySet(uint8_t, uint8_t, uint8_t*, uint8_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanProfileDel(int16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanDisconnect(void) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanSet(uint16_t, uint16_t, uint16_t, const uint8_t*) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanRxFilterSet(uint8_t, const uint8_t*, uint16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanRxFilterSenders(const uint32_t*, uint8_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_WlanConnect(const char*, int16_t, const uint8_t*, const SlSecParams_t*, const SlSecParamsExt_t*)
{
    return SL_ERROR_NO_DEVICE;
}
int16_t sl_NetCfgSet(uint8_t, uint8_t, uint8_t, const uint8_t*) { return SL_ERROR_NO_DEVICE; }
int16_t sl_NetAppMDNSUnRegisterService(const char*, uint8_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_Socket(int16_t, int16_t, int16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_Close(int16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_SetSockOpt(int16_t, int16_t, int16_t, const void*, SlSocklen_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_Bind(int16_t, const SlSockAddr_t*, int16_t) { return SL_ERROR_NO_DEVICE; }
int16_t sl_Select(int16_t, SlFdSet_t*, SlFdSet_t*, SlFdSet_t*, SlTimeval_t*) { return SL_ERROR_NO_DEVICE; }
int16_t sl_RecvFrom(int16_t, void*, int16_t, int16_t, SlSockAddr_t*, SlSocklen_t*) { return SL_ERROR_NO_DEVICE; }
int16_t sl_SendTo(int16_t, const void*, int16_t, int16_t, const SlSockAddr_t*, SlSocklen_t) { return SL_ERROR_NO_DEVICE; }
