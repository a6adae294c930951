/* Preloaded into the compilers while they build (cmake/compiler_huge_pages.cmake).
 * GCC takes its working memory in large anonymous mappings and touches every
 * page of them; each first touch is a page fault. Asking for transparent huge
 * pages on those mappings turns hundreds of faults into one. A precompiled
 * header is mapped from its file privately and written to, which costs a
 * fault and a copy for every page written (some 20,000 for GoogleTest's), and
 * many compiles faulting on one file's pages at once slow each other down; a
 * large private writable mapping of a file is therefore made as anonymous
 * memory, on huge pages, into which the file's part is read: the same
 * contents, private as before. The advice may be refused: its result is
 * ignored. errno is left as the mapping set it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

enum { kHugePageBytes = 2 * 1024 * 1024 };

typedef void *(*mmap_fn)(void *, size_t, int, int, int, off_t);

static void advise_huge(void *mapped, size_t length)
{
    const int saved = errno;
    (void)madvise(mapped, length, MADV_HUGEPAGE);
    errno = saved;
}

/* A private, writable copy of a file's part: anonymous memory read full. */
static void *read_into_memory(mmap_fn next_mmap, void *address, size_t length, int protection, int flags, int fd,
                              off_t offset)
{
    const int saved = errno;
    void *copy = next_mmap(address, length, protection, flags | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) {
        errno = saved;
        return MAP_FAILED;
    }
    advise_huge(copy, length);
    size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, (char *)copy + done, length - done, offset + (off_t)done);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            munmap(copy, length);
            errno = saved;
            return MAP_FAILED;
        }
        done += (size_t)got;
    }
    errno = saved;
    return copy;
}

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
    if ((flags & MAP_ANONYMOUS) == 0 && (flags & MAP_TYPE) == MAP_PRIVATE && (protection & PROT_WRITE) != 0 &&
        length >= kHugePageBytes) {
        void *copy = read_into_memory(next_mmap, address, length, protection, flags, fd, offset);
        if (copy != MAP_FAILED) return copy;
    }
    void *mapped = next_mmap(address, length, protection, flags, fd, offset);
    if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) != 0 && length >= kHugePageBytes) advise_huge(mapped, length);
    return mapped;
}
