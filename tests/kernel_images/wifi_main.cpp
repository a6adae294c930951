// The Wi-Fi link linked for the chip: bring-up as host, then a record sent.
// This project has no host driver for the chip, so on the chip the bring-up
// stops at its first step (the network processor never answers sl_Start).
#include "wifi_link.h"
#include "zolka.h"

namespace {

uint8_t record[10];

void link_thread()
{
    initCC3100(Host);
    for (;;) {
        if (ReceiveData(record, sizeof record) >= 0) {
            SendData(record, getLocalIP(), sizeof record);
        }
        sleep(2);
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    ZOLKA_AddThread(&link_thread, 1, 0, "link");
    ZOLKA_Launch_Priority();
    return 0;
}
