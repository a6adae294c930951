// Clock system: source selection and dividers for MCLK, HSMCLK and SMCLK, the
// high-frequency crystal start, and the frequencies those settings give.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

uint32_t lfxt_frequency = 32768;
uint32_t hfxt_frequency = 0;
constexpr uint32_t kDcoLowestCentre = 1500000;  // range 0; each range doubles it
constexpr uint32_t kReferenceFrequency = 32768; // REFO, VLO-class sources
constexpr uint32_t kHfxtStartAttempts = 100000;

void unlock() { CS_KEY = CS_KEY_VALUE; }
void lock() { CS_KEY = 0; }

uint32_t source_frequency(uint32_t select)
{
    switch (select) {
    case 0: return lfxt_frequency;
    case CS_DCOCLK_SELECT: return kDcoLowestCentre << ((CS_CTL0 & CS_CTL0_DCORSEL_MASK) >> 16);
    case 4: return 25000000;  // MODOSC
    case CS_HFXTCLK_SELECT: return hfxt_frequency;
    default: return kReferenceFrequency;
    }
}

uint32_t signal_frequency(uint32_t select_shift, uint32_t divider_shift)
{
    const uint32_t ctl1 = CS_CTL1;
    const uint32_t select = (ctl1 >> select_shift) & 0x7u;
    const uint32_t divider_log2 = (ctl1 >> divider_shift) & 0x7u;
    return source_frequency(select) >> divider_log2;
}

} // namespace

void CS_setExternalClockSourceFrequency(uint32_t lfxt_hz, uint32_t hfxt_hz)
{
    lfxt_frequency = lfxt_hz;
    hfxt_frequency = hfxt_hz;
}

// Starts the high-frequency crystal and waits (bounded) for its fault flag to
// stay clear. Returns false when the crystal does not start.
bool CS_startHFXT(bool bypass)
{
    // Drive strength and frequency range follow the crystal: above 4 MHz the
    // strong drive, and range 6 covers 40 to 48 MHz.
    uint32_t range = 0;
    if (hfxt_frequency > 40000000u) range = 6;
    else if (hfxt_frequency > 32000000u) range = 5;
    else if (hfxt_frequency > 24000000u) range = 4;
    else if (hfxt_frequency > 16000000u) range = 3;
    else if (hfxt_frequency > 8000000u) range = 2;
    else if (hfxt_frequency > 4000000u) range = 1;
    unlock();
    uint32_t ctl2 = CS_CTL2 & ~(CS_CTL2_HFXTBYPASS | (0x7u << CS_CTL2_HFXTFREQ_SHIFT));
    ctl2 |= (range << CS_CTL2_HFXTFREQ_SHIFT) | CS_CTL2_HFXTDRIVE | CS_CTL2_HFXT_EN;
    if (bypass) {
        ctl2 |= CS_CTL2_HFXTBYPASS;
    }
    CS_CTL2 = ctl2;
    bool started = false;
    for (uint32_t attempt = 0; attempt < kHfxtStartAttempts; ++attempt) {
        CS_CLRIFG = CS_CLRIFG_CLR_HFXTIFG;
        if ((CS_IFG & CS_IFG_HFXTIFG) == 0) {
            started = true;
            break;
        }
    }
    lock();
    return started;
}

// Selects the source and divider of one clock signal. The divider codes are
// the SMCLK divider field's values; each signal's own field takes them shifted.
void CS_initClockSignal(uint32_t signal, uint32_t source, uint32_t divider)
{
    const uint32_t divider_log2 = (divider >> CS_CTL1_DIVS_SHIFT) & 0x7u;
    uint32_t select_shift = 0;
    uint32_t divider_shift = 0;
    switch (signal) {
    case CS_MCLK: select_shift = CS_CTL1_SELM_SHIFT; divider_shift = CS_CTL1_DIVM_SHIFT; break;
    case CS_HSMCLK: select_shift = CS_CTL1_SELS_SHIFT; divider_shift = CS_CTL1_DIVHS_SHIFT; break;
    case CS_SMCLK: select_shift = CS_CTL1_SELS_SHIFT; divider_shift = CS_CTL1_DIVS_SHIFT; break;
    case CS_ACLK: select_shift = CS_CTL1_SELA_SHIFT; divider_shift = CS_CTL1_DIVA_SHIFT; break;
    default: return;
    }
    unlock();
    uint32_t ctl1 = CS_CTL1;
    // HSMCLK and SMCLK share one source field (SELS) and have their own dividers.
    ctl1 = (ctl1 & ~(0x7u << select_shift)) | ((source & 0x7u) << select_shift);
    ctl1 = (ctl1 & ~(0x7u << divider_shift)) | (divider_log2 << divider_shift);
    CS_CTL1 = ctl1;
    lock();
}

void CS_setDCOCenteredFrequency(uint32_t dcoFreq)
{
    unlock();
    CS_CTL0 = (CS_CTL0 & ~(CS_CTL0_DCORSEL_MASK | CS_CTL0_DCOTUNE_MASK)) | (dcoFreq & CS_CTL0_DCORSEL_MASK);
    lock();
}

uint32_t CS_getMCLK(void) { return signal_frequency(CS_CTL1_SELM_SHIFT, CS_CTL1_DIVM_SHIFT); }
uint32_t CS_getHSMCLK(void) { return signal_frequency(CS_CTL1_SELS_SHIFT, CS_CTL1_DIVHS_SHIFT); }
uint32_t CS_getSMCLK(void) { return signal_frequency(CS_CTL1_SELS_SHIFT, CS_CTL1_DIVS_SHIFT); }
