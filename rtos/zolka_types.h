// Types shared by the ZOLKA kernel and the programs built on it.
#pragma once
#include <cstdint>

typedef int32_t semaphore_t;   // free units; -n means n threads are blocked on it
typedef uint32_t threadId_t;   // control-block address | (creation counter << 16)

typedef enum sched_err_code_t : int32_t {
    NO_ERROR = 0,
    THREAD_LIMIT_REACHED = -1,
    NO_THREADS_SCHEDULED = -2,
    THREADS_INCORRECTLY_ALIVE = -3,
    THREAD_DOES_NOT_EXIST = -4,
    CANNOT_KILL_LAST_THREAD = -5,
    IRQn_INVALID = -6,
    HWI_PRIORITY_INVALID = -7,
    ONE_THREAD_LEFT = -10,
} sched_err_code_t;
typedef sched_err_code_t sched_ErrCode_t;  // the name some builds' applications use

// Thread control block. Field order is part of the kernel's contract: the
// context switch finds the saved stack pointer at offset 0.
typedef struct tcb_t {
    int32_t* sp;
    struct tcb_t* next;
    struct tcb_t* prev;
    semaphore_t* blocked;
    uint8_t asleep;
    uint32_t sleep_count;
    uint8_t priority;
    uint8_t priority_perm;
    uint32_t age;
    uint32_t starvation_age;
    uint8_t alive;
    char name[16];
    threadId_t id;
    // Kernel bookkeeping that keeps a switch and a tick from walking the ring:
    uint32_t ring_bit;            // 1 << the thread's position in the ring (head 0); 0 when not in it
    uint32_t wake_at;             // the tick that wakes it, while it sleeps
    struct tcb_t* sleep_next;     // the sleeper that wakes next after it
    uint32_t* exc_return_record;  // where the chip's switch records the EXC_RETURN it left with
} tcb_t;

// Periodic-event control block.
typedef struct ptcb_t {
    void (*handler)(void);
    uint32_t period;
    uint32_t exec_time;
    uint32_t curr_time;
    struct ptcb_t* next;
    struct ptcb_t* prev;
} ptcb_t;

// Result of the slot search made when a thread is added.
typedef struct OrganizedPriorityObject_t {
    uint32_t empty_slot;
    tcb_t* current;
    tcb_t* next;
    tcb_t* prev;
    sched_err_code_t err;
} OrganizedPriorityObject_t;

constexpr uint32_t kFifoWords = 16;

typedef struct FIFO_t {
    int32_t Buffer[kFifoWords];
    int32_t* Head;
    int32_t* Tail;
    uint32_t LostData;
    semaphore_t CurrentSize;
    semaphore_t Mutex;
} FIFO_t;
