// Interrupt controller helpers by device interrupt line (IRQ 0..40): enable,
// disable and the priority, given as a level 0..7 (the device implements the
// top three bits of each priority byte).
#pragma once
#include <cstdint>

#include "irq_numbers.h"
#include "msp432_registers.h"

inline void __NVIC_EnableIRQ(IRQn_Type irq)
{
    if (irq >= 0) NVIC_ISER(static_cast<uint32_t>(irq) / 32u) = 1u << (static_cast<uint32_t>(irq) % 32u);
}

inline void __NVIC_DisableIRQ(IRQn_Type irq)
{
    if (irq >= 0) NVIC_ICER(static_cast<uint32_t>(irq) / 32u) = 1u << (static_cast<uint32_t>(irq) % 32u);
}

inline void __NVIC_SetPriority(IRQn_Type irq, uint32_t level)
{
    if (irq >= 0) NVIC_IPR_BYTE(static_cast<uint32_t>(irq)) = static_cast<uint8_t>((level << 5) & 0xFFu);
}
