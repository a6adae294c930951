/* Preloaded into the compilers while they build (cmake/compiler_huge_pages.cmake).
 * GCC takes its working memory in large anonymous mappings and touches every
 * page of them; each first touch is a page fault. Asking for transparent huge
 * pages on those mappings turns hundreds of faults into one. The advice
 * changes no data and may be refused: its result is ignored, and errno is left
 * as the mapping set it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

enum { kHugePageBytes = 2 * 1024 * 1024 };

typedef void *(*mmap_fn)(void *, size_t, int, int, int, off_t);

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static mmap_fn next_mmap;
    if (next_mmap == NULL) {
        next_mmap = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
        if (next_mmap == NULL) {
            errno = ENOSYS;
            return MAP_FAILED;
        }
    }
    void *mapped = next_mmap(address, length, protection, flags, fd, offset);
    if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) != 0 && length >= kHugePageBytes) {
        const int saved = errno;
        (void)madvise(mapped, length, MADV_HUGEPAGE);
        errno = saved;
    }
    return mapped;
}
