#include "HeapReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapReuse {

void KeepLargeFreedBlocks()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        // Blocks up to 32 MB (glibc's own ceiling) come from the heap, and
        // the heap is trimmed only when 64 MB lie free at its top.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapReuse
