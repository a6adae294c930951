// Registers of the MSP432P401R and its Cortex-M4F core, named by address.
// Written from the device datasheet and the architecture reference; only the
// registers this firmware family uses are listed. See hw_register.h for how
// an access reaches the chip or the simulated board.
#pragma once
#include "hw_register.h"

// ---- Cortex-M4 system control space ---------------------------------------
#define SYSTICK_CTRL HW_REG32(0xE000E010u)    // ENABLE 0, TICKINT 1, CLKSOURCE 2, COUNTFLAG 16
#define SYSTICK_LOAD HW_REG32(0xE000E014u)
#define SYSTICK_VAL HW_REG32(0xE000E018u)
#define SYSTICK_CTRL_ENABLE 0x1u
#define SYSTICK_CTRL_TICKINT 0x2u
#define SYSTICK_CTRL_CLKSOURCE 0x4u
#define SYSTICK_CTRL_COUNTFLAG 0x10000u

#define NVIC_ISER(n) HW_REG32(0xE000E100u + 4u * (n))
#define NVIC_ICER(n) HW_REG32(0xE000E180u + 4u * (n))
#define NVIC_ISPR(n) HW_REG32(0xE000E200u + 4u * (n))
#define NVIC_ICPR(n) HW_REG32(0xE000E280u + 4u * (n))
#define NVIC_IABR(n) HW_REG32(0xE000E300u + 4u * (n))
#define NVIC_IPR_BYTE(irq) HW_REG8(0xE000E400u + (irq))

#define SCB_CPUID HW_REG32(0xE000ED00u)
#define SCB_ICSR HW_REG32(0xE000ED04u)
#define SCB_VTOR HW_REG32(0xE000ED08u)
#define SCB_AIRCR HW_REG32(0xE000ED0Cu)
#define SCB_SCR HW_REG32(0xE000ED10u)
#define SCB_CCR HW_REG32(0xE000ED14u)
#define SCB_SHPR_BYTE(exception) HW_REG8(0xE000ED18u + (exception) - 4u) // exceptions 4..15
#define SCB_SHCSR HW_REG32(0xE000ED24u)
#define SCB_CPACR HW_REG32(0xE000ED88u)
#define FPU_FPCCR HW_REG32(0xE000EF34u)
#define FPU_FPCAR HW_REG32(0xE000EF38u)

#define SCB_ICSR_PENDSVSET (1u << 28)
#define SCB_ICSR_RETTOBASE (1u << 11)   // no active exception but the current one
#define SCB_ICSR_PENDSVCLR (1u << 27)
#define SCB_ICSR_PENDSTSET (1u << 26)
#define SCB_ICSR_PENDSTCLR (1u << 25)
#define SCB_AIRCR_VECTKEY (0x05FAu << 16)
#define SCB_AIRCR_SYSRESETREQ (1u << 2)
#define SCB_CPACR_CP10_CP11_FULL (0xFu << 20)
#define FPU_FPCCR_ASPEN (1u << 31)
#define FPU_FPCCR_LSPEN (1u << 30)

// Core exception numbers used with SCB_SHPR_BYTE.
constexpr uint32_t kExceptionSvCall = 11;
constexpr uint32_t kExceptionPendSv = 14;
constexpr uint32_t kExceptionSysTick = 15;

// ---- Watchdog (WDT_A) -------------------------------------------------------
#define WDT_A_CTL HW_REG16(0x4000480Cu)
#define WDT_A_CTL_PW 0x5A00u        // password in the upper byte of every write
#define WDT_A_CTL_HOLD 0x0080u
#define WDT_A_CTL_CNTCL 0x0008u

// ---- Reset controller (RSTCTL) ----------------------------------------------
#define RSTCTL_RESET_REQ HW_REG32(0xE0042000u)
#define RSTCTL_RESET_REQ_KEY 0x6900u   // key in the upper byte of every request
#define RSTCTL_RESET_REQ_HARD 0x0002u

// ---- Clock system (CS) ------------------------------------------------------
#define CS_KEY HW_REG32(0x40010400u)
#define CS_CTL0 HW_REG32(0x40010404u)
#define CS_CTL1 HW_REG32(0x40010408u)
#define CS_CTL2 HW_REG32(0x4001040Cu)
#define CS_CTL3 HW_REG32(0x40010410u)
#define CS_CLKEN HW_REG32(0x40010430u)
#define CS_STAT HW_REG32(0x40010434u)
#define CS_IE HW_REG32(0x40010440u)
#define CS_IFG HW_REG32(0x40010448u)
#define CS_CLRIFG HW_REG32(0x40010450u)
#define CS_SETIFG HW_REG32(0x40010458u)
#define CS_KEY_VALUE 0x695Au
#define CS_CTL0_DCORSEL_MASK (7u << 16)
#define CS_CTL0_DCOTUNE_MASK 0x3FFu
#define CS_CTL1_SELM_SHIFT 0u
#define CS_CTL1_SELS_SHIFT 4u
#define CS_CTL1_SELA_SHIFT 8u
#define CS_CTL1_DIVM_SHIFT 16u
#define CS_CTL1_DIVHS_SHIFT 20u
#define CS_CTL1_DIVA_SHIFT 24u
#define CS_CTL1_DIVS_SHIFT 28u
#define CS_CTL2_HFXT_EN (1u << 24)
#define CS_CTL2_HFXTBYPASS (1u << 25)
#define CS_CTL2_HFXTFREQ_SHIFT 20u
#define CS_CTL2_HFXTDRIVE (1u << 16)
#define CS_IFG_HFXTIFG (1u << 1)
#define CS_CLRIFG_CLR_HFXTIFG (1u << 1)
#define CS_SOURCE_DCO 3u
#define CS_SOURCE_HFXT 5u

// ---- Power control manager (PCM) -------------------------------------------
#define PCM_CTL0 HW_REG32(0x40010000u)
#define PCM_CTL1 HW_REG32(0x40010004u)
#define PCM_IFG HW_REG32(0x4001000Cu)
#define PCM_CLRIFG HW_REG32(0x40010010u)
#define PCM_CTL0_KEY (0x695Au << 16)
#define PCM_CTL0_AMR_MASK 0xFu
#define PCM_CTL0_CPM_SHIFT 8u
#define PCM_CTL0_CPM_MASK (0x3Fu << 8)
#define PCM_CTL1_PMR_BUSY (1u << 8)
#define PCM_AM_LDO_VCORE0 0x0u
#define PCM_AM_LDO_VCORE1 0x1u

// ---- Flash controller (FLCTL) ------------------------------------------------
#define FLCTL_BANK0_RDCTL HW_REG32(0x40011010u)
#define FLCTL_BANK1_RDCTL HW_REG32(0x40011014u)
#define FLCTL_RDCTL_WAIT_SHIFT 12u
#define FLCTL_RDCTL_WAIT_MASK (0xFu << 12)
#define FLCTL_RDCTL_BUFI (1u << 4)
#define FLCTL_RDCTL_BUFD (1u << 5)

// ---- Timer32 -----------------------------------------------------------------
#define TIMER32_0_BASE 0x4000C000u
#define TIMER32_1_BASE 0x4000C020u
#define T32_LOAD(base) HW_REG32((base) + 0x00u)
#define T32_VALUE(base) HW_REG32((base) + 0x04u)
#define T32_CONTROL(base) HW_REG32((base) + 0x08u)
#define T32_INTCLR(base) HW_REG32((base) + 0x0Cu)
#define T32_RIS(base) HW_REG32((base) + 0x10u)
#define T32_MIS(base) HW_REG32((base) + 0x14u)
#define T32_BGLOAD(base) HW_REG32((base) + 0x18u)
#define T32_CONTROL_ONESHOT (1u << 0)
#define T32_CONTROL_SIZE_32 (1u << 1)
#define T32_CONTROL_PRESCALE_SHIFT 2u
#define T32_CONTROL_IE (1u << 5)
#define T32_CONTROL_MODE_PERIODIC (1u << 6)
#define T32_CONTROL_ENABLE (1u << 7)

// ---- Digital I/O -------------------------------------------------------------
// Ports are paired in 16-bit banks (P1/P2 = PA, ... P9/P10 = PE, PJ alone);
// an odd port is the low byte of its bank, an even port the high byte.
#define GPIO_PA_BASE 0x40004C00u
#define GPIO_PJ_BASE 0x40004D20u
#define GPIO_IN_OFS 0x00u
#define GPIO_OUT_OFS 0x02u
#define GPIO_DIR_OFS 0x04u
#define GPIO_REN_OFS 0x06u
#define GPIO_DS_OFS 0x08u
#define GPIO_SEL0_OFS 0x0Au
#define GPIO_SEL1_OFS 0x0Cu
#define GPIO_SELC_OFS 0x16u
#define GPIO_IES_OFS 0x18u
#define GPIO_IE_OFS 0x1Au
#define GPIO_IFG_OFS 0x1Cu
// Port 1 by name (the low byte of bank PA): the on-board red LED is P1.0.
#define P1OUT HW_REG8(0x40004C02u)
#define P1DIR HW_REG8(0x40004C04u)
#define GPIO_IV_LOW_OFS 0x0Eu   // interrupt vector of the bank's odd port
#define GPIO_IV_HIGH_OFS 0x1Eu  // interrupt vector of the bank's even port
// A port's 8-bit register, for ports 1..10 (odd: low byte of its bank) and PJ (11).
inline uint32_t gpio_port_register_address(uint32_t port, uint32_t offset)
{
    if (port == 11u) return GPIO_PJ_BASE + offset;
    const uint32_t index = port - 1u;
    return GPIO_PA_BASE + (index / 2u) * 0x20u + offset + (index % 2u);
}
#define GPIO_PORT_REG8(port, offset) HW_REG8(gpio_port_register_address((port), (offset)))
// Port 3 (LED bus pins), port 4 (buttons, joystick push) and port 6 (joystick axes).
#define P3SEL0 HW_REG8(0x40004C2Au)
#define P3SEL1 HW_REG8(0x40004C2Cu)
#define P4DIR HW_REG8(0x40004C25u)
#define P4OUT HW_REG8(0x40004C23u)
#define P4REN HW_REG8(0x40004C27u)
#define P4IES HW_REG8(0x40004C39u)
#define P4IE HW_REG8(0x40004C3Bu)
#define P4IFG HW_REG8(0x40004C3Du)
#define P4IV HW_REG16(0x40004C3Eu)
#define P5IV HW_REG16(0x40004C4Eu)
#define P6DIR HW_REG8(0x40004C45u)
#define P6SEL0 HW_REG8(0x40004C4Bu)
#define P6SEL1 HW_REG8(0x40004C4Du)

// ---- 14-bit analogue-to-digital converter (ADC14) ------------------------------
#define ADC14_CTL0 HW_REG32(0x40012000u)
#define ADC14_CTL1 HW_REG32(0x40012004u)
#define ADC14_MCTL(n) HW_REG32(0x40012018u + 4u * (n))
#define ADC14_MEM(n) HW_REG32(0x40012098u + 4u * (n))
#define ADC14_IER0 HW_REG32(0x4001213Cu)
#define ADC14_IFGR0 HW_REG32(0x40012144u)
#define ADC14_CLRIFGR0 HW_REG32(0x4001214Cu)
#define ADC14_CTL0_SC (1u << 0)
#define ADC14_CTL0_ENC (1u << 1)
#define ADC14_CTL0_ON (1u << 4)
#define ADC14_CTL0_BUSY (1u << 16)

// ---- eUSCI_A serial ports (UART mode) -------------------------------------------
#define EUSCI_A0_BASE 0x40001000u
#define UCA_CTLW0(base) HW_REG16((base) + 0x00u)
#define UCA_CTLW1(base) HW_REG16((base) + 0x02u)
#define UCA_BRW(base) HW_REG16((base) + 0x06u)
#define UCA_MCTLW(base) HW_REG16((base) + 0x08u)
#define UCA_STATW(base) HW_REG16((base) + 0x0Au)
#define UCA_RXBUF(base) HW_REG16((base) + 0x0Cu)
#define UCA_TXBUF(base) HW_REG16((base) + 0x0Eu)
#define UCA_IE(base) HW_REG16((base) + 0x1Au)
#define UCA_IFG(base) HW_REG16((base) + 0x1Cu)
#define UCA_IV(base) HW_REG16((base) + 0x1Eu)
#define UCA_CTLW0_SWRST 0x0001u
#define UCA_CTLW0_SSEL_MASK 0x00C0u
#define UCA_CTLW0_SPB 0x0800u     // two stop bits
#define UCA_CTLW0_MSB 0x2000u     // most significant bit first
#define UCA_CTLW0_PAR 0x4000u     // even parity
#define UCA_CTLW0_PEN 0x8000u     // parity enabled
#define UCA_CTLW0_MODE_MASK 0x0600u
#define UCA_MCTLW_OS16 0x0001u
#define UCA_IFG_RXIFG 0x0001u
#define UCA_IFG_TXIFG 0x0002u

// ---- eUSCI_B serial ports (I2C mode) ---------------------------------------------
#define EUSCI_B1_BASE 0x40002400u   // sensor bus
#define EUSCI_B2_BASE 0x40002800u   // LED bus
#define UCB_CTLW0(base) HW_REG16((base) + 0x00u)
#define UCB_CTLW1(base) HW_REG16((base) + 0x02u)
#define UCB_BRW(base) HW_REG16((base) + 0x06u)
#define UCB_STATW(base) HW_REG16((base) + 0x08u)
#define UCB_TBCNT(base) HW_REG16((base) + 0x0Au)
#define UCB_RXBUF(base) HW_REG16((base) + 0x0Cu)
#define UCB_TXBUF(base) HW_REG16((base) + 0x0Eu)
#define UCB_I2CSA(base) HW_REG16((base) + 0x20u)
#define UCB_IE(base) HW_REG16((base) + 0x2Au)
#define UCB_IFG(base) HW_REG16((base) + 0x2Cu)
#define UCB_IV(base) HW_REG16((base) + 0x2Eu)
#define UCB_CTLW0_SWRST 0x0001u
#define UCB_CTLW0_TXSTT 0x0002u
#define UCB_CTLW0_TXSTP 0x0004u
#define UCB_CTLW0_TXNACK 0x0008u
#define UCB_CTLW0_TR 0x0010u
#define UCB_CTLW0_SSEL_SMCLK 0x0080u
#define UCB_CTLW0_SYNC 0x0100u
#define UCB_CTLW0_MODE_I2C 0x0600u
#define UCB_CTLW0_MST 0x0800u
#define UCB_IFG_RXIFG0 0x0001u
#define UCB_IFG_TXIFG0 0x0002u
#define UCB_IFG_STTIFG 0x0004u
#define UCB_IFG_STPIFG 0x0008u
#define UCB_IFG_NACKIFG 0x0020u
#define UCB_STATW_BBUSY 0x0010u
#define UCB_CTLW1_ASTP_MASK 0x000Cu   // automatic stop: 10 = after the byte counter's threshold

// ---- eUSCI_B in SPI mode ------------------------------------------------------------
// The same register block as I2C mode (UCB_* above); SPI uses CTLW0, BRW,
// STATW, RXBUF, TXBUF, IE and IFG. eUSCI_B3 carries the display and touch bus.
#define EUSCI_B3_BASE 0x40002C00u
#define UCB_CTLW0_STEM 0x0002u      // 4-pin mode: STE enables the target (unused in 3-pin mode)
#define UCB_CTLW0_SSEL_MASK 0x00C0u
#define UCB_CTLW0_MODE_MASK 0x0600u // 0: 3-pin SPI
#define UCB_CTLW0_SPI_MSB 0x2000u   // most significant bit first
#define UCB_CTLW0_CKPL 0x4000u      // clock idles high
#define UCB_CTLW0_CKPH 0x8000u      // data captured on the first edge, changed on the next
#define UCB_STATW_SPI_BUSY 0x0001u  // a byte is being shifted
#define UCB_IFG_SPI_RXIFG 0x0001u
#define UCB_IFG_SPI_TXIFG 0x0002u
// Port 10: the display and touch bus pins and their chip selects.
#define P10OUT HW_REG8(0x40004C83u)
#define P10DIR HW_REG8(0x40004C85u)
